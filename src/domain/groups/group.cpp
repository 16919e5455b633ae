/*
 * Implements a group as a value: each change copies the fields, alters the copy and builds a new
 * `Group`, leaving the receiver as it was. Adding and removing devices first sorts them by kind,
 * then recomputes the supported features from the devices passed in, because the group itself
 * stores only ids. Those features in turn decide which light parameters a group takes over or
 * keeps. Nothing here writes to the gateway; the caller has to store the returned group.
 */
#include "group.h"

#include "domain/devices/basic_switch.h"

#include <tuple>

namespace orbilume::domain {

namespace {

struct ByKind
{
    core::OrderedSet<QString> lights;
    core::OrderedSet<QString> sensors;
    core::OrderedSet<QString> switches;
};

// The first matching kind wins; a device that is none of the three is dropped silently.
ByKind splitByKind(const std::vector<AnyLogicalDevice> &devices)
{
    ByKind result;
    for (const AnyLogicalDevice &device : devices) {
        if (device.is<Light>()) {
            result.lights.insert(device.id());
        } else if (device.is<BasicSensor>()) {
            result.sensors.insert(device.id());
        } else if (device.is<BasicSwitch>()) {
            result.switches.insert(device.id());
        }
    }
    return result;
}

/// The union of the features of the lights, then the sensors, skipping `left`.
FeatureSet lightAndSensorFeatures(const std::vector<AnyLogicalDevice> &devices,
                                  const core::OrderedSet<QString> &left = {})
{
    std::vector<FeatureSet> sets;
    for (const bool lights : {true, false}) {
        for (const AnyLogicalDevice &device : devices) {
            // Switches match neither pass, so they contribute no features; a group of switches
            // alone gets the fold of an empty list.
            const bool wanted = lights ? device.is<Light>() : device.is<BasicSensor>();
            if (wanted && !left.contains(device.id())) {
                sets.push_back(device->supportedFeatures());
            }
        }
    }
    return FeatureSet::foldFeaturesFrom(sets);
}

// Ids in `removed` that `ids` lacks have no effect, so a caller may pass more devices than the
// group holds.
core::OrderedSet<QString> without(const core::OrderedSet<QString> &ids,
                                  const core::OrderedSet<QString> &removed)
{
    core::OrderedSet<QString> result;
    for (const QString &id : ids) {
        if (!removed.contains(id)) {
            result.insert(id);
        }
    }
    return result;
}

} // namespace

QString toString(LightFunctionState state)
{
    switch (state) {
    case LightFunctionState::unavailable: return QStringLiteral("LightFunctionState.unavailable");
    case LightFunctionState::unconfigured: return QStringLiteral("LightFunctionState.unconfigured");
    case LightFunctionState::configured: return QStringLiteral("LightFunctionState.configured");
    case LightFunctionState::active: return QStringLiteral("LightFunctionState.active");
    }
    return QStringLiteral("LightFunctionState.unavailable");
}

// Id and name are held twice, in the `Entity` base and in `m_fields`. The base is initialised
// first and copies both before the fields are moved away. Changing the name in `m_fields` alone
// would leave `name()` with the old text, which is why `rename` builds a new group.
Group::Group(Fields fields)
    : Entity(fields.id, fields.name)
    , m_fields(std::move(fields))
{}

Group Group::createNew(const QString &name, qint64 color)
{
    return Group(Fields{.id = emptyId(), .name = GroupName::withValidation(name), .color = color});
}

Group Group::createNewWithoutValidation(const QString &name)
{
    return Group(Fields{.id = emptyId(), .name = GroupName::withoutValidation(name)});
}

core::OrderedSet<QString> Group::deviceIds() const
{
    core::OrderedSet<QString> result = lightIds();
    result.insertAll(switchIds());
    result.insertAll(sensorIds());
    return result;
}

core::OrderedSet<QString> Group::lightIdsWithoutEmergencyLights() const
{
    return without(lightIds(), emergencyLightIds());
}

// Relies on each emergency light id also being in `lightIds()`: 5 lights, 1 of them an emergency
// light, give 4.
int Group::numberOfAssignedLights() const
{
    return int(lightIds().size() - emergencyLightIds().size());
}

Group Group::rename(const QString &text) const
{
    Fields fields = m_fields;
    fields.name = GroupName::withValidation(text);
    return Group(std::move(fields));
}

Group Group::copyWithColor(qint64 color) const
{
    Fields fields = m_fields;
    fields.color = color;
    return Group(std::move(fields));
}

Group Group::setLightParameter(const LightParameter &parameter) const
{
    Fields fields = m_fields;
    // A value the group does not support goes in as `nullopt`. With `dimmable` and `onoff` but no
    // `wwcw`, brightness and on state are handed over and the new colour temperature is withheld.
    fields.lightParameter = lightParameter().copyWith(
        hasBrightness() ? parameter.newBrightness : std::nullopt,
        hasColorTemperature() ? parameter.newColorTemperature : std::nullopt,
        hasOnState() ? parameter.newOnState : std::nullopt);
    return Group(std::move(fields));
}

// `currentDevices` must hold the devices already in the group: the features are rebuilt from the
// two lists, so a device missing there would keep its id in the group but lose its features. The
// light parameter stays unchanged.
Group Group::addDevices(const std::vector<AnyLogicalDevice> &currentDevices,
                        const std::vector<AnyLogicalDevice> &devicesToAdd) const
{
    const ByKind added = splitByKind(devicesToAdd);
    Fields fields = m_fields;
    fields.lightIds.insertAll(added.lights);
    fields.sensorIds.insertAll(added.sensors);
    fields.switchIds.insertAll(added.switches);
    std::vector<AnyLogicalDevice> all = currentDevices;
    all.insert(all.end(), devicesToAdd.begin(), devicesToAdd.end());
    fields.supportedFeatures = lightAndSensorFeatures(all);
    return Group(std::move(fields));
}

Group Group::removeDevices(const std::vector<AnyLogicalDevice> &currentDevices,
                           const std::vector<AnyLogicalDevice> &devicesToRemove) const
{
    const ByKind removed = splitByKind(devicesToRemove);
    // Collected regardless of kind, because `currentDevices` still lists the devices being
    // removed; without this filter their features would go on counting.
    core::OrderedSet<QString> removedIds;
    for (const AnyLogicalDevice &device : devicesToRemove) {
        removedIds.insert(device.id());
    }
    Fields fields = m_fields;
    fields.lightIds = without(lightIds(), removed.lights);
    fields.sensorIds = without(sensorIds(), removed.sensors);
    fields.switchIds = without(switchIds(), removed.switches);
    const FeatureSet features = lightAndSensorFeatures(currentDevices, removedIds);
    LightParameter parameter = lightParameter();
    // `hasBrightness()` reads the features from before the removal, `features` those after it, so
    // a value is deleted only when its last supporting device leaves. In a group of a dimmable
    // light A and an on/off light B, removing A deletes the brightness, while removing B keeps it.
    // The next two checks work the same way.
    if (hasBrightness() && !features.supports(DeviceFeature::dimmable)) {
        parameter = parameter.deleteBrightness();
    }
    if (hasColorTemperature() && !features.supports(DeviceFeature::wwcw)) {
        parameter = parameter.deleteColorTemperature();
    }
    if (hasOnState() && !features.supports(DeviceFeature::onoff)) {
        parameter = parameter.deleteOnState();
    }
    fields.supportedFeatures = features;
    fields.lightParameter = parameter;
    return Group(std::move(fields));
}

Group Group::deactivateAllAutomaticControls() const
{
    Fields fields = m_fields;
    // Loops over this group's own map while changing the copy, so the iteration is not disturbed.
    for (const auto &[type, state] : lightFunctionStates()) {
        if (state == LightFunctionState::active) {
            fields.lightFunctionStates.set(type, LightFunctionState::configured);
        }
    }
    return Group(std::move(fields));
}

// Also decides which groups `GroupRepository::beforeUpdate` treats as changed, so adding or
// dropping a field here alters what it indexes and publishes.
bool Group::operator==(const Group &other) const
{
    return Entity::operator==(other) && lightParameter() == other.lightParameter()
           && deviceIds() == other.deviceIds() && supportedFeatures() == other.supportedFeatures()
           && lightFunctionStates() == other.lightFunctionStates() && color() == other.color();
}

// The id alone suffices, since equal groups have equal ids; two states of one group share a hash
// but still compare unequal.
size_t qHash(const Group &group, size_t seed)
{
    return qHash(group.id(), seed);
}

} // namespace orbilume::domain
