#pragma once

#include "dns_sd_backend.h"

#include "domain/orbilume_system/orbilume_advertisement.h"

namespace orbilume::infrastructure {

/// Reads the advertisement of a gateway from one discovered DNS-SD service.
class OrbilumeServiceParser
{
public:
    explicit OrbilumeServiceParser(DnsSdService service);

    /// The gateway's advertisement; fields the service lacks read "missing ...".
    domain::OrbilumeAdvertisement getOrbiLumeService() const;

    /// The text-record attributes that have a value, decoded from UTF-8. A
    /// value that is not valid UTF-8 is dropped (and logged) like one without
    /// value, so one bad record does not cost the whole advertisement.
    core::OrderedMap<QString, QString> textRecords() const;

private:
    DnsSdService m_service;
};

} // namespace orbilume::infrastructure
