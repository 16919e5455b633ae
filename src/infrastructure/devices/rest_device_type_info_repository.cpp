/*
 * Keeps the gateway's device-type table and the domain's type infos in step. Records arrive
 * through the API listener and toData, which rejects unknown categories. Creating goes the other
 * way: sendCreateAll merges the stored types, the rejected records and the new types into one
 * table, posts it and reads everything back, and requestCreate then finds the new id among the
 * refreshed values. Single updates and deletes are refused.
 */
#include "rest_device_type_info_repository.h"

#include "domain/domain_error.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace orbilume::infrastructure {

namespace {

// Inverts domain::categoryNumber by trying the types listed here; a further type has to be added
// to this list, or its records count as unreadable.
std::optional<domain::DeviceType> deviceTypeOf(qint64 category)
{
    for (const domain::DeviceType type :
         {domain::DeviceType::light, domain::DeviceType::basicSwitch,
          domain::DeviceType::basicSensor}) {
        if (domain::categoryNumber(type) == category) {
            return type;
        }
    }
    return std::nullopt;
}

/// The records a store cannot hold: their category is one this system does
/// not know.
std::vector<dto::DeviceTypeInfo> unreadableRecords(const std::vector<dto::DeviceTypeInfo> &records)
{
    std::vector<dto::DeviceTypeInfo> unreadable;
    std::copy_if(
        records.begin(), records.end(), std::back_inserter(unreadable),
        [](const dto::DeviceTypeInfo &record) { return !deviceTypeOf(record.deviceCategory()); });
    return unreadable;
}

bool holdsNumber(const std::vector<dto::DeviceTypeInfo> &records, int number)
{
    return std::any_of(records.begin(), records.end(), [number](const dto::DeviceTypeInfo &record) {
        return record.intId() == number;
    });
}

} // namespace

RestDeviceTypeInfoRepository::RestDeviceTypeInfoRepository(
    std::shared_ptr<RestDeviceTypeInfoApi> api)
    : m_api(std::move(api))
{
    // toData decides what enters the store: a record for which it returns nullopt is left out, yet
    // remains in the API's own values, where sendCreateAll finds it again.
    listenToApi(*m_api, &RestDeviceTypeInfoRepository::toData);
}

std::optional<domain::DeviceTypeInfo>
RestDeviceTypeInfoRepository::toData(const dto::DeviceTypeInfo &dto)
{
    const std::optional<domain::DeviceType> type = deviceTypeOf(dto.deviceCategory());
    if (!type) {
        return std::nullopt;
    }
    return domain::DeviceTypeInfo(*type, dto.id(), dto.manufacturer(), dto.model(), dto.toc(),
                                  dto.height(), dto.width(), dto.depth());
}

// base + position is the number offered to getIndex. Positions differ within one table and base
// lies above the numbers considered, so the offered numbers collide neither with those nor with
// each other.
dto::DeviceTypeInfo RestDeviceTypeInfoRepository::toDto(const domain::DeviceTypeInfo &info,
                                                        int base, int position)
{
    return dto::DeviceTypeInfo(dto::DeviceTypeInfo::Init{
        .intId = info.getIndex(base + position),
        .deviceCategory = domain::categoryNumber(info.type()),
        .manufacturer = info.manufacturer(),
        .model = info.model(),
        .toc = info.toc(),
        .height = info.height(),
        .width = info.width(),
        .depth = info.depth(),
    });
}

QCoro::Task<> RestDeviceTypeInfoRepository::requestReadAll()
{
    auto reading = m_api->readAll();
    co_await reading;
}

// Posts the whole table, not just the additions. Any exception on the way, including the one
// raised when the repository has gone, reaches the caller as DomainError::unknown.
QCoro::Task<> RestDeviceTypeInfoRepository::sendCreateAll(std::vector<domain::DeviceTypeInfo> infos)
{
    auto alive = m_lifetime.token();
    try {
        const std::vector<domain::DeviceTypeInfo> stored = values();
        core::OrderedSet<domain::DeviceTypeInfo> added;
        for (const domain::DeviceTypeInfo &info : infos) {
            const bool known = std::any_of(stored.begin(), stored.end(),
                                           [&info](const domain::DeviceTypeInfo &present) {
                                               return present.hasSameValuesAs(info);
                                           });
            if (!known) {
                added.insert(info);
            }
        }
        // Nothing new means no request at all. It also guarantees that `combined` is longer than
        // `stored` further down, so the loop there does reach the position where the unreadable
        // records go in.
        if (added.isEmpty()) {
            co_return;
        }
        // A record the store left out keeps its number: no new type takes
        // it, not even one that carries it. It is posted again as it was
        // read, after the stored types, since the gateway may replace its
        // table with the body.
        const std::vector<dto::DeviceTypeInfo> unreadable = unreadableRecords(m_api->values());
        std::vector<domain::DeviceTypeInfo> combined = stored;
        for (const domain::DeviceTypeInfo &info : added) {
            // The type is still added, but without its id, so the unreadable record stays the one
            // holder of that number.
            const bool taken = holdsNumber(unreadable, info.getIndex());
            combined.push_back(taken ? info.copyWithId(QString()) : info);
        }
        // With stored numbers 0, 1 and 4 and an unreadable record 6, highest becomes 6 and the
        // base 7. A first added type at position 3 is then offered 7 + 3 = 10; gaps in the
        // numbering are accepted.
        int highest = -1;
        for (const domain::DeviceTypeInfo &info : combined) {
            highest = std::max(highest, info.getIndex());
        }
        for (const dto::DeviceTypeInfo &record : unreadable) {
            // A record number beyond the int range would not survive the cast, so it is left out
            // of the maximum; the record itself is still posted.
            if (record.intId() <= std::numeric_limits<int>::max()) {
                highest = std::max(highest, int(record.intId()));
            }
        }
        QList<dto::DeviceTypeInfo> table;
        for (qsizetype position = 0; position < qsizetype(combined.size()); ++position) {
            // True once, at the first added type, which places the unreadable records between the
            // stored types and the new ones.
            if (position == qsizetype(stored.size())) {
                table.append(QList<dto::DeviceTypeInfo>(unreadable.begin(), unreadable.end()));
            }
            table.append(toDto(combined[size_t(position)], highest + 1, int(position)));
        }
        auto creating = m_api->createAll(std::move(table));
        co_await creating;
        alive.ensure();
        // The read brings the posted types into values(), which requestCreate searches next.
        auto reading = requestReadAll();
        co_await reading;
    } catch (...) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
}

QCoro::Task<QString> RestDeviceTypeInfoRepository::requestCreate(domain::DeviceTypeInfo info)
{
    auto alive = m_lifetime.token();
    auto creating = sendCreateAll({info});
    co_await creating;
    alive.ensure();
    // The id is found by comparing values, as the post returns none here. A type that was already
    // stored is not posted again, and the caller gets the existing id.
    for (const domain::DeviceTypeInfo &stored : values()) {
        if (stored.hasSameValuesAs(info)) {
            co_return stored.id();
        }
    }
    throw domain::DomainErrorException(domain::DomainError::unknown);
}

// Reads the full table whatever ids are asked for.
QCoro::Task<> RestDeviceTypeInfoRepository::requestReads(core::OrderedSet<QString> ids)
{
    Q_UNUSED(ids);
    auto reading = requestReadAll();
    co_await reading;
}

QCoro::Task<>
RestDeviceTypeInfoRepository::requestUpdates(domain::EntityChanges<domain::DeviceTypeInfo> changes)
{
    Q_UNUSED(changes);
    throw domain::DomainErrorException(domain::DomainError::unknown);
    // Never reached, but the keyword makes this function a coroutine: the exception is kept in the
    // task and surfaces when the caller awaits it, not at the call. The same holds for
    // requestDeletes.
    co_return;
}

QCoro::Task<> RestDeviceTypeInfoRepository::requestDeletes(core::OrderedSet<QString> ids)
{
    Q_UNUSED(ids);
    throw domain::DomainErrorException(domain::DomainError::unknown);
    co_return;
}

} // namespace orbilume::infrastructure
