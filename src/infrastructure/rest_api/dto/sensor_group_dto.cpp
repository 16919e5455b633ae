/*
 * Defines the sensor group classes and the accessors that all group variants share. Each accessor
 * visits the variant held and calls its method of the same name.
 */
#include "sensor_group_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(DefaultSensorGroup)
ORBILUME_DTO_DEFINE(LightSensorGroup)
ORBILUME_DTO_DEFINE(MotionSensorGroup)
ORBILUME_DTO_UNION_DEFINE(SensorGroup)
ORBILUME_DTO_DEFINE(SensorGroupList)

QString SensorGroup::id() const
{
    // The generic lambda is instantiated for all three variants, so one that lacks the accessor
    // stops the build.
    return visit([](const auto &group) { return group.id(); });
}

qint64 SensorGroup::deviceCount() const
{
    return visit([](const auto &group) { return group.deviceCount(); });
}

QString SensorGroup::name() const
{
    return visit([](const auto &group) { return group.name(); });
}

SensorGroupType SensorGroup::type() const
{
    return visit([](const auto &group) { return group.type(); });
}

QString SensorGroup::url() const
{
    return visit([](const auto &group) { return group.url(); });
}

QList<SensorDevice> SensorGroup::devices() const
{
    return visit([](const auto &group) { return group.devices(); });
}

} // namespace orbilume::infrastructure::dto
