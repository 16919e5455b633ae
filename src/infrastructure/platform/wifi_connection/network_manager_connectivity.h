#pragma once

#include "connectivity_service.h"

#include "core/broadcast_channel.h"
#include "core/clock.h"
#include "core/lifetime.h"

#include <QObject>

class QDBusObjectPath;

namespace orbilume::infrastructure {

/// Connectivity and Wi-Fi information from NetworkManager on the system bus.
/// Where NetworkManager does not run, the connectivity cannot be told and
/// no changes are reported, so the Wi-Fi state stays unknown.
class NetworkManagerConnectivity final : public QObject,
                                         public ConnectivityService,
                                         public NetworkInfoService
{
    Q_OBJECT

public:
    static constexpr core::Milliseconds callTimeout{2000};

    explicit NetworkManagerConnectivity(core::Clock &clock, QObject *parent = nullptr);
    ~NetworkManagerConnectivity() override;

    QCoro::Task<std::optional<QList<ConnectivityResult>>> checkConnectivity() override;
    core::Stream<QList<ConnectivityResult>> onConnectivityChanged() override;
    QCoro::Task<std::optional<QString>> getWifiIP() override;
    QCoro::Task<std::optional<QString>> getWifiName() override;

private Q_SLOTS:
    void onStateChanged(uint state);

private:
    bool isAvailable() const;
    QCoro::Task<std::optional<QVariant>> property(QString path, QString interface, QString name);
    QCoro::Task<QList<QDBusObjectPath>> activeConnections();
    /// The device path of the first active Wi-Fi connection.
    QCoro::Task<std::optional<QString>> wifiDevice();
    /// Publishes the current connectivity, unless the object is gone by then.
    QCoro::Task<> readConnectivity();

    core::Clock &m_clock;
    bool m_watching = false;
    core::BroadcastChannel<QList<ConnectivityResult>> m_changes{
        QStringLiteral("Connectivity listener")};
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
