#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvIconButton;

/// The autoplay controls of device assignment, at the bottom right of the
/// space they are given: a start button while inactive, previous, pause and
/// next while active.
class QvAutoplayButtons : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onStart;
        std::function<void()> onPrevious;
        std::function<void()> onPause;
        std::function<void()> onNext;
    };

    QvAutoplayButtons(bool isActive, Actions actions, QWidget *parent = nullptr);

    void setActive(bool isActive);
    /// Floats the controls in the bottom-right corner of `body`, above
    /// whatever its layout holds, following its size; beside the controls
    /// the body takes the presses.
    void floatOver(QWidget *body);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void place();

    bool m_isActive;
    Actions m_actions;
    QWidget *m_controls = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace orbilume::presentation
