/*
 * Reads the gateway's network settings, collects edits in a separate desired copy and writes the
 * differences back. The setters go through emitDesired or a state method and decide whether saving
 * is offered. saveChanges works on a snapshot, so edits made during the awaits do not alter what
 * is written. A timer refreshes the visible networks without touching the edits. Coroutines take a
 * lifetime token before waiting and check it before using the holder again.
 */
#include "network_settings_cubit.h"

#include "application/utils/update_state.h"
#include "core/detach.h"
#include "domain/orbilume_system/orbilume.h"

namespace orbilume::application {

using namespace Qt::StringLiterals;
using domain::DomainErrorException;
using domain::Orbilume;

NetworkSettingsCubit::NetworkSettingsCubit(std::shared_ptr<domain::NetworkSettingsAdapter> adapter,
                                           core::EventBus &bus, core::Clock &clock)
    : StateHolder(NetworkSettingsState::initial())
    , m_adapter(std::move(adapter))
    , m_bus(bus)
    , m_clock(clock)
{}

// The loading state replaces the previous one, so edits not yet saved are gone as soon as a load
// starts.
QCoro::Task<> NetworkSettingsCubit::loadSettings()
{
    auto alive = lifetime().token();
    emit(NetworkSettingsState::loading());
    try {
        auto adapter = m_adapter;
        auto reading = adapter->getNetworkSettings();
        domain::NetworkSettings settings = co_await reading;
        alive.ensure();
        emit(NetworkSettingsState::data(std::move(settings)));
    } catch (const DomainErrorException &error) {
        alive.ensure();
        emit(NetworkSettingsState::error(error.error));
    }
}

// Runs `change` before it returns, which is why the setters may capture their parameters by
// reference.
void NetworkSettingsCubit::emitDesired(const std::function<void(DesiredNetworkSettings &)> &change)
{
    NetworkSettingsState next = state();
    change(next.desiredNetworkSettings);
    emit(std::move(next));
}

void NetworkSettingsCubit::setWifiEnabled(bool enabled)
{
    emitDesired([enabled](DesiredNetworkSettings &d) {
        d.wifiEnabled = enabled;
        d.enableSaveButton = true;
        // Switching Wi-Fi off also returns the role to hotspot; switching it on again does not
        // bring the client role back.
        if (!enabled) {
            d.hotspotMode = WifiHotspotMode::hotspot;
        }
    });
}

void NetworkSettingsCubit::setWifiHotspotMode(WifiHotspotMode mode)
{
    // Going back to hotspot may undo an edit, so setHotspotClientMode decides from the gateway's
    // present role whether there is something to save.
    if (mode == WifiHotspotMode::hotspot) {
        emit(state().setHotspotClientMode(WifiHotspotMode::hotspot));
        return;
    }
    emitDesired([](DesiredNetworkSettings &d) {
        d.hotspotMode = WifiHotspotMode::client;
        // Choosing the client role starts with DHCP, even if a manual address mode was selected
        // before.
        d.wifiAddressMode = AddressMode::dhcp;
        d.enableSaveButton = true;
    });
}

void NetworkSettingsCubit::setWifiChannel(int channel)
{
    emitDesired([channel](DesiredNetworkSettings &d) {
        d.wifiChannel = channel;
        d.enableSaveButton = true;
    });
}

void NetworkSettingsCubit::setWifiClient(QString ssid, QString password)
{
    emitDesired([&ssid, &password](DesiredNetworkSettings &d) {
        d.wifiClientSsid = ssid;
        d.wifiClientPassword = password;
        d.enableSaveButton = true;
    });
}

void NetworkSettingsCubit::setWifiAddressMode(AddressMode mode)
{
    emitDesired([mode](DesiredNetworkSettings &d) {
        d.wifiAddressMode = mode;
        d.enableSaveButton = true;
    });
}

void NetworkSettingsCubit::setWifiClientAddress(domain::NetworkAddress address)
{
    emitDesired([&address](DesiredNetworkSettings &d) {
        d.wifiClientAddress = address;
        d.enableSaveButton = true;
    });
}

void NetworkSettingsCubit::setNetworkInterfaceSettings(domain::NetworkInterfaceSettings settings)
{
    if (!state().desiredNetworkSettings.interfaces) {
        return;
    }
    emitDesired([&settings](DesiredNetworkSettings &d) {
        for (auto &interface : *d.interfaces) {
            if (interface.name == settings.name) {
                interface = settings;
            }
        }
        // The flag is assigned, not just raised: a static address without a netmask withdraws a
        // save that was already offered.
        d.enableSaveButton = settings.useDhcp
                             || (settings.address && !settings.address->address.isEmpty()
                                 && !settings.address->netmask.isEmpty());
    });
}

QCoro::Task<> NetworkSettingsCubit::changeHostname(domain::Hostname hostname)
{
    auto alive = lifetime().token();
    m_bus.fire(UpdateInProgress<Orbilume>({}));
    try {
        auto adapter = m_adapter;
        auto setting = adapter->setHostname(hostname);
        co_await setting;
        // Needed before the next line because m_bus is reached through the holder.
        alive.ensure();
        m_bus.fire(UpdateFinished<Orbilume>({}));
    } catch (const DomainErrorException &error) {
        alive.ensure();
        m_bus.fire(UpdateFailure<Orbilume>(error.error));
    }
}

QCoro::Task<> NetworkSettingsCubit::saveChanges()
{
    auto alive = lifetime().token();
    // The snapshot serves both the writing and the reboot decision, so the two cannot disagree.
    NetworkSettingsState saving = state();
    saving.desiredNetworkSettings.isSaving = true;
    emit(saving);
    try {
        auto writing = saveChangesToOrbilume(saving);
        co_await writing;
        alive.ensure();
        // The hotspot is reloaded only after all writes have succeeded.
        if (saving.requiresReboot()) {
            auto adapter = m_adapter;
            auto reloading = adapter->reloadHotspot();
            co_await reloading;
            alive.ensure();
        }
        // Applied to the current state rather than the snapshot, so a network list refreshed
        // during the save is kept.
        emitDesired([](DesiredNetworkSettings &d) {
            d.isSaving = false;
            d.enableSaveButton = false;
            d.reconnectRequired = true;
        });
    } catch (const DomainErrorException &error) {
        alive.ensure();
        emit(NetworkSettingsState::error(error.error));
    }
}

// Each step is awaited before the next starts. A failure ends the sequence by exception, and steps
// already done are not undone.
QCoro::Task<> NetworkSettingsCubit::saveChangesToOrbilume(NetworkSettingsState saving)
{
    // The adapter is kept by this frame: the holder may be released meanwhile.
    auto adapter = m_adapter;
    // Both references point into `saving`, which is passed by value so that it lives in this
    // coroutine's frame across the awaits.
    const DesiredNetworkSettings &d = saving.desiredNetworkSettings;
    const auto &settings = saving.orbilumeNetworkSettings;
    const bool hasHotspot = settings && settings->hotspotSettings;
    // An unknown Wi-Fi state differs from both true and false, so the wanted value is then sent in
    // either case.
    if (hasHotspot && std::optional(d.wifiEnabled) != settings->hasActiveWifi) {
        auto activating = adapter->setActivateWifi(d.wifiEnabled);
        co_await activating;
    }
    if (hasHotspot && d.wifiChannel != settings->hotspotSettings->wifiChannel
        && d.hotspotMode == WifiHotspotMode::hotspot) {
        auto channel = adapter->setWifiChannel(d.wifiChannel);
        co_await channel;
    }
    // Leaving the client role excludes joining, so at most one of the two calls is made.
    if (saving.isNowHotspotMode()) {
        auto leaving = adapter->disconnectFromWifiNetwork();
        co_await leaving;
    } else if ((saving.isNowClientMode() || saving.clientSettingsChanged()) && d.wifiEnabled) {
        // Address, netmask and gateway are passed only for a manual setup that has an address;
        // otherwise all three are empty optionals.
        const bool manual =
            d.wifiAddressMode == AddressMode::manually && d.wifiClientAddress.has_value();
        auto joining = adapter->connectToWifiNetwork(
            d.wifiClientSsid.value_or(QString()), d.wifiClientPassword.value_or(QString()),
            manual ? std::optional(d.wifiClientAddress->address) : std::nullopt,
            manual ? std::optional(d.wifiClientAddress->netmask) : std::nullopt,
            manual ? d.wifiClientAddress->gateway : std::nullopt);
        co_await joining;
    }
    if (d.interfaces && settings && settings->ethernetSettings) {
        const auto &current = settings->ethernetSettings->interfaces;
        for (qsizetype i = 0; i < d.interfaces->size(); ++i) {
            // Compared by position, which works because the edited list starts as a copy and edits
            // replace entries in place. With two interfaces and only the second edited, index 0 is
            // skipped and index 1 is sent. An entry beyond the list read counts as changed.
            if (i < current.size() && d.interfaces->at(i) == current.at(i)) {
                continue;
            }
            auto updating = adapter->updateNetworkInterfaceSettings(d.interfaces->at(i));
            co_await updating;
        }
    }
}

void NetworkSettingsCubit::discardChanges()
{
    emit(state().reset());
}

// The first refresh comes after one interval, not at once.
void NetworkSettingsCubit::startRefreshingAvailableHotspots()
{
    scheduleRefresh();
}

// Drops the timer only; a refresh already waiting for the adapter still publishes its result.
void NetworkSettingsCubit::stopRefreshingAvailableHotspots()
{
    m_refresh.reset();
}

// Arms one tick, whose callback arms the next. The new timer takes the place of the one held in
// m_refresh.
void NetworkSettingsCubit::scheduleRefresh()
{
    auto alive = lifetime().token();
    m_refresh = m_clock.startTimer(kRefreshInterval, [this, alive] {
        // The captured token is tested before anything is reached through `this`.
        if (!alive) {
            return;
        }
        // A tick every 10 s, whether or not the previous refresh has finished.
        scheduleRefresh();
        core::detach(refreshAvailableHotspots(), u"Refreshing the Wi-Fi networks"_s);
    });
}

QCoro::Task<> NetworkSettingsCubit::refreshAvailableHotspots()
{
    const auto &settings = state().orbilumeNetworkSettings;
    // Before a successful load there is nothing to refresh, so the tick passes without a request.
    if (!settings || !settings->hotspotSettings) {
        co_return;
    }
    auto alive = lifetime().token();
    try {
        auto adapter = m_adapter;
        auto reading = adapter->updateAvailableHotspots(*settings);
        domain::NetworkSettings refreshed = co_await reading;
        // Returns quietly instead of calling ensure(), as this task is detached and has no caller
        // waiting for it.
        if (!alive) {
            co_return;
        }
        // Read after the wait, so edits made meanwhile stay; only the gateway's side is replaced,
        // and the desired settings are not rebuilt.
        NetworkSettingsState next = state();
        next.orbilumeNetworkSettings = std::move(refreshed);
        emit(std::move(next));
    } catch (const DomainErrorException &) {
        // A failed refresh leaves the state as it is; the next tick tries again.
    }
}

QCoro::Task<> NetworkSettingsCubit::close()
{
    // Stopped before the base closes, so no further tick starts during the closing.
    stopRefreshingAvailableHotspots();
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
