#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"
#include "domain/entity.h"
#include "domain/light_management/brightness.h"
#include "domain/light_management/light_function.h"

#include <vector>

namespace orbilume::domain {

/// State of one automatic light function of a group.
enum class LightFunctionState
{
    unavailable,  // the group has no task module for it
    unconfigured, // the module exists, is not running, no scene switches it on
    configured,   // the module exists, is not running, a scene switches it on
    active,       // the module is running
};

/// "LightFunctionState.<member>".
QString toString(LightFunctionState state);

/// A light group: lights switched, dimmed and coloured together, with the
/// sensors and pushbuttons acting on them and the state of its automatic
/// light functions. The id is "emptyId" until the gateway created it.
/// Equality leaves out the counters and the emergency light ids.
class Group : public Entity
{
public:
    using LightFunctionStates = core::OrderedMap<LightFunctionType, LightFunctionState>;

    struct Fields
    {
        QString id;
        GroupName name;
        core::OrderedSet<QString> lightIds = {};
        core::OrderedSet<QString> sensorIds = {};
        core::OrderedSet<QString> switchIds = {};
        core::OrderedSet<QString> emergencyLightIds = {};
        int numberOfPhysicalSensors = 0;
        int numberOfPhysicalSwitches = 0;
        FeatureSet supportedFeatures = {};
        LightParameter lightParameter = {};
        LightFunctionStates lightFunctionStates = {};
        qint64 color = -1;
    };

    explicit Group(Fields fields);

    /// A group to create on the gateway. Throws
    /// `DomainErrorException(nameValidation)` for an invalid name.
    static Group createNew(const QString &name, qint64 color = -1);
    /// The same with the trimmed name unchecked and colour -1.
    static Group createNewWithoutValidation(const QString &name);

    /// Emergency lights included.
    const core::OrderedSet<QString> &lightIds() const { return m_fields.lightIds; }
    const core::OrderedSet<QString> &sensorIds() const { return m_fields.sensorIds; }
    const core::OrderedSet<QString> &switchIds() const { return m_fields.switchIds; }
    const core::OrderedSet<QString> &emergencyLightIds() const
    {
        return m_fields.emergencyLightIds;
    }
    int numberOfPhysicalSensors() const { return m_fields.numberOfPhysicalSensors; }
    int numberOfPhysicalSwitches() const { return m_fields.numberOfPhysicalSwitches; }
    const FeatureSet &supportedFeatures() const { return m_fields.supportedFeatures; }
    const LightParameter &lightParameter() const { return m_fields.lightParameter; }
    const LightFunctionStates &lightFunctionStates() const { return m_fields.lightFunctionStates; }
    /// The colour tag (0xFFRRGGBB for "#RRGGBB", so wider than int); -1 when
    /// none is set.
    qint64 color() const { return m_fields.color; }

    /// Lights, switches and sensors, in that order.
    core::OrderedSet<QString> deviceIds() const;
    core::OrderedSet<QString> lightIdsWithoutEmergencyLights() const;
    int numberOfAssignedLights() const;
    bool hasBrightness() const { return supportedFeatures().supports(DeviceFeature::dimmable); }
    bool hasOnState() const { return supportedFeatures().supports(DeviceFeature::onoff); }
    bool hasColorTemperature() const { return supportedFeatures().supports(DeviceFeature::wwcw); }

    /// Throws `DomainErrorException(nameValidation)` for an invalid name.
    Group rename(const QString &text) const;
    Group copyWithColor(qint64 color) const;
    /// Takes over only the values of `parameter` the group supports.
    Group setLightParameter(const LightParameter &parameter) const;
    /// Adds the lights, sensors and switches among `devicesToAdd`; the
    /// features become those of all lights and sensors of both lists.
    Group addDevices(const std::vector<AnyLogicalDevice> &currentDevices,
                     const std::vector<AnyLogicalDevice> &devicesToAdd) const;
    /// Removes the devices; the light parameter loses what the remaining
    /// features no longer support.
    Group removeDevices(const std::vector<AnyLogicalDevice> &currentDevices,
                        const std::vector<AnyLogicalDevice> &devicesToRemove) const;
    /// Every `active` light function becomes `configured`.
    Group deactivateAllAutomaticControls() const;

    bool operator==(const Group &other) const;

private:
    Fields m_fields;
};

size_t qHash(const Group &group, size_t seed = 0);

} // namespace orbilume::domain
