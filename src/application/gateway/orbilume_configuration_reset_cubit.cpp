/*
 * Runs the factory reset through the management service and turns its outcome into states. Once
 * the call has ended, both outcomes check the lifetime token before they emit.
 */
#include "orbilume_configuration_reset_cubit.h"

#include "core/lifetime.h"

namespace orbilume::application {

using Kind = OrbilumeConfigurationResetState::Kind;

OrbilumeConfigurationResetCubit::OrbilumeConfigurationResetCubit(
    std::shared_ptr<domain::OrbilumeManagementService> management)
    : StateHolder(OrbilumeConfigurationResetState{})
    , m_management(std::move(management))
{}

QCoro::Task<> OrbilumeConfigurationResetCubit::resetOrbilume(QString password)
{
    auto alive = lifetime().token();
    emit({Kind::validating, {}});
    try {
        // The local copy keeps the service alive while the coroutine is suspended, even if the
        // holder goes.
        auto management = m_management;
        auto resetting =
            management->resetOrbilumeToFactorySettings(domain::Password(password, false));
        co_await resetting;
        alive.ensure();
        emit({Kind::executed, {}});
    } catch (const core::ObjectReleasedError &) {
        // A released holder has no state to publish, so this must bypass the catch-all below.
        throw;
    } catch (...) {
        alive.ensure();
        emit({Kind::failed, std::current_exception()});
    }
}

} // namespace orbilume::application
