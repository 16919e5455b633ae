/*
 * Holds the decoded answer in three nested value classes and offers a way from it into the domain.
 * `ZeroConf` carries the gateway's own records beside the services, whose records have the same
 * `TxtRecord` form, so `advertisement` can treat either list alike. The accessors it calls are
 * named after the fields in the lists.
 */
#pragma once

// The gateway's zero-configuration state ("rest/system/network/zeroconf").

#include "dto_support.h"

#include "domain/orbilume_system/orbilume_advertisement.h"

namespace orbilume::infrastructure::dto {

class TxtRecord
{
// Nothing here makes a key unique within a list, so code that reads records has to settle which
// one counts.
#define ORBILUME_TXT_RECORD_FIELDS(X)                                                              \
    X(QString, key, "key", Required)                                                               \
    X(QString, value, "value", Required)
    ORBILUME_DTO(TxtRecord, "TxtRecord", ORBILUME_TXT_RECORD_FIELDS)
#undef ORBILUME_TXT_RECORD_FIELDS
};

/// One DNS-SD service known to the gateway.
class AvahiService
{
// The member is `interface_` while the JSON key is "interface"; renaming the member must leave the
// key text alone.
#define ORBILUME_AVAHI_SERVICE_FIELDS(X)                                                           \
    X(QString, address, "address", Required)                                                       \
    X(QString, hostname, "hostname", Required)                                                     \
    X(QString, interface_, "interface", Required)                                                  \
    X(QString, name, "name", Required)                                                             \
    X(qint64, port, "port", Required)                                                              \
    X(QString, serviceType, "serviceType", Required)                                               \
    X(QList<TxtRecord>, txtRecords, "txtRecords", Required)
    ORBILUME_DTO(AvahiService, "AvahiService", ORBILUME_AVAHI_SERVICE_FIELDS)
#undef ORBILUME_AVAHI_SERVICE_FIELDS
};

class ZeroConf
{
// The two lists are plain, not optional, so `advertisement` walks them without a presence test. If
// both are empty, it yields the given address, empty texts and an unknown mode and step. The
// counts play no part there.
#define ORBILUME_ZERO_CONF_FIELDS(X)                                                               \
    X(bool, avahiBrowserActive, "avahiBrowserActive", Required)                                    \
    X(qint64, avahiServicesCount, "avahiServicesCount", Required)                                  \
    X(qint64, txtRecordsCount, "txtRecordsCount", Required)                                        \
    X(QList<AvahiService>, avahiServices, "avahiServices", Default)                                \
    X(QList<TxtRecord>, txtRecords, "txtRecords", Default)
    ORBILUME_DTO(ZeroConf, "ZeroConf", ORBILUME_ZERO_CONF_FIELDS)
#undef ORBILUME_ZERO_CONF_FIELDS

    /// The gateway's advertisement as reached at `connectedAddress`: from the
    /// records of the "_http._tcp" service at that address, else from the
    /// gateway's own records.
    domain::OrbilumeAdvertisement advertisement(const QString &connectedAddress) const;
};

} // namespace orbilume::infrastructure::dto
