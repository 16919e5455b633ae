/*
 * Models sensor groups as a union: the JSON key "type" chooses between a plain, a light and a
 * motion variant, and SensorGroup wraps the one chosen. What the variants have in common is read
 * through SensorGroup itself, while measured values and the motion state are found only in their
 * own variant. Each enum comes with an enumTable overload that links its members to their texts.
 * Group members are SensorDevice records, not full Sensor objects.
 */
#pragma once

// The gateway's sensor groups ("rest/devices/controls/sensors/groups").

#include "sensor_dto.h"

namespace orbilume::infrastructure::dto {

enum class SensorGroupType
{
    lightsensorgroup,
    motionsensorgroup
};
// The unnamed parameter only selects the overload by enum type, as in
// enumTable(SensorGroupType{}); its value is not read. The 2 is the number of entries and has to
// grow with the enum.
constexpr detail::EnumTable<SensorGroupType, 2> enumTable(SensorGroupType)
{
    return {"SensorGroupType",
            {{{SensorGroupType::lightsensorgroup, "lightsensorgroup", "lightsensorgroup"},
              {SensorGroupType::motionsensorgroup, "motionsensorgroup", "motionsensorgroup"}}}};
}

enum class MeasureType
{
    lux,
    lumen,
    relative,
    custom
};
// The two texts of an entry differ in their first letter here, "lux" against "Lux", so their order
// within the entry matters.
constexpr detail::EnumTable<MeasureType, 4> enumTable(MeasureType)
{
    return {"MeasureType",
            {{{MeasureType::lux, "lux", "Lux"},
              {MeasureType::lumen, "lumen", "Lumen"},
              {MeasureType::relative, "relative", "Relative"},
              {MeasureType::custom, "custom", "Custom"}}}};
}

enum class MeasureOperation
{
    minimum,
    maximum,
    arithmeticAverage
};
constexpr detail::EnumTable<MeasureOperation, 3> enumTable(MeasureOperation)
{
    return {"MeasureOperation",
            {{{MeasureOperation::minimum, "minimum", "Minimum"},
              {MeasureOperation::maximum, "maximum", "Maximum"},
              {MeasureOperation::arithmeticAverage, "arithmeticAverage", "ArithmeticAverage"}}}};
}

enum class MotionOperation
{
    single,
    all
};
constexpr detail::EnumTable<MotionOperation, 2> enumTable(MotionOperation)
{
    return {
        "MotionOperation",
        {{{MotionOperation::single, "single", "Single"}, {MotionOperation::all, "all", "All"}}}};
}

/// The plain variant of `SensorGroup`, reached for the discriminator "default".
class DefaultSensorGroup
{
// deviceCount, id and name are required in all three variants, whereas url, type and devices have
// fallbacks. SensorGroup forwards exactly these six, so a row removed here breaks one of its
// accessors.
#define ORBILUME_DEFAULT_SENSOR_GROUP_FIELDS(X)                                                    \
    X(qint64, deviceCount, "deviceCount", Required)                                                \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Default)                                                                \
    X(SensorGroupType, type, "type", Default, SensorGroupType::lightsensorgroup)                   \
    X(QList<SensorDevice>, devices, "devices", Default)
    ORBILUME_DTO(DefaultSensorGroup, "SensorGroup", ORBILUME_DEFAULT_SENSOR_GROUP_FIELDS)
#undef ORBILUME_DEFAULT_SENSOR_GROUP_FIELDS
};

// The variant for light sensors, which adds one measured value with its type and operation to the
// shared fields.
class LightSensorGroup
{
// Without the matching keys a group counts as lux with an arithmetic average. measureValue is a
// whole number and falls back to -1, so a missing value is not mistaken for a reading of 0.
#define ORBILUME_LIGHT_SENSOR_GROUP_FIELDS(X)                                                      \
    X(qint64, deviceCount, "deviceCount", Required)                                                \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(SensorGroupType, type, "type", Default, SensorGroupType::lightsensorgroup)                   \
    X(MeasureType, measureType, "measureType", Default, MeasureType::lux)                          \
    X(MeasureOperation, measureOperation, "measureOperation", Default,                             \
      MeasureOperation::arithmeticAverage)                                                         \
    X(QString, url, "url", Default)                                                                \
    X(qint64, measureValue, "measureValue", Default, -1)                                           \
    X(QList<SensorDevice>, devices, "devices", Default)
    ORBILUME_DTO(LightSensorGroup, "SensorGroup.lightsensorgroup",
                 ORBILUME_LIGHT_SENSOR_GROUP_FIELDS)
#undef ORBILUME_LIGHT_SENSOR_GROUP_FIELDS
};

// The variant for motion sensors, with one motion flag for the whole group.
class MotionSensorGroup
{
// A missing motionDetected reads as false here and cannot be told from a reported false.
// Sensor::motionDetected() is stricter and throws when the flag is missing.
#define ORBILUME_MOTION_SENSOR_GROUP_FIELDS(X)                                                     \
    X(qint64, deviceCount, "deviceCount", Required)                                                \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(SensorGroupType, type, "type", Default, SensorGroupType::lightsensorgroup)                   \
    X(QString, url, "url", Default)                                                                \
    X(bool, motionDetected, "motionDetected", Default, false)                                      \
    X(MotionOperation, motionOperation, "motionOperation", Default, MotionOperation::single)       \
    X(QList<SensorDevice>, devices, "devices", Default)
    ORBILUME_DTO(MotionSensorGroup, "SensorGroup.motionsensorgroup",
                 ORBILUME_MOTION_SENSOR_GROUP_FIELDS)
#undef ORBILUME_MOTION_SENSOR_GROUP_FIELDS
};

/// One sensor group: a union on "type" without fallback.
class SensorGroup
    : public IDto,
      public DtoUnion<SensorGroup, DefaultSensorGroup, LightSensorGroup, MotionSensorGroup>
{
    // The names in unionTable stand in the order of the DtoUnion arguments: the second,
    // "lightsensorgroup", belongs to LightSensorGroup. A new variant goes into both at the same
    // position, the table size of 3 grows with it, and the class must offer the accessors below.
    ORBILUME_DTO_UNION(SensorGroup)

    static constexpr detail::UnionTable<3> unionTable{
        "type", "SensorGroup", {"default", "lightsensorgroup", "motionsensorgroup"}};

    QString id() const override;
    // The count held by the variant, not the length of devices(), so the two may differ.
    qint64 deviceCount() const;
    QString name() const;
    SensorGroupType type() const;
    QString url() const;
    // The members as the variant holds them, without a filter such as the one in
    // SensorList::devices().
    QList<SensorDevice> devices() const;
};

/// The answer of "rest/devices/controls/sensors/groups".
class SensorGroupList
{
// A groupCount of -1 stands for a count that was not sent; it is not worked out from groups.
#define ORBILUME_SENSOR_GROUP_LIST_FIELDS(X)                                                       \
    X(qint64, groupCount, "groupCount", Default, -1)                                               \
    X(QList<SensorGroup>, groups, "groups", Default)                                               \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(SensorGroupList, "SensorGroupList", ORBILUME_SENSOR_GROUP_LIST_FIELDS)
#undef ORBILUME_SENSOR_GROUP_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
