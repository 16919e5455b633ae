/*
 * Keeps device type records in the map of the repository base class, without a gateway. Creates,
 * updates and deletes all end in updateMap(), whose first argument names the ids to remove and
 * whose second holds the records to put in.
 */
#pragma once

#include "domain/devices/device_type_info_repository.h"

#include <algorithm>
#include <vector>

namespace orbilume::test {

/// A device type table that stores at once; created records get the next index.
class FakeDeviceTypeInfoRepository : public domain::DeviceTypeInfoRepository
{
public:
    void store(const std::vector<domain::DeviceTypeInfo> &infos)
    {
        updateMap(std::vector<QString>(), infos);
    }

    QCoro::Task<> requestReadAll() override { co_return; }
    QCoro::Task<> sendCreateAll(std::vector<domain::DeviceTypeInfo> infos) override
    {
        for (const domain::DeviceTypeInfo &info : infos) {
            // The table is read again for each record, so that one stored earlier in the same call
            // counts as known and a repeated record is added once.
            const std::vector<domain::DeviceTypeInfo> table = values();
            const bool known = std::any_of(table.begin(), table.end(),
                                           [&info](const domain::DeviceTypeInfo &stored) {
                                               return stored.hasSameValuesAs(info);
                                           });
            if (!known) {
                // The index is the current number of records: with three stored, the next one gets
                // "3".
                store({info.copyWithId(QString::number(ids().size()))});
            }
        }
        co_return;
    }

protected:
    QCoro::Task<QString> requestCreate(domain::DeviceTypeInfo info) override
    {
        // The id is taken before storing, because storing raises the count it is made from.
        const QString id = QString::number(ids().size());
        store({info.copyWithId(id)});
        co_return id;
    }
    QCoro::Task<> requestReads(core::OrderedSet<QString> ids) override
    {
        Q_UNUSED(ids);
        co_return;
    }
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::DeviceTypeInfo> changes) override
    {
        for (const auto &change : changes) {
            store({change.second});
        }
        co_return;
    }
    QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) override
    {
        updateMap(ids, std::vector<domain::DeviceTypeInfo>());
        co_return;
    }
};

} // namespace orbilume::test
