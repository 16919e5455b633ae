/*
 * Every override builds a line of text and hands it to `record`, which logs it, may wait on `held`
 * and may then throw `failure`. The two calls that answer with settings snapshot what they need
 * from `settings` before that wait. Nothing here writes to `settings`, so a call such as
 * `setHostname` leaves only its log entry.
 */
#pragma once

#include "core/completer.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/network_settings_adapter.h"

#include <QStringList>

namespace orbilume::test {

/// Answers with the settings it holds and records each call; a call named
/// in `failing` throws that error.
class ScriptedNetworkSettingsAdapter final : public domain::NetworkSettingsAdapter
{
public:
    domain::NetworkSettings settings;
    QStringList calls;
    // Matched as a prefix of the recorded text: "setWifiChannel" fails for any channel,
    // "setWifiChannel 6" also for 60. Empty means no call fails.
    QString failing;
    domain::DomainError failure = domain::DomainError::wrongConfiguration;
    /// The call named here waits until `held` is completed.
    QString holding;
    core::Completer<bool> held;

    QCoro::Task<domain::NetworkSettings> getNetworkSettings() override
    {
        // Copied before the wait, so a test that changes `settings` while the call is held still
        // gets the old answer.
        auto copy = settings;
        auto recording = record(QStringLiteral("getNetworkSettings"));
        co_await recording;
        co_return copy;
    }
    QCoro::Task<domain::NetworkSettings>
    updateAvailableHotspots(domain::NetworkSettings given) override
    {
        auto fresh = settings.hotspotSettings;
        auto recording = record(QStringLiteral("updateAvailableHotspots"));
        co_await recording;
        // Only the hotspot list is replaced; the caller's other values come back as given. If
        // either side has no hotspot settings, `given` returns unchanged.
        if (given.hotspotSettings && fresh) {
            given.hotspotSettings->availableHotspots = fresh->availableHotspots;
        }
        co_return given;
    }
    QCoro::Task<> setHostname(domain::Hostname hostname) override
    {
        return record(QStringLiteral("setHostname ") + hostname.text());
    }
    QCoro::Task<> reloadHotspot() override { return record(QStringLiteral("reloadHotspot")); }
    QCoro::Task<> updateNetworkInterfaceSettings(domain::NetworkInterfaceSettings s) override
    {
        return record(QStringLiteral("updateNetworkInterfaceSettings ") + s.name);
    }
    QCoro::Task<> connectToWifiNetwork(QString ssid, QString, std::optional<QString> address,
                                       std::optional<QString>, std::optional<QString>) override
    {
        // The unnamed arguments stay out of the log. Without an address the entry reads like
        // "connectToWifiNetwork Home dhcp".
        return record(QStringLiteral("connectToWifiNetwork ") + ssid + u' '
                      + address.value_or(QStringLiteral("dhcp")));
    }
    QCoro::Task<> disconnectFromWifiNetwork() override
    {
        return record(QStringLiteral("disconnectFromWifiNetwork"));
    }
    QCoro::Task<> setWifiChannel(int channel) override
    {
        return record(QStringLiteral("setWifiChannel ") + QString::number(channel));
    }
    QCoro::Task<> setActivateWifi(bool active) override
    {
        return record(QStringLiteral("setActivateWifi ")
                      + (active ? QStringLiteral("true") : QStringLiteral("false")));
    }

private:
    QCoro::Task<> record(QString call)
    {
        // Logged before the wait, so a test can see a held call arrive. `failing` is read after
        // it, so a test may still choose the outcome meanwhile.
        calls << call;
        if (!holding.isEmpty() && call.startsWith(holding)) {
            auto waiting = held.wait();
            co_await waiting;
        }
        if (!failing.isEmpty() && call.startsWith(failing)) {
            throw domain::DomainErrorException(failure);
        }
    }
};

} // namespace orbilume::test
