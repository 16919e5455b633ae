#pragma once

#include "network_settings_state.h"

#include "core/clock.h"
#include "core/event_bus.h"
#include "core/state_holder.h"
#include "domain/orbilume_system/network_settings_adapter.h"

#include <memory>

namespace orbilume::application {

/// The network settings page's state holder: the gateway's settings as read
/// beside the edited copy. A save writes only the differences, in a fixed
/// order, and ends in the loss of the connection when the gateway's Wi-Fi
/// restarts. While a page is open, the list of visible Wi-Fi networks is
/// refreshed every 10 s. Host-name changes are reported on the event bus as
/// updates of the gateway object.
class NetworkSettingsCubit : public core::StateHolder<NetworkSettingsState>
{
public:
    static constexpr core::Milliseconds kRefreshInterval{10000};

    NetworkSettingsCubit(std::shared_ptr<domain::NetworkSettingsAdapter> adapter,
                         core::EventBus &bus, core::Clock &clock);

    QCoro::Task<> loadSettings();
    void setWifiEnabled(bool enabled);
    void setWifiHotspotMode(WifiHotspotMode mode);
    void setWifiChannel(int channel);
    void setWifiClient(QString ssid, QString password);
    void setWifiAddressMode(AddressMode mode);
    void setWifiClientAddress(domain::NetworkAddress address);
    /// Replaces the interface of the same name; the save action is offered
    /// when it uses DHCP or has an address and a netmask.
    void setNetworkInterfaceSettings(domain::NetworkInterfaceSettings settings);
    /// Publishes the update of the gateway object on the event bus; this
    /// holder's state does not change.
    QCoro::Task<> changeHostname(domain::Hostname hostname);
    /// Writes the edits: Wi-Fi on or off, channel, role and client, then the
    /// wired interfaces (each awaited, so their failure is reported too);
    /// then reloads the hotspot when the Wi-Fi restarts. A failure drops the
    /// edits and the gateway settings (the page reads them again).
    QCoro::Task<> saveChanges();
    void discardChanges();
    void startRefreshingAvailableHotspots();
    void stopRefreshingAvailableHotspots();
    QCoro::Task<> close() override;

private:
    void emitDesired(const std::function<void(DesiredNetworkSettings &)> &change);
    QCoro::Task<> saveChangesToOrbilume(NetworkSettingsState saving);
    void scheduleRefresh();
    QCoro::Task<> refreshAvailableHotspots();

    std::shared_ptr<domain::NetworkSettingsAdapter> m_adapter;
    core::EventBus &m_bus;
    core::Clock &m_clock;
    std::optional<core::Timer> m_refresh;
};

} // namespace orbilume::application
