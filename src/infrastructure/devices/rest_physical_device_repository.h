#pragma once

#include "core/lifetime.h"
#include "domain/devices/physical_device_repository.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's hardware: the logical lights, sensors and pushbuttons that
/// share one technology URL (for sensors the extended device id when there
/// is one) form one physical device, named after and carrying the DALI state
/// of the member with the smallest id. Keeps no store: every read goes to
/// the caching device API. Sensor and pushbutton details are read one after
/// the other.
class RestPhysicalDeviceRepository final : public domain::PhysicalDeviceRepository
{
public:
    explicit RestPhysicalDeviceRepository(std::shared_ptr<CachedDeviceRestApi> api);

    /// Lights, then sensors, then pushbuttons. A failed read of the DALI
    /// information is logged and read as none (status ok, no address).
    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>> findAll() override;
    /// The devices built from the given logical devices only.
    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override;
    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
    findByLogicalDeviceIds(core::OrderedSet<QString> ids) override;
    /// From the three lists alone: logical lights, distinct sensor and
    /// pushbutton URLs.
    QCoro::Task<domain::PhysicalDeviceCount> count() override;
    /// Drops every cached device answer, then reads everything again.
    QCoro::Task<> reload() override;
    /// Deletes the device's first logical device on the gateway and forgets
    /// all its logical devices' cached answers.
    QCoro::Task<> delete_(domain::AnyPhysicalDevice device) override;
    /// Answered from the sensors of the last `findAll`.
    core::OrderedSet<QString>
    getAllLogicalIdsFromPhysicalSensorByLogicalIds(const QString &id) const override;

private:
    using Devices = core::OrderedSet<domain::AnyPhysicalDevice>;

    QCoro::Task<Devices> readAll(dto::DaliDeviceInformationMap dali,
                                 std::function<bool(const QString &)> wanted, bool keepSensors);
    QCoro::Task<Devices> physicalSensors(QList<dto::Sensor> sensors,
                                         dto::DaliDeviceInformationMap dali);
    QCoro::Task<Devices> physicalSwitches(QList<dto::Switch> switches,
                                          dto::DaliDeviceInformationMap dali);

    std::shared_ptr<CachedDeviceRestApi> m_api;
    /// The physical sensors of the last `findAll`.
    Devices m_physicalSensors;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
