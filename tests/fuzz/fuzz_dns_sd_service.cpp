// The reading of a discovered gateway's DNS-SD service: any name, host, text
// records and addresses. Every record with a valid UTF-8 value is kept with
// that value and no other record is; the advertisement always builds.

#include "fuzz_check.h"

#include "core/qv_logger.h"
#include "infrastructure/orbilume_connection/orbilume_service_parser.h"

#include <QByteArray>
#include <QHostAddress>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>

using namespace orbilume::infrastructure;

namespace {

QByteArray bytesFrom(FuzzedDataProvider &data)
{
    const std::string bytes = data.ConsumeRandomLengthString(48);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

/// The keys the parser looks for, so that the fuzzer meets them often.
constexpr std::array<const char *, 6> kKeys{"serialnumber", "id",          "hostname",
                                            "mode",         "CONFIG_STEP", "other"};

DnsSdService serviceFrom(FuzzedDataProvider &data)
{
    DnsSdService service;
    if (data.ConsumeBool()) {
        service.name = QString::fromUtf8(bytesFrom(data));
    }
    service.host = QString::fromUtf8(bytesFrom(data));
    const int attributes = data.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < attributes; ++i) {
        const QString key = data.ConsumeBool() ? QString::fromLatin1(data.PickValueInArray(kKeys))
                                               : QString::fromUtf8(bytesFrom(data));
        std::optional<QByteArray> value;
        if (data.ConsumeBool()) {
            value = bytesFrom(data);
        }
        service.attributes.set(key, value);
    }
    const int addresses = data.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < addresses; ++i) {
        if (data.ConsumeBool()) {
            service.addresses.append(QHostAddress(data.ConsumeIntegral<quint32>()));
        } else {
            Q_IPV6ADDR address;
            for (auto &byte : address.c) {
                byte = data.ConsumeIntegral<quint8>();
            }
            service.addresses.append(QHostAddress(address));
        }
    }
    return service;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The refused records are logged; thousands of runs a second need no log.
    orbilume::core::QvLogger::instance().setSink([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const DnsSdService service = serviceFrom(data);
    const OrbilumeServiceParser parser(service);

    const auto records = parser.textRecords();
    for (const auto &[key, value] : service.attributes) {
        const auto record = records.value(key);
        const bool validText = value && QString::fromUtf8(*value).toUtf8() == *value;
        FUZZ_CHECK(record.has_value() == validText);
        // A leading byte-order mark is not part of the text.
        FUZZ_CHECK(!record || value->endsWith(record->toUtf8()));
    }

    const auto advertisement = parser.getOrbiLumeService();
    FUZZ_CHECK(service.addresses.isEmpty()
               || advertisement.ip() == service.addresses.first().toString());
    FUZZ_CHECK(advertisement.hostname() == records.value(QStringLiteral("hostname"))
               || !records.value(QStringLiteral("hostname")));
    return 0;
}
