/*
 * Tells the monitoring state from address, mode and the auth switch: registration with the
 * configured cloud is tested first, and a combination that fits neither case is an error.
 */
#include "monitoring_state_factory.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

domain::MonitoringState MonitoringStateFactory::fromConnectivityResponse(
    const dto::cloud::ConnectivityResponse &response) const
{
    const dto::cloud::NetworkSettings &settings = response.networkSettings();
    // Every address contains the empty text, so without the first test an empty host would make
    // any gateway in "Manual" mode count as registered.
    const bool registered = !m_cloudHost.isEmpty() && settings.address().contains(m_cloudHost)
                            && settings.mode().contains(u"Manual"_s);
    if (registered) {
        return settings.auth().active() ? domain::MonitoringState::monitoringActive
                                        : domain::MonitoringState::monitoringInactive;
    }
    if (settings.address().contains(u"127.0.0.1"_s)
        && settings.mode().contains(u"NoSupportedMode"_s)) {
        return domain::MonitoringState::orbilumeNotRegistered;
    }
    return domain::MonitoringState::error;
}

} // namespace orbilume::infrastructure
