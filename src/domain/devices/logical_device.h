#pragma once

#include "device_enums.h"

#include "domain/entity.h"
#include "domain/light_management/brightness.h"
#include "domain/value_handle.h"

#include <optional>
#include <typeinfo>

namespace orbilume::domain {

/// What the system controls or observes of a piece of DALI hardware: a
/// light, a light sensor, a motion sensor or a pushbutton input. The id is
/// the gateway's resource path of the logical object.
class LogicalDevice : public Entity
{
public:
    const FeatureSet &supportedFeatures() const { return m_supportedFeatures; }

    /// Value equality across the family: equal only to a device of the same
    /// class with equal fields.
    virtual bool equals(const LogicalDevice &other) const = 0;

protected:
    LogicalDevice(QString id, Name name, FeatureSet supportedFeatures)
        : Entity(std::move(id), std::move(name))
        , m_supportedFeatures(std::move(supportedFeatures))
    {}

    template<typename Self>
    static bool sameAs(const Self &self, const LogicalDevice &other)
    {
        return typeid(self) == typeid(other) && self == static_cast<const Self &>(other);
    }

private:
    FeatureSet m_supportedFeatures;
};

/// Any logical device, held by value.
using AnyLogicalDevice = ValueHandle<LogicalDevice>;

/// A logical device whose live state the gateway pushes as events.
class ObservableObject : public LogicalDevice
{
protected:
    using LogicalDevice::LogicalDevice;
};

/// A logical light; its features are those of its type.
class Light : public LogicalDevice
{
public:
    Light(QString id, Name name, LightType type);
    /// The placeholder shown while lights load: id "emptyId", the trimmed
    /// name unchecked, no features, `unknownLight`.
    static Light createForLoading(const QString &name);

    LightType type() const { return m_type; }

    bool equals(const LogicalDevice &other) const override { return sameAs(*this, other); }
    bool operator==(const Light &other) const
    {
        return Entity::operator==(other) && m_type == other.m_type;
    }

private:
    LightType m_type;
};

/// A sensor input; its features follow from its sensor type.
class BasicSensor : public ObservableObject
{
public:
    SensorType sensorType() const { return m_sensorType; }
    /// A free text the installer stores with the sensor.
    const std::optional<QString> &userDescription() const { return m_userDescription; }
    bool hasAssignedGroups() const { return m_hasAssignedGroups; }

protected:
    BasicSensor(QString id, Name name, SensorType sensorType,
                std::optional<QString> userDescription, bool hasAssignedGroups);

    bool sameSensorFields(const BasicSensor &other) const
    {
        return Entity::operator==(other) && m_sensorType == other.m_sensorType
               && m_userDescription == other.m_userDescription
               && m_hasAssignedGroups == other.m_hasAssignedGroups;
    }
    void setUserDescription(std::optional<QString> text) { m_userDescription = std::move(text); }

private:
    SensorType m_sensorType;
    std::optional<QString> m_userDescription;
    bool m_hasAssignedGroups;
};

class LightSensor : public BasicSensor
{
public:
    LightSensor(QString id, Name name, Brightness brightness, LightSensorType lightSensorType,
                std::optional<QString> userDescription = std::nullopt,
                bool hasAssignedGroups = false);

    /// The last measured value.
    const Brightness &brightness() const { return m_brightness; }
    LightSensorType lightSensorType() const { return m_lightSensorType; }

    /// The same sensor with another user description.
    LightSensor copyWithUserDescription(std::optional<QString> userDescription) const;

    bool equals(const LogicalDevice &other) const override { return sameAs(*this, other); }
    bool operator==(const LightSensor &other) const
    {
        return sameSensorFields(other) && m_brightness == other.m_brightness
               && m_lightSensorType == other.m_lightSensorType;
    }

private:
    Brightness m_brightness;
    LightSensorType m_lightSensorType;
};

class MotionSensor : public BasicSensor
{
public:
    MotionSensor(QString id, Name name, MotionDetection motionDetection,
                 std::optional<QString> userDescription = std::nullopt,
                 bool hasAssignedGroups = false);

    MotionDetection motionDetection() const { return m_motionDetection; }

    /// The same sensor with another user description.
    MotionSensor copyWithUserDescription(std::optional<QString> userDescription) const;

    bool equals(const LogicalDevice &other) const override { return sameAs(*this, other); }
    bool operator==(const MotionSensor &other) const
    {
        return sameSensorFields(other) && m_motionDetection == other.m_motionDetection;
    }

private:
    MotionDetection m_motionDetection;
};

} // namespace orbilume::domain
