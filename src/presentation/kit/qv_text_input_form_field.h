#pragma once

#include "presentation/kit/app_icons.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace orbilume::presentation {

class QvInputBox;
class QvLineEdit;

/// The boxed form field with a label that floats above its text. With
/// `maxLines` 1 it is one line; otherwise it shows at least `minLines`
/// lines and grows with its text.
class QvTextInputFormField : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        std::optional<QString> errorText;
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onFieldSubmitted;
        bool autofocus = false;
        std::optional<int> maxLines = 1;
        int minLines = 1;
    };

    explicit QvTextInputFormField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setErrorText(const std::optional<QString> &errorText);
    QvInputBox *box() const { return m_box; }
    QvLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_plain; }

private:
    QvLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QvInputBox *m_box;
};

/// A read-only field that opens a choice: its label, the current choice's
/// text and an icon at its end; a tap anywhere calls `onTap`. Framed in
/// `selectedBorder` while it shows a choice, else in `tileBorder`.
class QvSelectionFormField : public QWidget
{
    Q_OBJECT

public:
    QvSelectionFormField(const QString &label, const QString &valueText,
                         std::function<void()> onTap, AppIcons icon, QWidget *parent = nullptr);

    void setValueText(const QString &valueText);
    QvInputBox *box() const { return m_box; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    QvLineEdit *m_line;
    QvInputBox *m_box;
    std::function<void()> m_onTap;
};

} // namespace orbilume::presentation
