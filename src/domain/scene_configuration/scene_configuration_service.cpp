/*
 * Collects a scene configuration in up to three pending parts (presence, brightness and colour
 * temperature), writes it into one group's scenario and can carry the values over to other groups.
 * The update methods store each part with its transfer counterpart. updateConfiguration turns the
 * parts into light functions, while transferConfigurationToOtherGroups merges the transfer values
 * with what each target already has. Both finish in writeAndReload, which writes the scene, reads
 * scene and groups back and announces them. The notified bool tells whether a part is pending.
 */
#include "scene_configuration_service.h"

#include "update_announcer.h"

#include "domain/domain_error.h"
#include "domain/groups/group_adapter.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"

#include <algorithm>

namespace orbilume::domain {

namespace {

// Used where a group's scenario lacks a function the transfer must modify.
constexpr int kDefaultPresenceShutOffDelay = 5;
constexpr int kDefaultBaseLightBrightness = 195;
constexpr int kDefaultColorTemperature = 4000;
constexpr int kDefaultCorrectionFactor = 50;

// Starting point for a target group without presence detection. Motion control and base light are
// both off here, so they become active only if the transfer says so.
PresenceDetection defaultPresenceDetection()
{
    return PresenceDetection(false, kDefaultPresenceShutOffDelay, AutomaticMode::full,
                             BaseLight{OnState{false}, Brightness(kDefaultBaseLightBrightness),
                                       OnState{false}, FollowUpTime()});
}

// Finds the first function of type F, or null when the list has none, so the result must be
// checked before use. The pointer does not keep the function alive; the list has to outlive it.
template<typename F>
const F *firstOf(const LightFunctions &functions)
{
    for (const LightFunctionPtr &function : functions) {
        if (const auto *typed = dynamic_cast<const F *>(function.get())) {
            return typed;
        }
    }
    return nullptr;
}

template<typename F>
bool holds(const LightFunctions &functions)
{
    return firstOf<F>(functions) != nullptr;
}

LightFunctions presenceFunctions(const ScenePresenceDetectionConfiguration &c)
{
    const BaseLight baseLight{OnState{c.baseLightActive}, c.baseLightBrightness,
                              OnState{c.baseLightTimeDurationMode},
                              FollowUpTime(c.baseLightFollowUpTimeMinutes)};
    return {std::make_shared<PresenceDetection>(c.motionControlActive,
                                                c.motionControlShutOffDelayInMinutes,
                                                c.motionControlAutomaticMode, baseLight)};
}

// Builds either a regulation or a fixed level, never both, and then adds the on/off function. The
// target value matters only for the regulation.
LightFunctions brightnessFunctions(const SceneBrightnessConfiguration &c, BaseTargetValue target)
{
    LightFunctions functions;
    if (c.enableAutomaticBrightness) {
        AutomaticBrightness::Args args;
        args.adjustmentSpeed = c.adjustmentSpeed;
        args.baseTargetValue = target;
        args.brightness = c.automaticBrightness;
        args.dynamicValueCorrection =
            DynamicValueCorrection{c.dynamicValueCorrectionOnOff, c.dynamicValueCorrectionValue};
        args.minDimLevel = c.minDimLevel;
        args.nominalValue = c.automaticBrightnessNominalValue;
        args.shutOffDelay = c.shutOffDelay;
        args.shutOffThreshold = c.shutOffThreshold;
        args.currentSensorValue = c.currentSensorValue;
        args.currentTargetValue = c.currentTargetValue;
        functions.push_back(std::make_shared<AutomaticBrightness>(args));
    } else {
        functions.push_back(std::make_shared<FixedBrightness>(c.brightness));
    }
    functions.push_back(std::make_shared<OnOffFunction>(c.isOn));
    return functions;
}

LightFunctions colorTemperatureFunctions(const SceneColorTemperatureConfiguration &c)
{
    // With the curve in use, the configured temperature, hue and saturation are not passed on.
    if (c.useHclCurve) {
        return {std::make_shared<AutomaticColorTemperature>()};
    }
    return {std::make_shared<FixedColorTemperature>(c.colorTemperatureValue, c.hue, c.saturation)};
}

/// The target's presence detection (or the default) with the changed values.
LightFunctionPtr transferredPresence(const LightFunctions &target,
                                     const TransferPresenceDetectionConfiguration &p)
{
    const auto *present = firstOf<PresenceDetection>(target);
    const PresenceDetection base = present ? *present : defaultPresenceDetection();
    const BaseLight &light = base.baseLight();
    // A transfer value wins whenever it is present, even if it is false; an empty one keeps the
    // base value. With no transferred brightness and a target at 120, the base light stays at 120.
    const BaseLight baseLight{p.baseLightActive ? OnState{*p.baseLightActive} : light.active,
                              p.baseLightBrightness.value_or(light.brightness),
                              p.baseLightTimeDurationMode ? OnState{*p.baseLightTimeDurationMode}
                                                          : light.timeDurationMode,
                              light.followUpTime.copyWith(p.baseLightFollowUpTimeMinutes)};
    return std::make_shared<PresenceDetection>(base.copyWith(baseLight, p.motionControlActive,
                                                             p.motionControlAutomaticMode,
                                                             p.motionControlShutOffDelayInMinutes));
}

/// The regulation `a` with the changed values; the switch mode is dropped.
LightFunctionPtr updatedRegulation(const AutomaticBrightness &a,
                                   const TransferBrightnessConfiguration &b)
{
    AutomaticBrightness::Args args = a.args();
    args.nominalValue = b.automaticBrightnessNominalValue.value_or(args.nominalValue);
    args.brightness = b.automaticBrightness.value_or(args.brightness);
    // These fields are assigned only when the transfer holds a value, so an empty transfer field
    // cannot erase a setting the regulation already has.
    if (b.shutOffDelay) {
        args.shutOffDelay = b.shutOffDelay;
    }
    if (b.currentSensorValue) {
        args.currentSensorValue = b.currentSensorValue;
    }
    if (b.currentTargetValue) {
        args.currentTargetValue = b.currentTargetValue;
    }
    args.baseTargetValue = b.baseTargetValue.value_or(args.baseTargetValue);
    if (b.adjustmentSpeed) {
        args.adjustmentSpeed = b.adjustmentSpeed;
    }
    if (b.minDimLevel) {
        args.minDimLevel = b.minDimLevel;
    }
    args.shutOffThreshold = b.shutOffThreshold.value_or(args.shutOffThreshold);
    // The correction is settled field by field: first the transfer, then the regulation, then the
    // default. A regulation factor of 30 stays 30 when the transfer gives none; if neither has a
    // factor it becomes 50, and if neither says whether the correction is active it becomes
    // active.
    const DynamicValueCorrection own =
        a.dynamicValueCorrection().value_or(DynamicValueCorrection{});
    args.dynamicValueCorrection =
        DynamicValueCorrection{b.dynamicValueCorrectionOnOff.value_or(own.active.value_or(true)),
                               b.dynamicValueCorrectionValue.value_or(
                                   own.correctionFactor.value_or(kDefaultCorrectionFactor))};
    args.switchMode = std::nullopt;
    return std::make_shared<AutomaticBrightness>(args);
}

/// The brightness functions of a target: its own on/off and fixed levels and
/// regulation with the changed values, completed from the source group's
/// scenario. A target with an empty scenario gets none.
LightFunctions transferredBrightness(const LightFunctions &target, const LightFunctions &source,
                                     const TransferBrightnessConfiguration &b, bool switchedOff)
{
    LightFunctions list;
    for (const LightFunctionPtr &function : target) {
        if (const auto *onOff = dynamic_cast<const OnOffFunction *>(function.get())) {
            list.push_back(std::make_shared<OnOffFunction>(b.isOn.value_or(onOff->isOn())));
        } else if (const auto *fixed = dynamic_cast<const FixedBrightness *>(function.get())) {
            list.push_back(
                std::make_shared<FixedBrightness>(b.brightness.value_or(fixed->brightness())));
        } else if (const auto *regulation =
                       dynamic_cast<const AutomaticBrightness *>(function.get())) {
            // When automatic brightness is being switched off, the target's own regulation is left
            // out of the new list.
            if (!switchedOff) {
                list.push_back(updatedRegulation(*regulation, b));
            }
        }
        // Completion from the source happens inside the loop, which is why a target without
        // functions stays empty. It follows functions of other kinds too: a target holding just
        // presence detection still receives the source's regulation. Once the list has a
        // regulation, nothing more is taken from the source.
        if (holds<AutomaticBrightness>(list)) {
            continue;
        }
        if (switchedOff) {
            if (const auto *sourceFixed = firstOf<FixedBrightness>(source)) {
                list.push_back(std::make_shared<FixedBrightness>(*sourceFixed));
            }
        } else if (const auto *sourceRegulation = firstOf<AutomaticBrightness>(source)) {
            list.push_back(updatedRegulation(*sourceRegulation, b));
        }
    }
    // As in brightnessFunctions, a regulation rules out fixed levels. Take a target with on/off
    // and a fixed level of 100, and a source with a regulation: the regulation is added after the
    // on/off function, the fixed level follows, and this step removes it, leaving on/off and the
    // regulation.
    if (holds<AutomaticBrightness>(list)) {
        std::erase_if(list, [](const LightFunctionPtr &function) {
            return dynamic_cast<const FixedBrightness *>(function.get()) != nullptr;
        });
    }
    return list;
}

LightFunctionPtr transferredColorTemperature(const LightFunctions &target,
                                             const TransferColorTempConfiguration &c)
{
    // Only an explicit true selects the curve; an empty value is treated like false and leads to a
    // fixed colour temperature.
    if (c.useHclCurve.value_or(false)) {
        return std::make_shared<AutomaticColorTemperature>();
    }
    const auto *own = firstOf<FixedColorTemperature>(target);
    // A target without a fixed colour temperature starts from 4000 with hue and saturation 0, and
    // the transfer values are applied on top.
    const FixedColorTemperature base =
        own ? *own : FixedColorTemperature(kDefaultColorTemperature, 0, 0);
    return std::make_shared<FixedColorTemperature>(
        base.copyWith(c.colorTemperatureValue, c.hue, c.saturation));
}

// Both features are required; a group with just one of them does not qualify.
bool supportsLightSensingAndDimming(const Group &group)
{
    return group.supportedFeatures().supports(
        FeatureSet{DeviceFeature::lightSensing, DeviceFeature::dimmable});
}

} // namespace

SceneConfigurationService::SceneConfigurationService(
    std::shared_ptr<GroupAdapter> groupAdapter, std::shared_ptr<GroupRepository> groupRepository,
    std::shared_ptr<LightSceneRepository> lightSceneRepository,
    std::shared_ptr<UpdateAnnouncer> announcer)
    : core::ValueStateNotifier<bool>(false)
    , m_groupAdapter(std::move(groupAdapter))
    , m_groupRepository(std::move(groupRepository))
    , m_lightSceneRepository(std::move(lightSceneRepository))
    , m_announcer(std::move(announcer))
{}

// Looks at the three scene parts alone; stored transfer values do not count as pending.
bool SceneConfigurationService::hasPendingConfiguration() const
{
    return m_presence || m_brightness || m_colorTemperature;
}

// Leaves m_transfer alone on purpose of the call order: updateConfiguration calls this before it
// returns the transfer values, and a later transfer to other groups still reads them.
void SceneConfigurationService::init()
{
    m_presence.reset();
    m_brightness.reset();
    m_colorTemperature.reset();
    updateState(false);
}

// Part and transfer values are replaced together, so std::nullopt clears whatever was stored
// before. The notified state covers all parts: clearing presence while brightness is still pending
// keeps it true.
void SceneConfigurationService::updatePresenceDetectionConfiguration(
    std::optional<ScenePresenceDetectionConfiguration> configuration,
    std::optional<TransferPresenceDetectionConfiguration> transfer)
{
    m_presence = std::move(configuration);
    m_transfer.transferPresenceDetectionConfiguration = std::move(transfer);
    updateState(hasPendingConfiguration());
}

void SceneConfigurationService::updateBrightnessConfiguration(
    std::optional<SceneBrightnessConfiguration> configuration,
    std::optional<TransferBrightnessConfiguration> transfer)
{
    m_brightness = std::move(configuration);
    m_transfer.transferBrightnessConfiguration = std::move(transfer);
    updateState(hasPendingConfiguration());
}

void SceneConfigurationService::updateColorTemperatureConfiguration(
    std::optional<SceneColorTemperatureConfiguration> configuration,
    std::optional<TransferColorTempConfiguration> transfer)
{
    m_colorTemperature = std::move(configuration);
    m_transfer.transferColorTempConfiguration = std::move(transfer);
    updateState(hasPendingConfiguration());
}

QCoro::Task<std::pair<int, int>> SceneConfigurationService::getCurrentSensorValue(Group group)
{
    auto alive = m_lifetime.token();
    auto reading = m_groupAdapter->getCurrentSensorValueForGroup(std::move(group));
    const std::pair<int, int> values = co_await reading;
    alive.ensure();
    co_return values;
}

QCoro::Task<BaseTargetValue> SceneConfigurationService::getBaseTargetValueOfGroup(Group group)
{
    auto alive = m_lifetime.token();
    auto reading = m_groupAdapter->lightSensorGroupValueForGroup(std::move(group));
    const std::optional<int> value = co_await reading;
    alive.ensure();
    // A group without a sensor value gets the maximum, so callers receive a target value in either
    // case and only an exception stops them.
    co_return BaseTargetValue(value.value_or(BaseTargetValue::kMaxValue));
}

QCoro::Task<SceneConfigurationResult>
SceneConfigurationService::updateConfiguration(Group group, LightScene scene)
{
    // The token is taken before the first suspension and checked after each one, before members
    // are used again, because the service may be destroyed while the coroutine waits. A new
    // co_await needs the same check.
    auto alive = m_lifetime.token();
    // Each part builds on the scene returned by the one before, so the result has to be assigned
    // back or the part would be lost. With nothing pending, the scene goes to writeAndReload as it
    // came in.
    if (m_presence) {
        scene = scene.addOrUpdateScenario(group, presenceFunctions(*m_presence));
    }
    if (m_brightness) {
        // The group's value is read only when the configuration does not bring its own target
        // value.
        std::optional<BaseTargetValue> target = m_brightness->baseTargetValue;
        if (!target) {
            auto reading = getBaseTargetValueOfGroup(group);
            target = co_await reading;
            alive.ensure();
        }
        scene = scene.addOrUpdateScenario(group, brightnessFunctions(*m_brightness, *target));
    }
    if (m_colorTemperature) {
        scene = scene.addOrUpdateScenario(group, colorTemperatureFunctions(*m_colorTemperature));
    }
    auto writing = writeAndReload(std::move(scene), core::OrderedSet<Group>{group});
    const Reloaded reloaded = co_await writing;
    alive.ensure();
    if (reloaded.scenes.isEmpty() || reloaded.groups.isEmpty()) {
        // The scene or group vanished on the gateway meanwhile.
        throw DomainErrorException(DomainError::unknown);
    }
    // Cleared only after writing and reading back have succeeded; if either throws, the pending
    // parts remain for another attempt.
    init();
    co_return SceneConfigurationResult{reloaded.scenes.first(), reloaded.groups.first(),
                                       m_transfer};
}

QCoro::Task<>
SceneConfigurationService::transferConfigurationToOtherGroups(LightScene scene, Group currentGroup,
                                                              core::OrderedSet<Group> targetGroups)
{
    auto alive = m_lifetime.token();
    // This is a reference, not a copy, and it is read only before the first co_await. Code that
    // needs the values after a suspension must copy them first, since the update methods can
    // replace them meanwhile.
    const TransferSceneConfiguration &bundle = m_transfer;
    const auto &brightness = bundle.transferBrightnessConfiguration;
    // For an optional field, this comparison holds only for an explicit false. Plain negation
    // would also be true for an empty value and would turn "not specified" into switching off.
    const bool switchedOff = brightness && brightness->enableAutomaticBrightness == false;
    const LightFunctions source = scene.functions(currentGroup.id());
    LightScene updated = scene;
    for (const Group &target : targetGroups) {
        // Every part reads the scene as it was passed in, not the partly
        // updated copy.
        const LightFunctions own = scene.functions(target.id());
        LightFunctions list;
        if (bundle.transferPresenceDetectionConfiguration) {
            list.push_back(
                transferredPresence(own, *bundle.transferPresenceDetectionConfiguration));
        }
        if (brightness) {
            const LightFunctions part =
                transferredBrightness(own, source, *brightness, switchedOff);
            list.insert(list.end(), part.begin(), part.end());
        }
        if (bundle.transferColorTempConfiguration) {
            list.push_back(
                transferredColorTemperature(own, *bundle.transferColorTempConfiguration));
        }
        updated = updated.addOrUpdateScenario(target, list);
        // The new list has no regulation in this case, so one that the scenario itself still holds
        // is taken out separately.
        if (switchedOff) {
            updated = updated.removeAutomaticBrightness(target);
        }
    }
    auto writing = writeAndReload(std::move(updated), std::move(targetGroups));
    co_await writing;
    alive.ensure();
    // Reached only after a successful write, so a failed transfer can be repeated with the same
    // values.
    m_transfer = {};
}

QCoro::Task<SceneConfigurationService::Reloaded>
SceneConfigurationService::writeAndReload(LightScene scene, core::OrderedSet<Group> groups)
{
    auto alive = m_lifetime.token();
    // Taken before the scene is moved into the update, because the id is needed again for reading
    // it back.
    const QString sceneId = scene.id();
    auto writing = m_lightSceneRepository->update(std::move(scene));
    co_await writing;
    alive.ensure();
    core::OrderedSet<QString> groupIds;
    // Every group's id is collected for the read below, but the sensor refresh is limited to
    // groups that can both sense light and dim. The refreshes run one after another, and a failing
    // one ends the method before anything is announced.
    for (const Group &group : groups) {
        groupIds.insert(group.id());
        if (supportsLightSensingAndDimming(group)) {
            // Refreshes the adapter's cached sensor group; the value itself
            // is not written into the scene.
            auto refreshing = m_groupAdapter->lightSensorGroupValueForGroup(group);
            co_await refreshing;
            alive.ensure();
        }
    }
    auto readingScenes = m_lightSceneRepository->findByIds(core::OrderedSet<QString>{sceneId});
    core::OrderedSet<LightScene> scenes = co_await readingScenes;
    alive.ensure();
    auto readingGroups = m_groupRepository->findByIds(std::move(groupIds));
    core::OrderedSet<Group> readGroups = co_await readingGroups;
    alive.ensure();
    // Announced only once both reads have succeeded, so listeners do not hear of the scene when
    // reading the groups fails. This must also stay ahead of the return, which moves both sets
    // away.
    m_announcer->scenesUpdated(scenes);
    m_announcer->groupsUpdated(readGroups);
    co_return Reloaded{std::move(scenes), std::move(readGroups)};
}

} // namespace orbilume::domain
