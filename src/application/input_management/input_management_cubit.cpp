/*
 * Writes a description to one logical sensor of a physical device: it reads the device's logical
 * devices, takes the one whose id sorts first and stores a changed copy of it. Progress is emitted
 * before the first read, and a run ends in finished or, on a domain error, in failure. The
 * lifetime token is checked after each await, before the holder is used again.
 */
#include "input_management_cubit.h"

#include "core/qv_logger.h"
#include "domain/devices/logical_device_repository.h"

#include <algorithm>

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;

InputManagementCubit::InputManagementCubit(
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices, core::EventBus &bus)
    : UpdateStateHolder(bus)
    , m_logicalDevices(std::move(logicalDevices))
{}

QCoro::Task<> InputManagementCubit::updateUserDescription(AnyPhysicalDevice device,
                                                          QString description)
{
    auto alive = lifetime().token();
    emit(UpdateInProgress<AnyPhysicalDevice>({device}));
    try {
        // The local pointer keeps the repository alive across both awaits, even if the holder and
        // its member are destroyed meanwhile.
        auto repository = m_logicalDevices;
        auto reading = repository->findByIds(device->logicalDeviceIds());
        const core::OrderedSet<AnyLogicalDevice> found = co_await reading;
        alive.ensure();
        std::vector<AnyLogicalDevice> sensors = found.toVector();
        // Plain text order of the ids, so "10" comes before "9".
        std::sort(
            sensors.begin(), sensors.end(),
            [](const AnyLogicalDevice &a, const AnyLogicalDevice &b) { return a.id() < b.id(); });
        // Must come before `front()`, which is undefined on an empty vector.
        if (sensors.empty()) {
            throw domain::DomainErrorException(domain::DomainError::unknown);
        }
        const AnyLogicalDevice &first = sensors.front();
        std::optional<AnyLogicalDevice> described;
        // Only the first device in the order is considered; if it is neither kind of sensor, the
        // update fails without trying the next one.
        if (const auto *light = first.as<domain::LightSensor>()) {
            described = AnyLogicalDevice(light->copyWithUserDescription(description));
        } else if (const auto *motion = first.as<domain::MotionSensor>()) {
            described = AnyLogicalDevice(motion->copyWithUserDescription(description));
        } else {
            throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
        }
        auto writing = repository->update(*described);
        co_await writing;
        alive.ensure();
        emit(UpdateFinished<AnyPhysicalDevice>({device}));
    } catch (const domain::DomainErrorException &error) {
        // The error may arrive after an await, so the token is checked again before emitting.
        // Exceptions of other types pass on to whoever awaits the task.
        alive.ensure();
        core::QvLogger::instance().logData(QString::fromUtf8(error.what()));
        emit(UpdateFailure<AnyPhysicalDevice>(error.error));
    }
}

} // namespace orbilume::application
