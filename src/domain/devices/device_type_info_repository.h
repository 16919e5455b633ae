#pragma once

#include "device_type_info.h"

#include "domain/repositories/reactive_repository.h"

#include <vector>

namespace orbilume::domain {

/// The gateway's device type table, keyed by the records' decimal indexes.
/// The implementation reads the table and stores missing records.
class DeviceTypeInfoRepository : public ReactiveRepository<DeviceTypeInfo>
{
public:
    /// The record stored under the index; the default record when there is none.
    DeviceTypeInfo getByIndex(int index) const
    {
        return get(QString::number(index)).value_or(DeviceTypeInfo::defaultInfo());
    }

    /// The record's own index, or for a record without id the index of the
    /// first stored record with the same values. Throws
    /// `DomainErrorException(unknown)` when there is none, or when the id is
    /// no decimal integer: callers store missing records first.
    int getInfoIndex(const DeviceTypeInfo &info) const
    {
        QString id = info.id();
        if (id.isEmpty()) {
            for (const DeviceTypeInfo &stored : values()) {
                if (stored.hasSameValuesAs(info)) {
                    id = stored.id();
                    break;
                }
            }
        }
        bool ok = false;
        const int index = id.toInt(&ok, 10);
        if (!ok) {
            throw DomainErrorException(DomainError::unknown);
        }
        return index;
    }

    /// Reads the whole table.
    virtual QCoro::Task<> requestReadAll() = 0;
    /// Stores the records among `infos` that the table lacks under new
    /// indexes, then reads the table again. Fails with
    /// `DomainErrorException(unknown)`.
    virtual QCoro::Task<> sendCreateAll(std::vector<DeviceTypeInfo> infos) = 0;
};

} // namespace orbilume::domain
