/*
 * Constructs lights and sensors so that their feature set follows from their type: callers pass a
 * type or pick a class, and the constructor derives the features for the base class. Sensors are
 * changed by copying, which leaves the original untouched.
 */
#include "logical_device.h"

namespace orbilume::domain {

namespace {

FeatureSet sensorFeatures(SensorType type)
{
    switch (type) {
    case SensorType::motionSensor: return {DeviceFeature::motionSensing};
    case SensorType::lightSensor: return {DeviceFeature::lightSensing};
    case SensorType::unknown: return {};
    }
    // Reached only by a value outside the enumeration, as the switch covers every sensor type.
    return {};
}

} // namespace

Light::Light(QString id, Name name, LightType type)
    : LogicalDevice(std::move(id), std::move(name), features(type))
    , m_type(type)
{}

Light Light::createForLoading(const QString &name)
{
    // `unknownLight` is what leaves the placeholder without features.
    return Light(Entity::emptyId(), Name::withoutValidation(name), LightType::unknownLight);
}

BasicSensor::BasicSensor(QString id, Name name, SensorType sensorType,
                         std::optional<QString> userDescription, bool hasAssignedGroups)
    : ObservableObject(std::move(id), std::move(name), sensorFeatures(sensorType))
    , m_sensorType(sensorType)
    , m_userDescription(std::move(userDescription))
    , m_hasAssignedGroups(hasAssignedGroups)
{}

LightSensor::LightSensor(QString id, Name name, Brightness brightness,
                         LightSensorType lightSensorType, std::optional<QString> userDescription,
                         bool hasAssignedGroups)
    : BasicSensor(std::move(id), std::move(name), SensorType::lightSensor,
                  std::move(userDescription), hasAssignedGroups)
    , m_brightness(brightness)
    , m_lightSensorType(lightSensorType)
{}

LightSensor LightSensor::copyWithUserDescription(std::optional<QString> userDescription) const
{
    LightSensor copy = *this;
    // The setter is protected, so the description changes only on a copy made inside the class. An
    // empty optional removes the text.
    copy.setUserDescription(std::move(userDescription));
    return copy;
}

MotionSensor::MotionSensor(QString id, Name name, MotionDetection motionDetection,
                           std::optional<QString> userDescription, bool hasAssignedGroups)
    : BasicSensor(std::move(id), std::move(name), SensorType::motionSensor,
                  std::move(userDescription), hasAssignedGroups)
    , m_motionDetection(motionDetection)
{}

MotionSensor MotionSensor::copyWithUserDescription(std::optional<QString> userDescription) const
{
    // Copying as `MotionSensor` keeps the detection state along with the base fields.
    MotionSensor copy = *this;
    copy.setUserDescription(std::move(userDescription));
    return copy;
}

} // namespace orbilume::domain
