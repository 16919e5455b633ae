/*
 * Answers device lookups from `devices`, which the test fills directly. The two filtered lookups
 * build a new set from the matches, while reload and delete_ leave the held set alone and count
 * reports default values unrelated to it.
 */
#pragma once

#include "domain/devices/physical_device_repository.h"

namespace orbilume::test {

/// A physical-device repository answering the devices it holds; it counts
/// `findAll` calls.
class FakePhysicalDeviceRepository : public domain::PhysicalDeviceRepository
{
public:
    core::OrderedSet<domain::AnyPhysicalDevice> devices;
    int findAllCalls = 0;

    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>> findAll() override
    {
        ++findAllCalls;
        // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return,
        // which would empty the member.
        const core::OrderedSet<domain::AnyPhysicalDevice> answer = devices;
        co_return answer;
    }
    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        core::OrderedSet<domain::AnyPhysicalDevice> found;
        for (const domain::AnyPhysicalDevice &device : devices) {
            // Ids without a device are passed over, so the answer can be smaller than the request,
            // or empty.
            if (ids.contains(device.id())) {
                found.insert(device);
            }
        }
        co_return found;
    }
    QCoro::Task<core::OrderedSet<domain::AnyPhysicalDevice>>
    findByLogicalDeviceIds(core::OrderedSet<QString> ids) override
    {
        core::OrderedSet<domain::AnyPhysicalDevice> found;
        for (const auto &device : devices) {
            for (const QString &id : device->logicalDeviceIds()) {
                // One match is enough: a device with logical ids "a" and "b", asked for with both,
                // is added at "a" and the search moves on to the next device.
                if (ids.contains(id)) {
                    found.insert(device);
                    break;
                }
            }
        }
        co_return found;
    }
    QCoro::Task<domain::PhysicalDeviceCount> count() override
    {
        co_return domain::PhysicalDeviceCount{};
    }
    QCoro::Task<> reload() override { co_return; }
    QCoro::Task<> delete_(domain::AnyPhysicalDevice device) override
    {
        Q_UNUSED(device);
        co_return;
    }
    core::OrderedSet<QString>
    getAllLogicalIdsFromPhysicalSensorByLogicalIds(const QString &id) const override
    {
        // Echoes the id alone, without looking up the other logical ids of a device in `devices`.
        return {id};
    }
};

} // namespace orbilume::test
