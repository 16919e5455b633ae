/*
 * Derives one focus flag from two sources: the watched widget's show and hide events and the
 * application's state changes. Both end in setFocused, which runs a callback only when the flag
 * flips.
 */
#include "presentation/kit/focus_detector.h"

#include <QEvent>
#include <QGuiApplication>

namespace orbilume::presentation {

FocusDetector::FocusDetector(QWidget *watched, std::function<void()> onFocusGained,
                             std::function<void()> onFocusLost)
    : QObject(watched)
    , m_watched(watched)
    , m_onFocusGained(std::move(onFocusGained))
    , m_onFocusLost(std::move(onFocusLost))
{
    watched->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (m_watched && m_watched->isVisible()) {
                    setFocused(state == Qt::ApplicationActive);
                }
            });
    // A widget that is already visible sends no new Show event, so the gain is reported here,
    // while the constructor is still running.
    if (watched->isVisible()) {
        setFocused(true);
    }
}

bool FocusDetector::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_watched) {
        if (event->type() == QEvent::Show) {
            setFocused(true);
        } else if (event->type() == QEvent::Hide && !m_watched->window()->isMinimized()) {
            setFocused(false);
        }
    }
    return QObject::eventFilter(object, event);
}

void FocusDetector::setFocused(bool focused)
{
    if (focused == m_focused) {
        return;
    }
    // Stored before the callback runs, so hasFocus() already gives the new state inside it.
    m_focused = focused;
    const auto &callback = focused ? m_onFocusGained : m_onFocusLost;
    if (callback) {
        callback();
    }
}

} // namespace orbilume::presentation
