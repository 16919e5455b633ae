#pragma once

#include "core/lifetime.h"
#include "domain/devices/device_type_info_repository.h"
#include "infrastructure/repositories/rest_repository_mixin.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

/// The session's device type table, mirrored from the gateway's
/// "rest/devices/types". Missing types are added by posting the complete
/// table: stored types keep their numbers, new ones get numbers above the
/// highest one in the table, where records of an unknown category (not
/// stored, but posted again unchanged) still hold theirs.
class RestDeviceTypeInfoRepository final
    : public RestRepositoryMixin<domain::DeviceTypeInfoRepository, dto::DeviceTypeInfo>
{
public:
    explicit RestDeviceTypeInfoRepository(std::shared_ptr<RestDeviceTypeInfoApi> api);

    QCoro::Task<> requestReadAll() override;
    QCoro::Task<> sendCreateAll(std::vector<domain::DeviceTypeInfo> infos) override;

    /// The record of a data object; nothing for a category this system does
    /// not know, so that one odd record cannot hide the whole table.
    static std::optional<domain::DeviceTypeInfo> toData(const dto::DeviceTypeInfo &dto);
    /// The data object stored for the record: its own number when its id is
    /// one, else `base` + `position`.
    static dto::DeviceTypeInfo toDto(const domain::DeviceTypeInfo &info, int base, int position);

protected:
    /// Adds the record (unless an equal one is stored) and answers the id
    /// under which the table holds it.
    QCoro::Task<QString> requestCreate(domain::DeviceTypeInfo info) override;
    QCoro::Task<> requestReads(core::OrderedSet<QString> ids) override;
    /// The gateway's table only grows: a stored record is never rewritten
    /// or removed, so these fail.
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::DeviceTypeInfo> changes) override;
    QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) override;

private:
    std::shared_ptr<RestDeviceTypeInfoApi> m_api;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
