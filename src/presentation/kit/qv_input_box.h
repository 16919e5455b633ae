#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace orbilume::presentation {

class QvLabel;

/// The common decoration of the kit's fields: a box filled with the theme's
/// secondary header colour and corner radius 6 around the editor, with an
/// optional label that floats above the text once there is text or focus,
/// an optional suffix, and the error text (at most two lines) below. The
/// box has no border, 2 px in the primary colour while focused, and 2 px in
/// the error colour while an error is shown.
class QvInputBox : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<QString> label;
        QMargins contentPadding{20, 8, 20, 8};
        /// The frame colour when neither focused nor in error (none by default).
        std::optional<QColor> restingBorder;
    };

    QvInputBox(QWidget *editor, Options options, QWidget *parent = nullptr);

    void setErrorText(const std::optional<QString> &errorText);
    std::optional<QString> errorText() const { return m_errorText; }
    void setSuffix(QWidget *suffix);
    void setRestingBorder(std::optional<QColor> color);
    /// Whether the label stands above the text (there is text, or focus).
    bool labelFloats() const;
    QvLabel *errorLabel() const { return m_error; }
    QWidget *editor() const { return m_editor; }
    /// The filled box around the editor (the error text stands below it).
    QRect boxRect() const;
    /// Lays the label out again for the editor's current text and focus.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString editorText() const;
    void setPlaceholder(const QString &text);

    QWidget *m_editor;
    Options m_options;
    std::optional<QString> m_errorText;
    QWidget *m_box;
    QHBoxLayout *m_row;
    QVBoxLayout *m_inner;
    QvLabel *m_floating = nullptr;
    QvLabel *m_error;
    QWidget *m_suffix = nullptr;
    QString m_hint;
};

} // namespace orbilume::presentation
