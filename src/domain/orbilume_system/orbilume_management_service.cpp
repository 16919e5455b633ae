/*
 * Resets the connected gateway to factory settings once the given password matches the session's,
 * then disconnects.
 */
#include "orbilume_management_service.h"

#include "firmware_ports.h"
#include "orbilume_connection_adapter.h"

#include "domain/domain_error.h"

namespace orbilume::domain {

OrbilumeManagementService::OrbilumeManagementService(
    std::shared_ptr<OrbilumeConnectionAdapter> connection,
    std::shared_ptr<OrbilumeManagementAdapter> management)
    : m_connection(std::move(connection))
    , m_management(std::move(management))
{}

QCoro::Task<> OrbilumeManagementService::resetOrbilumeToFactorySettings(Password password)
{
    auto alive = m_lifetime.token();
    try {
        const std::optional<Orbilume> orbilume = m_connection->currentOrbilume();
        // A missing gateway and a wrong password raise the same error, and neither sends a reset
        // request.
        if (!orbilume || !(orbilume->password() == password)) {
            throw DomainErrorException(DomainError::unknown);
        }
        auto resetting = m_management->resetOrbilumeToFactorySettings();
        co_await resetting;
        alive.ensure();
        auto disconnecting = m_connection->disconnect();
        co_await disconnecting;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        // Adapter failures lose their detail here, including a failed disconnect after the reset
        // has already succeeded.
        throw DomainErrorException(DomainError::unknown);
    }
}

} // namespace orbilume::domain
