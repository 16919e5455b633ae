/*
 * Runs the preloading cubit for the logged-in user and mirrors its state on the overlay loader.
 * The constructor subscribes before it starts the load, so that react() hears of the progress;
 * react() shows the loader while loading and calls the finish callback at the end. The destructor
 * cancels the subscription before it closes the cubit, so closing cannot call back into a widget
 * that is going away.
 */
#include "presentation/startup/data_preloading.h"

#include "application/session/startup/data_preloading_cubit.h"
#include "core/detach.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/utils/follow.h"

namespace orbilume::presentation {

using application::DataPreloadingState;

DataPreloading::DataPreloading(StartupEnvironment environment, std::function<void()> finish,
                               QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_finish(std::move(finish))
    , m_preloading(m_environment.dataPreloading())
{
    setObjectName(QStringLiteral("DataPreloading"));
    m_states = follow(this, m_preloading->stream(), &DataPreloading::react);
    if (const std::optional<domain::User> user = m_environment.userOrDisconnect()) {
        core::detach(m_preloading->init(*user), QStringLiteral("Preloading the installation"));
    }
}

DataPreloading::~DataPreloading()
{
    m_states.cancel();
    core::detachClose(m_preloading, QStringLiteral("Closing the preloading"));
}

void DataPreloading::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // An earlier request may have found no overlay host, so showing the widget asks again, unless
    // the load is already done.
    if (m_preloading->state() != DataPreloadingState::finished) {
        setLoaderShown(true);
    }
}

void DataPreloading::react(DataPreloadingState state)
{
    switch (state) {
    case DataPreloadingState::idle: break;
    case DataPreloadingState::loading: setLoaderShown(true); break;
    case DataPreloadingState::finished:
        // This callback is optional: calling an empty std::function would throw
        // std::bad_function_call.
        if (m_environment.loadPhysicalDevices) {
            m_environment.loadPhysicalDevices();
        }
        m_finish();
        setLoaderShown(false);
        break;
    }
}

void DataPreloading::setLoaderShown(bool shown)
{
    if (QvOverlayHost *host = QvOverlayHost::of(this)) {
        shown ? host->showLoader() : host->hideLoader();
    }
}

} // namespace orbilume::presentation
