/*
 * Translates Qt's application states into the program's lifecycle states and publishes each change
 * on a channel. The GUI application must exist before this object is created, otherwise no change
 * is ever reported.
 */
#include "gui_app_lifecycle.h"

#include <QGuiApplication>

namespace orbilume::infrastructure {

namespace {

application::AppLifecycleState lifecycleStateOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive: return application::AppLifecycleState::resumed;
    case Qt::ApplicationInactive: return application::AppLifecycleState::inactive;
    case Qt::ApplicationHidden: return application::AppLifecycleState::hidden;
    case Qt::ApplicationSuspended: break;
    }
    return application::AppLifecycleState::paused;
}

} // namespace

GuiAppLifecycle::GuiAppLifecycle()
{
    if (qGuiApp != nullptr) {
        m_connection = QObject::connect(
            qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
            [this](Qt::ApplicationState state) { m_channel.add(lifecycleStateOf(state)); });
    }
}

GuiAppLifecycle::~GuiAppLifecycle()
{
    // The connection's context is the application, not this object, so it has to be cut by hand;
    // the handler would otherwise use a destroyed channel.
    QObject::disconnect(m_connection);
}

} // namespace orbilume::infrastructure
