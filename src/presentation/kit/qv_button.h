#pragma once

#include "presentation/kit/qv_text_style.h"

#include <QAbstractButton>

#include <functional>

namespace orbilume::presentation {

class QvLabel;
class QvShimmer;
struct QvButtonVariant;

/// The colours and label style of one button style.
struct QvButtonStyle
{
    QColor text;
    QColor background;
    QColor disabledText;
    QColor disabledBackground;
    QvTextStyle label;
    bool outlined = false;
};

/// The text button family. Without an action, or while loading, the button
/// is disabled and shows its disabled colours; while loading its label is
/// also dimmed. `isActive` chooses the highlighted style. The label (key
/// "QvButtonText") scales down, never up, to the space the button gets.
class QvButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    void setOnPressed(Action onPressed);
    void setLoading(bool isLoading);
    void setActive(bool isActive);
    bool isLoading() const { return m_isLoading; }
    bool isActive() const { return m_isActive; }
    bool hasAction() const { return static_cast<bool>(m_onPressed); }

    /// The style in force (normal or active, by `isActive`).
    QvButtonStyle currentStyle() const;
    /// The background and text colours drawn now.
    QColor backgroundColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QvButton(const QString &text, Action onPressed, bool isLoading, bool isActive,
             const QvButtonVariant &variant, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QMargins padding() const;
    /// Takes state and theme again.
    void refresh();

    const QvButtonVariant &m_variant;
    Action m_onPressed;
    bool m_isLoading;
    bool m_isActive;
    QvLabel *m_label;
    QvShimmer *m_shimmer;
};

/// Primary actions, such as the confirm buttons of dialogs.
class QvFilledButton : public QvButton
{
    Q_OBJECT

public:
    explicit QvFilledButton(const QString &text, Action onPressed = {}, bool isLoading = false,
                            bool isActive = false, QWidget *parent = nullptr);
};

/// Secondary actions; its active style is the one red call to action of a screen.
class QvTonalButton : public QvButton
{
    Q_OBJECT

public:
    explicit QvTonalButton(const QString &text, Action onPressed = {}, bool isLoading = false,
                           bool isActive = false, QWidget *parent = nullptr);
};

/// Cancel buttons and the create buttons of empty lists.
class QvOutlineButton : public QvButton
{
    Q_OBJECT

public:
    explicit QvOutlineButton(const QString &text, Action onPressed = {}, bool isLoading = false,
                             bool isActive = false, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
