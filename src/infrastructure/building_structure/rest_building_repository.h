#pragma once

#include "building_project_converter.h"

#include "core/lifetime.h"
#include "domain/building_structure/building_repository.h"
#include "infrastructure/repositories/rest_repository_mixin.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The session's buildings, mirrored from the gateway's structure projects.
/// An update sends exactly the changed projects, floors, rooms and device
/// positions as one batch, then reads the touched projects again, so the
/// store shows the gateway's own ids and values; a failed batch leaves the
/// store as it was.
class RestBuildingRepository final
    : public RestRepositoryMixin<domain::BuildingRepository, dto::Project>
{
public:
    RestBuildingRepository(std::shared_ptr<StructureRestApi> api,
                           std::shared_ptr<domain::DeviceTypeInfoRepository> deviceTypeInfos,
                           std::shared_ptr<BuildingProjectConverter> converter);

protected:
    QCoro::Task<QString> requestCreate(domain::Building building) override;
    QCoro::Task<> requestReads(core::OrderedSet<QString> ids) override;
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::Building> changes) override;
    QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) override;

private:
    /// Stores the device types of the buildings' positions that the
    /// catalogue lacks, so that the converter finds every one.
    QCoro::Task<> ensureDeviceTypeInfosAvailability(std::vector<domain::Building> buildings);
    /// The project's own update first, then each floor's creation or update
    /// with its rooms in the new order, then the floors that are gone.
    QList<BatchedRequest> updateRequests(const domain::Building &stored,
                                         const domain::Building &changed) const;
    QList<BatchedRequest> roomRequests(const QString &projectId, const domain::Floor &stored,
                                       const domain::Floor &changed) const;

    std::shared_ptr<StructureRestApi> m_api;
    std::shared_ptr<domain::DeviceTypeInfoRepository> m_deviceTypeInfos;
    std::shared_ptr<BuildingProjectConverter> m_converter;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
