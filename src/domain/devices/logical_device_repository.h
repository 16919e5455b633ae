#pragma once

#include "basic_switch.h"
#include "logical_device.h"

#include "domain/repositories/reactive_repository_old.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The three kinds `findByType` loads.
enum class LogicalDeviceKind
{
    light,
    basicSensor,
    basicSwitch,
};

/// The logical devices of the gateway (implemented over the REST APIs).
class LogicalDeviceRepository : public ReactiveRepositoryOld<AnyLogicalDevice>
{
public:
    virtual QCoro::Task<core::OrderedSet<AnyLogicalDevice>> findAll() = 0;
    virtual QCoro::Task<core::OrderedSet<AnyLogicalDevice>>
    findByIds(core::OrderedSet<QString> ids) = 0;

    /// The devices of one kind (`Light`, `BasicSensor` or `BasicSwitch`),
    /// merged into the state.
    template<typename T>
    QCoro::Task<core::OrderedSet<AnyLogicalDevice>> findByType()
    {
        if constexpr (std::is_same_v<T, Light>) {
            return findByKind(LogicalDeviceKind::light);
        } else if constexpr (std::is_same_v<T, BasicSensor>) {
            return findByKind(LogicalDeviceKind::basicSensor);
        } else {
            static_assert(std::is_same_v<T, BasicSwitch>, "no such kind of logical device");
            return findByKind(LogicalDeviceKind::basicSwitch);
        }
    }

    /// The devices of the current state with one of the ids.
    core::OrderedSet<AnyLogicalDevice> getDevices(const core::OrderedSet<QString> &ids) const
    {
        return getByIds(ids);
    }

protected:
    virtual QCoro::Task<core::OrderedSet<AnyLogicalDevice>> findByKind(LogicalDeviceKind kind) = 0;
};

} // namespace orbilume::domain
