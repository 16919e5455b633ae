/*
 * Builds a gateway advertisement from one resolved DNS-SD service. The text attributes are first
 * decoded into strings, and the fields are then read from them. A missing or undecodable record
 * does not fail the parse but leads to a placeholder, a fallback or an `unknown` value.
 */
#include "orbilume_service_parser.h"

#include "core/qv_logger.h"

#include <QStringDecoder>

namespace orbilume::infrastructure {

using domain::ConfigStep;
using domain::Mode;

namespace {

// A MAC address written with separators has 17 characters; longer serial
// numbers belong to premium gateways.
constexpr qsizetype macAddressLength = 17;

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless decoding also counts a character cut off at the end as an error instead of waiting
    // for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The comparison is exact and case-sensitive; a missing record equals none of the texts and gives
// `unknown`.
Mode modeFromRecord(const std::optional<QString> &record)
{
    if (record == QStringLiteral("Master")) {
        return Mode::master;
    }
    if (record == QStringLiteral("Slave")) {
        return Mode::slave;
    }
    if (record == QStringLiteral("Auto")) {
        return Mode::automatic;
    }
    return Mode::unknown;
}

} // namespace

OrbilumeServiceParser::OrbilumeServiceParser(DnsSdService service)
    : m_service(std::move(service))
{}

core::OrderedMap<QString, QString> OrbilumeServiceParser::textRecords() const
{
    core::OrderedMap<QString, QString> records;
    for (const auto &[key, value] : m_service.attributes) {
        // An attribute given without a value is treated like a missing one.
        if (!value) {
            continue;
        }
        auto text = decodeUtf8(*value);
        if (!text) {
            core::QvLogger::instance().logData(
                QStringLiteral("Discovery: text record \"%1\" is not valid UTF-8, ignored")
                    .arg(key),
                core::LogLevel::warning);
            continue;
        }
        records.set(key, *text);
    }
    return records;
}

domain::OrbilumeAdvertisement OrbilumeServiceParser::getOrbiLumeService() const
{
    const auto records = textRecords();

    const QString ip = m_service.addresses.isEmpty() ? QStringLiteral("missing ip")
                                                     : m_service.addresses.first().toString();
    const auto serialRecord = records.value(QStringLiteral("serialnumber"));
    const QString serialNumber = serialRecord.value_or(QStringLiteral("missing sn"));
    // "AA:BB:CC:DD:EE:FF" has exactly 17 characters and gives the standard product; 18 or more
    // give the premium one. The record itself is measured, not the placeholder, so a missing
    // serial number also gives the standard product.
    const QString product = serialRecord && serialRecord->size() > macAddressLength
                                ? QStringLiteral("OrbiLume Premium")
                                : QStringLiteral("OrbiLume");
    const QString id = records.value(QStringLiteral("id")).value_or(QStringLiteral("missing id"));

    QString hostname;
    if (auto record = records.value(QStringLiteral("hostname"))) {
        hostname = *record;
    } else {
        // Gateways announce themselves as "orbilumeapp[<serial>]".
        hostname = m_service.name.value_or(QString());
        // For example, "orbilumeapp[1234]" becomes "orbilume 1234".
        hostname.replace(QLatin1Char('['), QLatin1Char(' '));
        hostname.remove(QLatin1Char(']'));
        hostname.remove(QStringLiteral("app"));
    }

    const Mode mode = modeFromRecord(records.value(QStringLiteral("mode")));
    // Any other text, or no record, leaves the step `unknown`.
    const ConfigStep configStep =
        records.value(QStringLiteral("CONFIG_STEP")) == QStringLiteral("config_finished")
            ? ConfigStep::configFinished
            : ConfigStep::unknown;

    return domain::OrbilumeAdvertisement(ip, serialNumber, product, id, hostname, mode, configStep);
}

} // namespace orbilume::infrastructure
