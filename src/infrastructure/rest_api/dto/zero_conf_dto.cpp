/*
 * Turns the decoded zero-configuration answer into one domain advertisement. The connected address
 * decides which record list is used. The records are then folded in order into texts, mode and
 * step, which start out empty or unknown.
 */
#include "zero_conf_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(TxtRecord)
ORBILUME_DTO_DEFINE(AvahiService)
ORBILUME_DTO_DEFINE(ZeroConf)

domain::OrbilumeAdvertisement ZeroConf::advertisement(const QString &connectedAddress) const
{
    // The gateway's own records are the fallback. The first matching service replaces them as a
    // whole, even with an empty list; the two are never merged.
    QList<TxtRecord> records = txtRecords();
    for (const AvahiService &service : avahiServices()) {
        if (service.serviceType() == QLatin1StringView("_http._tcp")
            && service.address() == connectedAddress) {
            records = service.txtRecords();
            break;
        }
    }

    QString serialNumber, product, id, hostname;
    domain::Mode mode = domain::Mode::unknown;
    domain::ConfigStep step = domain::ConfigStep::unknown;
    for (const TxtRecord &record : records) {
        const QString &key = record.key();
        const QString &value = record.value();
        if (key == QLatin1StringView("serialnumber")) {
            serialNumber = value;
        } else if (key == QLatin1StringView("product")) {
            product = value;
        } else if (key == QLatin1StringView("id")) {
            id = value;
        } else if (key == QLatin1StringView("hostname")) {
            hostname = value;
        }
        // The key only has to contain "mode", in this letter case. The last such record wins:
        // "Master" followed by an unrecognised value ends as unknown.
        if (key.contains(QLatin1StringView("mode"))) {
            if (value == QLatin1StringView("Master")) {
                mode = domain::Mode::master;
            } else if (value == QLatin1StringView("Slave")) {
                mode = domain::Mode::slave;
            } else if (value == QLatin1StringView("Auto")) {
                mode = domain::Mode::automatic;
            } else {
                mode = domain::Mode::unknown;
            }
        }
        // The step is only ever set here, so a later record cannot take `configFinished` back.
        if (key.contains(QLatin1StringView("CONFIG_STEP"))
            && value == QLatin1StringView("config_finished")) {
            step = domain::ConfigStep::configFinished;
        }
    }
    return domain::OrbilumeAdvertisement(connectedAddress, serialNumber, product, id, hostname,
                                         mode, step);
}

} // namespace orbilume::infrastructure::dto
