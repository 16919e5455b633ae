/*
 * Builds and changes light scenes, which map a group's id to the list of light functions that
 * group runs. Scenes behave as values: the changing methods are const, work on a copy of the map
 * or of one list, and return a new scene, mostly through `copyWith`. The function objects are held
 * by shared pointers, so a copied scene shares them with its source, and a change swaps a pointer
 * instead of editing the object. Scene groups use the same base class but refer to other scenes by
 * id.
 */
#include "light_scene.h"

#include "domain/groups/group.h"

#include <algorithm>

namespace orbilume::domain {

namespace {

// Picks the functions that exclude each other by what they control, not by their type;
// `addOrUpdateScenario` depends on this to decide what a new function replaces.
bool controlsLevelOrColour(const LightFunction &function)
{
    return function.controlledParameter() == ControlledLightParameter::brightness
           || function.controlledParameter() == ControlledLightParameter::colorTemperature;
}

/// Presence detection as a new scene starts it: off, fully automatic, no
/// delay, an unused base light at the lowest level for ten minutes.
LightFunctionPtr defaultPresenceDetection()
{
    const BaseLight baseLight{OnState{false}, Brightness(Brightness::kMinDali), OnState{false},
                              FollowUpTime(FollowUpTime::kDefault)};
    return std::make_shared<PresenceDetection>(false, 0, AutomaticMode::full, baseLight);
}

// Derives a group's first functions from its current light parameters. Parts that are absent add
// nothing, so a group without parameters and motion sensing gets an empty list. The order matters
// to `sameFunctions`.
LightFunctions functionsFor(const Group &group)
{
    LightFunctions result;
    const LightParameter &parameter = group.lightParameter();
    if (parameter.newOnState) {
        result.push_back(std::make_shared<OnOffFunction>(parameter.newOnState->isOn));
    }
    if (parameter.newColorTemperature) {
        result.push_back(
            std::make_shared<FixedColorTemperature>(parameter.newColorTemperature->value, 0, 0));
    }
    if (parameter.newBrightness) {
        result.push_back(std::make_shared<FixedBrightness>(*parameter.newBrightness));
    }
    // Depends on what the group's devices can do, not on a current value, as the light parameters
    // carry no presence settings here.
    if (group.supportedFeatures().supports(DeviceFeature::motionSensing)) {
        result.push_back(defaultPresenceDetection());
    }
    return result;
}

} // namespace

QString toString(LightSceneType type)
{
    switch (type) {
    case LightSceneType::regular: return QStringLiteral("LightSceneType.regular");
    case LightSceneType::scenegroup: return QStringLiteral("LightSceneType.scenegroup");
    case LightSceneType::threshold: return QStringLiteral("LightSceneType.threshold");
    case LightSceneType::schedule: return QStringLiteral("LightSceneType.schedule");
    }
    // Reached only by a value outside the enumerators. With no `default` in the switch, compilers
    // can warn when a new enumerator is not handled.
    return QStringLiteral("LightSceneType.regular");
}

bool sameFunctions(const LightFunctions &a, const LightFunctions &b)
{
    // Compares the functions themselves, not their addresses, so separately built but equal lists
    // match. Passing both ends makes lists of different length unequal instead of reading past the
    // shorter one. Order counts, and no pointer may be null.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const LightFunctionPtr &x, const LightFunctionPtr &y) { return *x == *y; });
}

LightScene::LightScene(QString iconTag, QString id, Name name, Scenarios scenarios, bool isDefault,
                       LightSceneType type)
    : Entity(std::move(id), std::move(name))
    , m_iconTag(std::move(iconTag))
    , m_isDefault(isDefault)
    , m_type(type)
    , m_scenarios(std::move(scenarios))
{}

LightScene::LightScene(QString iconTag, QString id, Name name, bool isDefault,
                       core::OrderedSet<QString> sceneIds)
    : Entity(std::move(id), std::move(name))
    , m_iconTag(std::move(iconTag))
    , m_isDefault(isDefault)
    , m_type(LightSceneType::scenegroup)
    , m_sceneIds(std::move(sceneIds))
{}

LightScene LightScene::createNew(const QString &iconTag, const QString &name)
{
    // The scene starts with the empty id and no scenarios. The name is validated here, unlike in
    // `createForLoading`, which takes its text unchecked.
    return LightScene(iconTag, emptyId(), Name::withValidation(name), {});
}

LightScene LightScene::createForLoading(const QString &name)
{
    return LightScene(QStringLiteral("defaultIcon"), emptyId(), Name::withoutValidation(name), {});
}

LightFunctions
LightScene::functions(const QString &groupId,
                      const std::optional<core::OrderedSet<LightFunctionType>> &types) const
{
    LightFunctions result;
    if (const LightFunctions *scenario = m_scenarios.find(groupId)) {
        for (const LightFunctionPtr &function : *scenario) {
            // Absent `types` lets every function through, while a present but empty set lets none
            // through. An unknown group gives an empty list as well.
            if (!types || types->contains(function->type())) {
                result.push_back(function);
            }
        }
    }
    return result;
}

LightScene LightScene::copyWith(std::optional<Scenarios> scenarios, std::optional<Name> name) const
{
    LightScene copy(m_iconTag, id(), name.value_or(this->name()), scenarios.value_or(m_scenarios),
                    m_isDefault, m_type);
    // The constructor used above takes no scene ids, so without this line a copied scene group
    // would lose its members.
    copy.m_sceneIds = m_sceneIds;
    return copy;
}

LightScene LightScene::rename(const QString &text) const
{
    return copyWith(std::nullopt, Name::withValidation(text));
}

LightScene LightScene::copySettingsFromTemplate(const LightScene &templateScene) const
{
    // Replaces the whole map: groups the template lacks drop out, while this scene's id, name,
    // icon and default flag stay.
    return copyWith(templateScene.scenarios());
}

LightScene LightScene::addGroups(const std::vector<Group> &groups) const
{
    Scenarios scenarios = m_scenarios;
    for (const Group &group : groups) {
        scenarios.set(group.id(), functionsFor(group));
    }
    return copyWith(std::move(scenarios));
}

LightScene LightScene::removeGroups(const std::vector<Group> &groups) const
{
    Scenarios scenarios = m_scenarios;
    for (const Group &group : groups) {
        scenarios.remove(group.id());
    }
    return copyWith(std::move(scenarios));
}

LightScene LightScene::addOrUpdateScenario(const Group &group,
                                           const LightFunctions &functions) const
{
    // Starts from the group's present list, so functions that the new ones do not displace are
    // kept.
    LightFunctions list = this->functions(group.id());
    for (const LightFunctionPtr &function : functions) {
        if (!group.supportedFeatures().supports(function->requiredFeatures())) {
            continue;
        }
        // A level or colour function displaces whatever controls the same parameter, even one of
        // another type, so two functions never compete for it. Others displace only their own
        // type. With [on/off, fixed brightness] and a new on/off function, the result is [fixed
        // brightness, on/off], as the new one goes to the end.
        std::erase_if(list, [&function](const LightFunctionPtr &present) {
            return controlsLevelOrColour(*function)
                       ? present->controlledParameter() == function->controlledParameter()
                       : present->type() == function->type();
        });
        list.push_back(function);
    }
    Scenarios scenarios = m_scenarios;
    scenarios.set(group.id(), std::move(list));
    return copyWith(std::move(scenarios));
}

LightScene LightScene::removeAutomaticBrightness(const Group &group) const
{
    LightFunctions list = functions(group.id());
    std::erase_if(list, [](const LightFunctionPtr &function) {
        return dynamic_cast<const AutomaticBrightness *>(function.get()) != nullptr;
    });
    Scenarios scenarios = m_scenarios;
    scenarios.set(group.id(), std::move(list));
    return copyWith(std::move(scenarios));
}

LightScene LightScene::updateNominalValueForAutomaticBrightness(int value) const
{
    Scenarios scenarios;
    for (const auto &[groupId, list] : m_scenarios) {
        LightFunctions updated;
        for (const LightFunctionPtr &function : list) {
            if (const auto *automatic = dynamic_cast<const AutomaticBrightness *>(function.get())) {
                // The object may be shared with other scenes, so a changed copy of its arguments
                // goes into a new function. With 500 as `value`, a nominal value of 300 becomes
                // 500 and the other arguments stay.
                AutomaticBrightness::Args args = automatic->args();
                args.nominalValue = value;
                updated.push_back(std::make_shared<AutomaticBrightness>(args));
            } else {
                updated.push_back(function);
            }
        }
        scenarios.set(groupId, std::move(updated));
    }
    return copyWith(std::move(scenarios));
}

bool LightScene::operator==(const LightScene &other) const
{
    if (!Entity::operator==(other) || m_isDefault != other.m_isDefault
        || m_iconTag != other.m_iconTag || m_sceneIds != other.m_sceneIds
        || m_scenarios.size() != other.m_scenarios.size()) {
        return false;
    }
    // Equal sizes were checked above and ids are unique keys, so finding each of our groups on the
    // other side is enough; the order of the groups does not matter.
    for (const auto &[groupId, list] : m_scenarios) {
        const LightFunctions *theirs = other.m_scenarios.find(groupId);
        if (theirs == nullptr || !sameFunctions(list, *theirs)) {
            return false;
        }
    }
    return true;
}

LightScene LightScene::withIconTag(const QString &iconTag) const
{
    LightScene copy = *this;
    copy.m_iconTag = iconTag;
    return copy;
}

LightScene LightScene::withDefault(bool isDefault) const
{
    LightScene copy = *this;
    copy.m_isDefault = isDefault;
    return copy;
}

size_t qHash(const LightScene &scene, size_t seed)
{
    // Uses only the id, so changing the scenarios or icon keeps the hash; `operator==` tells such
    // scenes apart.
    return qHash(scene.id(), seed);
}

SceneGroup::SceneGroup(QString iconTag, QString id, bool isDefault, Name name,
                       core::OrderedSet<QString> sceneIds)
    : LightScene(std::move(iconTag), std::move(id), std::move(name), isDefault, std::move(sceneIds))
{}

SceneGroup SceneGroup::createNew(const QString &iconTag, const Name &name,
                                 core::OrderedSet<QString> sceneIds, const QString &id,
                                 bool isDefault)
{
    return SceneGroup(iconTag, id, isDefault, name, std::move(sceneIds));
}

SceneGroup SceneGroup::copyWith(std::optional<Name> name,
                                std::optional<core::OrderedSet<QString>> newSceneIds) const
{
    // Goes through the scene-group constructor, which fixes the type to `scenegroup`. An absent
    // argument keeps the present value, but an empty set of ids replaces it.
    return SceneGroup(iconTag(), id(), isDefault(), name.value_or(this->name()),
                      newSceneIds.value_or(sceneIds()));
}

int SceneGroup::sortSceneGroupsBeforeLightScenes(const LightScene &a, const LightScene &b)
{
    const bool aIsGroup = a.type() == LightSceneType::scenegroup;
    const bool bIsGroup = b.type() == LightSceneType::scenegroup;
    if (aIsGroup != bIsGroup) {
        // A negative result puts `a` first: a scene group named "Z" comes before a regular scene
        // named "A". Names decide only when both or neither are scene groups.
        return aIsGroup ? -1 : 1;
    }
    return a.name().compareTo(b.name());
}

} // namespace orbilume::domain
