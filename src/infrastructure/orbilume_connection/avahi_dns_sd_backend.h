#pragma once

#include "dns_sd_backend.h"

namespace orbilume::infrastructure {

/// DNS-SD through the Avahi daemon (the desktop's service on Linux), driven
/// by the Qt event loop of the calling thread. Each run has its own client
/// connection. Without a running daemon a start fails with
/// `DnsSdException`; a daemon that goes away during a run ends its reports.
/// Only the program makes one: browsing sends multicast queries.
class AvahiDnsSdBackend final : public DnsSdBackend
{
public:
    QCoro::Task<std::shared_ptr<DnsSdDiscovery>> startDiscovery(QString serviceType) override;
    QCoro::Task<> stopDiscovery(std::shared_ptr<DnsSdDiscovery> discovery) override;
};

} // namespace orbilume::infrastructure
