/*
 * Translates between the gateway's scene records and the domain's light scenes, in both
 * directions. Reads go through `convert`, which joins the scene list with the group information
 * and task modules of each group; several finders then filter its result. Writes compare a current
 * scene with a wanted one, first by group membership, then by function, down to single scene
 * memories kept on the group or on a light sensor, motion sensor or HCL module. Methods that use
 * the collaborators again after an await take a lifetime token first and call `ensure` before
 * going on.
 */
#include "rest_light_scene_repository.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using dto::Json;

using domain::LightFunctionPtr;
using domain::LightFunctions;
using domain::LightFunctionType;
using domain::LightScene;
using domain::LightSceneType;

using FunctionIndex = core::OrderedMap<LightFunctionType, LightFunctionPtr>;

/// One function per type, a later one replacing an earlier.
FunctionIndex indexByType(const LightFunctions &functions)
{
    FunctionIndex index;
    for (const LightFunctionPtr &function : functions) {
        index.set(function->type(), function);
    }
    return index;
}

// Picks a function by its class, not by its type value, and returns the first match or null. The
// pointer is borrowed from the list, so it must not outlive the functions held there; the callers
// search lists that live in their own coroutine frame.
template<typename Function>
const Function *find(const LightFunctions &functions)
{
    for (const LightFunctionPtr &function : functions) {
        if (const auto *found = dynamic_cast<const Function *>(function.get())) {
            return found;
        }
    }
    return nullptr;
}

// Tells whether a change concerns the memory kept on the group itself. Callers use the answer to
// decide on `writeGroupSceneMemory`; the functions kept by task modules are written separately.
bool anyGroupFunction(const LightFunctions &functions)
{
    return std::any_of(functions.begin(), functions.end(), [](const LightFunctionPtr &function) {
        return LightSceneConverter::isGroupFunction(*function);
    });
}

/// The scenes a module lists; none for a kind without scenes.
QList<dto::TaskModuleScene> scenesOf(const dto::TaskModule &module)
{
    return std::visit(
        [](const auto &variant) -> QList<dto::TaskModuleScene> {
            // Decided at compile time for each alternative of the variant, so a module kind that
            // gains a `scenes()` method is picked up here without further changes.
            if constexpr (requires { variant.scenes(); }) {
                return variant.scenes();
            } else {
                return {};
            }
        },
        module.value());
}

bool lists(const QList<dto::TaskModuleScene> &scenes, const QString &sceneId)
{
    return std::any_of(scenes.begin(), scenes.end(),
                       [&](const dto::TaskModuleScene &scene) { return scene.id() == sceneId; });
}

/// Group id -> its entry in the group list.
using GroupEntries = std::unordered_map<QString, const dto::Group *>;

// The map holds pointers, not copies, so the group list has to stay alive and unchanged while the
// map is in use. If an id occurs twice, `emplace` keeps the first entry.
GroupEntries entriesOf(const dto::GroupList &list)
{
    GroupEntries entries;
    for (const dto::Group &entry : list.groups()) {
        entries.emplace(entry.id(), &entry);
    }
    return entries;
}

// A missing group is treated as a broken assumption, not as an empty result: the exception leaves
// `convert` and ends the whole read.
const dto::Group &entryOf(const GroupEntries &entries, const QString &groupId)
{
    if (const auto found = entries.find(groupId); found != entries.end()) {
        return *found->second;
    }
    throw std::logic_error("Group DTO(" + groupId.toStdString() + ") not found in List.");
}

// Scene memories are written to the first sequencer only, which matches `convert`, where only the
// front sequencer is searched for scene ids.
std::optional<QString> firstHcl(const AggregatedGroup &group)
{
    if (group.hclSequencerTaskModuleIds().isEmpty()) {
        return std::nullopt;
    }
    return group.hclSequencerTaskModuleIds().first();
}

} // namespace

RestLightSceneRepository::RestLightSceneRepository(Collaborators collaborators)
    : m_with(std::move(collaborators))
{}

// The list is narrowed before the conversion, so scene details are requested just for the wanted
// ids. Ids the gateway does not list are left out without an error, and the scenes are converted
// in the order of the gateway's list, not of `ids`.
QCoro::Task<core::OrderedSet<LightScene>>
RestLightSceneRepository::findByIds(core::OrderedSet<QString> ids)
{
    auto alive = m_lifetime.token();
    auto listing = m_with.scenes->getSceneList();
    const dto::SceneList list = co_await listing;
    alive.ensure();
    QList<dto::Scene> entries;
    for (const dto::Scene &entry : list.scenes()) {
        if (ids.contains(entry.id())) {
            entries.append(entry);
        }
    }
    auto converting = convert(entries, list.defaultScenes());
    const std::vector<LightScene> scenes = co_await converting;
    co_return core::OrderedSet<LightScene>(scenes);
}

QCoro::Task<std::vector<LightScene>> RestLightSceneRepository::findAll()
{
    auto alive = m_lifetime.token();
    auto listing = m_with.scenes->getSceneList();
    const dto::SceneList list = co_await listing;
    alive.ensure();
    auto converting = convert(list.scenes(), list.defaultScenes());
    std::vector<LightScene> scenes = co_await converting;
    co_return scenes;
}

// Needs no lifetime token, since after the await it touches nothing but the local vector. The same
// holds for the other finders that only filter what `findAll` returned.
QCoro::Task<std::vector<LightScene>> RestLightSceneRepository::findAllScenes()
{
    auto finding = findAll();
    std::vector<LightScene> scenes = co_await finding;
    std::erase_if(scenes,
                  [](const LightScene &s) { return s.type() == LightSceneType::scenegroup; });
    co_return scenes;
}

QCoro::Task<std::vector<domain::SceneGroup>> RestLightSceneRepository::findAllSceneGroups()
{
    auto finding = findAll();
    const std::vector<LightScene> scenes = co_await finding;
    std::vector<domain::SceneGroup> groups;
    for (const LightScene &scene : scenes) {
        if (scene.type() == LightSceneType::scenegroup) {
            // `findAll` hands out plain `LightScene` values, so the scene group is built anew from
            // its attributes.
            groups.emplace_back(scene.iconTag(), scene.id(), scene.isDefault(), scene.name(),
                                scene.sceneIds());
        }
    }
    co_return groups;
}

// The filter looks at the flag alone, so default scene groups are returned along with default
// scenes.
QCoro::Task<std::vector<LightScene>> RestLightSceneRepository::findAllDefaultScenes()
{
    auto finding = findAll();
    std::vector<LightScene> scenes = co_await finding;
    std::erase_if(scenes, [](const LightScene &s) { return !s.isDefault(); });
    co_return scenes;
}

QCoro::Task<std::vector<LightScene>>
RestLightSceneRepository::findByGroupIds(core::OrderedSet<QString> groupIds)
{
    auto finding = findAll();
    std::vector<LightScene> scenes = co_await finding;
    std::erase_if(scenes, [&](const LightScene &scene) {
        // Held in a local so that `begin` and `end` surely belong to the same set. A scene without
        // groups matches nothing and is dropped, and an empty `groupIds` gives an empty result.
        const auto keys = scene.groupIds();
        return std::none_of(keys.begin(), keys.end(),
                            [&](const QString &id) { return groupIds.contains(id); });
    });
    co_return scenes;
}

QCoro::Task<std::optional<LightScene>> RestLightSceneRepository::findLastTriggeredScene()
{
    auto alive = m_lifetime.token();
    auto listing = m_with.scenes->getSceneList();
    const dto::SceneList list = co_await listing;
    alive.ensure();
    // The last scene's id comes from the list read above, while the scene itself comes from this
    // second, full read. If the id matches none of the converted scenes, the answer is empty.
    auto finding = findAll();
    const std::vector<LightScene> scenes = co_await finding;
    for (const LightScene &scene : scenes) {
        if (scene.id() == list.lastScene().id()) {
            co_return scene;
        }
    }
    co_return std::nullopt;
}

// Works in two passes: the first collects each group's data and notes which scenes name the group,
// the second builds the scenes from those notes. Requests are awaited one at a time, one per group
// and then one per scene, and the result keeps the order of `entries`.
QCoro::Task<std::vector<LightScene>> RestLightSceneRepository::convert(QList<dto::Scene> entries,
                                                                       QList<QString> defaultScenes)
{
    auto alive = m_lifetime.token();
    auto listing = m_with.groups->getGroupList();
    const dto::GroupList groupList = co_await listing;
    alive.ensure();
    auto finding = m_with.aggregatedGroups->findAll();
    const std::vector<GroupPtr> groups = co_await finding;
    alive.ensure();
    // What each group holds is read once, and a scene visits only the groups
    // that name it: its own scene memory or one of its modules'.
    std::vector<SceneMember> members;
    members.reserve(groups.size());
    std::unordered_map<QString, std::vector<std::size_t>> membersByScene;
    for (const GroupPtr &group : groups) {
        auto informing = m_with.groups->getGroupInformation(group->groupId());
        dto::GroupInformation information = co_await informing;
        alive.ensure();
        // The information is moved into the member, so the code below has to read
        // `member.information` and no longer the local variable.
        SceneMember member{group->groupId(),
                           std::move(information),
                           {group->motionSensorControlDto(), group->automaticLightControlDto(),
                            group->hclSequencersDtos()}};
        // A set, because the same scene can be named by the group and by several of its modules.
        // Without it the group's index would be stored repeatedly for one scene and its functions
        // worked out again each time.
        core::OrderedSet<QString> named;
        for (const auto &scene :
             member.information.scenes().value_or(QList<dto::GroupInformationScene>())) {
            named.insert(scene.id());
        }
        const auto nameAll = [&named](const QList<dto::TaskModuleScene> &scenes) {
            for (const dto::TaskModuleScene &scene : scenes) {
                named.insert(scene.id());
            }
        };
        if (member.modules.motionSensorControl) {
            nameAll(member.modules.motionSensorControl->scenes());
        }
        if (member.modules.automaticLightControl) {
            nameAll(member.modules.automaticLightControl->scenes());
        }
        if (!member.modules.hclSequencers.empty()) {
            nameAll(member.modules.hclSequencers.front().scenes());
        }
        // Has to run before the member is appended, while `members.size()` is still the index it
        // will get: for the first group the size is 0 and it lands at `members[0]`.
        for (const QString &sceneId : named) {
            membersByScene[sceneId].push_back(members.size());
        }
        members.push_back(std::move(member));
    }
    const GroupEntries entryById = entriesOf(groupList);
    // Stands in for the index list of a scene that no group names, so the loop below runs zero
    // times and the scene ends up without scenarios.
    const std::vector<std::size_t> none;
    std::vector<LightScene> scenes;
    for (const dto::Scene &entry : std::as_const(entries)) {
        auto reading = m_with.scenes->getSceneDetails(entry.id());
        const dto::Scene details = co_await reading;
        alive.ensure();
        LightScene::Scenarios scenarios;
        const auto named = membersByScene.find(entry.id());
        for (const std::size_t index : named == membersByScene.end() ? none : named->second) {
            const SceneMember &member = members[index];
            const LightFunctions functions =
                LightSceneConverter::functionsOf(entry.id(), member.information, member.modules);
            // A group that names the scene but yields no functions gets no scenario. This matters
            // elsewhere too, since `scenarios().contains` decides whether a group counts as part
            // of a scene.
            if (functions.empty()) {
                continue;
            }
            // Needs the group's entry from the group list and throws when there is none, so a
            // group known only to the aggregated mapping makes the read fail once it has functions
            // in a scene.
            scenarios.set(member.groupId, LightSceneConverter::filterByGroup(
                                              functions, entryOf(entryById, member.groupId)));
        }
        // The icon is taken from the separately requested details, whereas type, name and
        // sub-scenes come from the list entry.
        const QString iconTag = LightSceneConverter::iconTagOf(details);
        const LightSceneType type = LightSceneConverter::typeOf(entry);
        const bool isDefault = defaultScenes.contains(entry.id());
        // The stored name is trimmed but not validated, so an existing name is accepted as the
        // gateway has it: " Hall " becomes "Hall".
        const domain::Name name = domain::Name::withoutValidation(entry.name().trimmed());
        // Either sign is enough: sub-scenes without the type, or the type without sub-scenes, as
        // in a group that is still empty. The scenarios collected above are not passed on to a
        // scene group.
        if (!entry.subScenes().isEmpty() || type == LightSceneType::scenegroup) {
            scenes.push_back(domain::SceneGroup(iconTag, entry.id(), isDefault, name,
                                                core::OrderedSet<QString>(entry.subScenes())));
        } else {
            scenes.emplace_back(iconTag, entry.id(), name, scenarios, isDefault, type);
        }
    }
    co_return scenes;
}

// Sends just the name and the tags. The id is assigned by the gateway, so the scene has to be
// created before it can be tagged, and the returned scene carries the new id and no scenarios.
QCoro::Task<LightScene> RestLightSceneRepository::create(LightScene scene)
{
    auto alive = m_lifetime.token();
    auto listing = m_with.scenes->getSceneList();
    const dto::SceneList list = co_await listing;
    alive.ensure();
    auto creating = m_with.scenes->createScene(scene.name().text());
    const QString id = co_await creating;
    alive.ensure();
    core::OrderedSet<dto::Tag> tags{LightSceneConverter::sceneTag(u"icon"_s, scene.iconTag())};
    if (scene.type() == LightSceneType::scenegroup) {
        tags.insert(LightSceneConverter::sceneTag(u"type"_s, u"scenegroup"_s));
    }
    auto tagging = m_with.scenes->setSceneTags(id, tags);
    co_await tagging;
    co_return LightScene(scene.iconTag(), id, scene.name(), {}, list.defaultScenes().contains(id));
}

// Not a coroutine: it passes on the API's own task and uses no member afterwards, so it needs no
// lifetime token.
QCoro::Task<> RestLightSceneRepository::delete_(QString id)
{
    return m_with.scenes->deleteScene(std::move(id));
}

QCoro::Task<LightScene> RestLightSceneRepository::applyChangedAttributes(LightScene current,
                                                                         LightScene wanted)
{
    auto alive = m_lifetime.token();
    const QString id = current.id();
    if (current.iconTag() != wanted.iconTag()) {
        auto writing = writeIcon(id, wanted.iconTag());
        co_await writing;
        alive.ensure();
    }
    if (current.name() != wanted.name()) {
        auto renaming = m_with.scenes->renameScene(id, wanted.name().text());
        co_await renaming;
        alive.ensure();
    }
    // Membership comes before the scenarios for two reasons. A joined group has the scene by the
    // time its memory is written, and a left group has lost it by the time `writeScenarios` checks
    // whether that group is still in any scene.
    auto joining = writeGroupMembership(current, wanted);
    co_await joining;
    alive.ensure();
    auto scenarios = writeScenarios(current, wanted);
    co_await scenarios;
    alive.ensure();
    if (current.isDefault() != wanted.isDefault()) {
        auto flagging = writeDefaultFlag(id, wanted.isDefault());
        co_await flagging;
        alive.ensure();
    }
    if (current.type() == LightSceneType::scenegroup
        && wanted.type() == LightSceneType::scenegroup) {
        // Sub-scenes are replaced as a whole, not compared: going from {a, b} to {b, c} first
        // clears the list and then adds b and c. With no wanted sub-scenes the list just stays
        // cleared.
        auto clearing = m_with.scenes->deleteSubScenesFromSceneGroup(id);
        co_await clearing;
        alive.ensure();
        if (!wanted.sceneIds().isEmpty()) {
            auto adding = m_with.scenes->addSubScenesToSceneGroup(id, wanted.sceneIds());
            co_await adding;
        }
    }
    co_return wanted;
}

QCoro::Task<> RestLightSceneRepository::writeIcon(QString sceneId, QString iconTag)
{
    auto alive = m_lifetime.token();
    auto reading = m_with.scenes->getSceneDetails(sceneId);
    const dto::Scene details = co_await reading;
    alive.ensure();
    // Starts from the stored tags and replaces only the `icon` entry, because the complete set is
    // sent. Sending the icon alone would leave out others, such as the `type` tag set by `create`.
    dto::TagMap tags = details.tags();
    tags.set(u"icon"_s, LightSceneConverter::sceneTag(u"icon"_s, iconTag));
    auto tagging = m_with.scenes->setSceneTags(sceneId, core::OrderedSet<dto::Tag>(tags.values()));
    co_await tagging;
}

// Handles only the groups that differ: with current {a, b} and wanted {b, c}, the scene leaves a,
// joins c, and b is skipped. Functions of the joined groups are left to `writeScenarios`.
QCoro::Task<> RestLightSceneRepository::writeGroupMembership(LightScene current, LightScene wanted)
{
    auto alive = m_lifetime.token();
    const QString sceneId = current.id();
    const core::OrderedSet<QString> wantedGroups = wanted.groupIds();
    const core::OrderedSet<QString> currentGroups = current.groupIds();
    for (const QString &groupId : currentGroups) {
        if (wantedGroups.contains(groupId)) {
            continue;
        }
        auto leaving = m_with.groups->removeScene(groupId, sceneId);
        co_await leaving;
        alive.ensure();
        auto finding = m_with.aggregatedGroups->findByGroupId(groupId);
        const GroupPtr group = co_await finding;
        alive.ensure();
        // Leaving a group also means leaving its modules, which keep scene lists of their own. An
        // id may be absent when the group lacks that module, and `removeSceneFromModule` then does
        // nothing.
        const std::vector<std::optional<QString>> modules{
            group->lightSensorTaskModuleId(), group->motionSensorTaskModuleId(), firstHcl(*group)};
        for (const std::optional<QString> &module : modules) {
            auto removing = removeSceneFromModule(module, sceneId);
            co_await removing;
            alive.ensure();
        }
    }
    for (const QString &groupId : wantedGroups) {
        if (currentGroups.contains(groupId)) {
            continue;
        }
        auto joining = m_with.groups->addScene(groupId, sceneId);
        co_await joining;
        alive.ensure();
    }
}

// Compares functions by type within each wanted group. With types A and B now, and an altered B
// plus C wanted, `removed` is [A] and `changed` is [B, C]; an unaltered B would appear in neither
// list.
QCoro::Task<> RestLightSceneRepository::writeScenarios(LightScene current, LightScene wanted)
{
    auto alive = m_lifetime.token();
    const QString sceneId = current.id();
    auto finding = m_with.aggregatedGroups->findByGroupIds(wanted.groupIds());
    const std::vector<GroupPtr> groups = co_await finding;
    alive.ensure();
    for (const GroupPtr &group : groups) {
        const QString &groupId = group->groupId();
        const FunctionIndex currentFunctions = indexByType(current.functions(groupId));
        const FunctionIndex wantedFunctions = indexByType(wanted.functions(groupId));
        LightFunctions removed;
        for (const auto &[type, function] : currentFunctions) {
            if (!wantedFunctions.contains(type)) {
                removed.push_back(function);
            }
        }
        LightFunctions changed;
        for (const auto &[type, function] : wantedFunctions) {
            const LightFunctionPtr *was = currentFunctions.find(type);
            // `was` points to a stored function pointer, hence the double dereference: the
            // functions are compared by value. Comparing the pointers would report equal functions
            // in separate objects as changed.
            if (!was || !(**was == *function)) {
                changed.push_back(function);
            }
        }
        auto completing = group->addHclIfNecessary();
        co_await completing;
        alive.ensure();
        // Removal has to come first. When a fixed function replaces an automatic one, this step
        // takes the scene out of the module and the next one lists it again with an inactive
        // memory; in reverse order the fresh memory would be removed.
        auto removing = applyRemovedFunctions(sceneId, group, removed, wantedFunctions.values());
        co_await removing;
        alive.ensure();
        auto adding =
            applyAddedAndUpdatedFunctions(sceneId, group, changed, wantedFunctions.values());
        co_await adding;
        alive.ensure();
    }
    // Left with the groups the scene has quit: current {a, b} and wanted {b, c} give {a}. The loop
    // above did not visit them, as it covers wanted groups only.
    core::OrderedSet<QString> left = current.groupIds();
    for (const QString &groupId : wanted.groupIds()) {
        left.remove(groupId);
    }
    auto cleaning = removeHclOfGroupsWithoutScenes(left);
    co_await cleaning;
}

QCoro::Task<>
RestLightSceneRepository::removeHclOfGroupsWithoutScenes(core::OrderedSet<QString> groupIds)
{
    auto alive = m_lifetime.token();
    for (const QString &groupId : std::as_const(groupIds)) {
        // Read anew for each group, so the check sees the state after the membership writes and
        // after the previous group's sequencer was removed.
        auto finding = findAll();
        const std::vector<LightScene> scenes = co_await finding;
        alive.ensure();
        // Looks at scenarios, so a group whose remaining scenes give it no functions counts as
        // unused and loses its HCL as well.
        const bool inAScene = std::any_of(scenes.begin(), scenes.end(), [&](const LightScene &s) {
            return s.scenarios().contains(groupId);
        });
        if (inAScene) {
            continue;
        }
        auto looking = m_with.aggregatedGroups->findByGroupId(groupId);
        const GroupPtr group = co_await looking;
        alive.ensure();
        auto removing = group->removeHcl();
        co_await removing;
        alive.ensure();
    }
}

QCoro::Task<> RestLightSceneRepository::applyRemovedFunctions(QString sceneId, GroupPtr group,
                                                              LightFunctions removed,
                                                              LightFunctions wanted)
{
    auto alive = m_lifetime.token();
    // The group's memory is built from all wanted functions, so the removed ones are simply absent
    // from what is sent. The step applies when a group function is still wanted beside the removed
    // one.
    if (anyGroupFunction(wanted) && anyGroupFunction(removed)) {
        auto writing = writeGroupSceneMemory(group->groupId(), sceneId, wanted);
        co_await writing;
        alive.ensure();
    }
    // Each automatic function lives in a module of its own, so removing it means taking the scene
    // off that module's list. The three checks are independent, and several can apply in one call.
    if (find<domain::AutomaticBrightness>(removed)) {
        auto removing = removeSceneFromModule(group->lightSensorTaskModuleId(), sceneId);
        co_await removing;
        alive.ensure();
    }
    if (find<domain::PresenceDetection>(removed)) {
        auto removing = removeSceneFromModule(group->motionSensorTaskModuleId(), sceneId);
        co_await removing;
        alive.ensure();
    }
    if (find<domain::AutomaticColorTemperature>(removed)) {
        auto removing = removeSceneFromModule(firstHcl(*group), sceneId);
        co_await removing;
    }
}

// `changed` decides what is written, while `wanted` supplies the full context: the group memory is
// built from every wanted function, and a fixed value is recognised there even if it did not
// change itself.
QCoro::Task<> RestLightSceneRepository::applyAddedAndUpdatedFunctions(QString sceneId,
                                                                      GroupPtr group,
                                                                      LightFunctions changed,
                                                                      LightFunctions wanted)
{
    auto alive = m_lifetime.token();
    if (anyGroupFunction(changed)) {
        auto writing = writeGroupSceneMemory(group->groupId(), sceneId, wanted);
        co_await writing;
        alive.ensure();
    }
    if (const auto *brightness = find<domain::AutomaticBrightness>(changed)) {
        // Without a light sensor module there is nowhere to store the memory, and the function is
        // passed over. The presence branch below treats a missing motion sensor module the same
        // way.
        if (const auto module = group->lightSensorTaskModuleId()) {
            auto writing = writeModuleSceneMemory(
                *module, sceneId,
                LightSceneConverter::automaticLightControlSceneMemory(*brightness));
            co_await writing;
            alive.ensure();
        }
    } else if (find<domain::FixedBrightness>(wanted)) {
        // A fixed brightness must not compete with the light sensor, so the module's memory for
        // this scene is switched off. An unchanged scene costs no request, since the call returns
        // early when the memory is already inactive.
        auto deactivating =
            setModuleSceneMemoryActive(group->lightSensorTaskModuleId(), sceneId, false);
        co_await deactivating;
        alive.ensure();
    }
    if (const auto *presence = find<domain::PresenceDetection>(changed)) {
        if (const auto module = group->motionSensorTaskModuleId()) {
            auto writing = writeModuleSceneMemory(
                *module, sceneId, LightSceneConverter::motionSensorControlSceneMemory(*presence));
            co_await writing;
            alive.ensure();
        }
    }
    if (find<domain::AutomaticColorTemperature>(changed)) {
        auto completing = group->addHclIfNecessary(true);
        co_await completing;
        alive.ensure();
        // The sequencer id is read only after `addHclIfNecessary` has finished, so that a
        // sequencer added by that call is found. An id taken earlier could still be empty, and the
        // activation would then do nothing.
        auto activating = setModuleSceneMemoryActive(firstHcl(*group), sceneId, true);
        co_await activating;
    } else if (find<domain::FixedColorTemperature>(wanted)) {
        auto deactivating = setModuleSceneMemoryActive(firstHcl(*group), sceneId, false);
        co_await deactivating;
    }
}

QCoro::Task<> RestLightSceneRepository::writeGroupSceneMemory(QString groupId, QString sceneId,
                                                              LightFunctions wanted)
{
    return m_with.groups->putSceneMemory(std::move(groupId), std::move(sceneId),
                                         LightSceneConverter::groupSceneMemory(wanted));
}

QCoro::Task<> RestLightSceneRepository::writeModuleSceneMemory(QString moduleId, QString sceneId,
                                                               dto::Json memory)
{
    auto alive = m_lifetime.token();
    const auto scenes = storedScenes(moduleId);
    // A module that is not stored is treated like one that lacks the scene, so the scene is added.
    // `setModuleSceneMemoryActive` differs here and gives up on an unknown module.
    if (!scenes || !lists(*scenes, sceneId)) {
        auto adding = m_with.taskModules->addScene(moduleId, sceneId);
        co_await adding;
        alive.ensure();
    }
    auto writing = putModuleSceneMemory(moduleId, sceneId, std::move(memory));
    co_await writing;
}

QCoro::Task<> RestLightSceneRepository::setModuleSceneMemoryActive(std::optional<QString> moduleId,
                                                                   QString sceneId, bool active)
{
    auto alive = m_lifetime.token();
    // A missing id and a module that is not stored both end up as an empty optional, so one check
    // covers both.
    const auto scenes = moduleId ? storedScenes(*moduleId) : std::nullopt;
    if (!scenes) {
        co_return;
    }
    const auto scene =
        std::find_if(scenes->begin(), scenes->end(),
                     [&](const dto::TaskModuleScene &s) { return s.id() == sceneId; });
    // A scene that was just added always gets its memory written below. The comparison of flags
    // applies only to a scene the module listed already, and `scene` must not be dereferenced in
    // this branch.
    if (scene == scenes->end()) {
        auto adding = m_with.taskModules->addScene(*moduleId, sceneId);
        co_await adding;
        alive.ensure();
    } else if (scene->sceneMemory().active() == active) {
        co_return;
    }
    auto writing = putModuleSceneMemory(*moduleId, sceneId, Json{{"active", active}});
    co_await writing;
}

QCoro::Task<> RestLightSceneRepository::removeSceneFromModule(std::optional<QString> moduleId,
                                                              QString sceneId)
{
    const auto scenes = moduleId ? storedScenes(*moduleId) : std::nullopt;
    // Checking the stored list first avoids a removal request for a scene the module does not
    // have, so callers may pass any module id without testing it.
    if (scenes && lists(*scenes, sceneId)) {
        auto removing = m_with.taskModules->removeScene(*moduleId, sceneId);
        co_await removing;
    }
}

QCoro::Task<> RestLightSceneRepository::putModuleSceneMemory(QString moduleId, QString sceneId,
                                                             dto::Json memory)
{
    // Wraps the memory in the shape the update takes. For scene "s1" and an inactive memory the
    // body is {"scene": {"id": "s1", "sceneMemory": {"active": false}}}. The id is converted
    // because the JSON library stores strings as UTF-8 `std::string`.
    Json scene = Json::object();
    scene["id"] = sceneId.toStdString();
    scene["sceneMemory"] = std::move(memory);
    auto writing = m_with.taskModules->updateRaw(moduleId, Json{{"scene", std::move(scene)}});
    co_await writing;
}

// Keeps two cases apart that callers treat differently: an empty optional means the module is not
// stored, an empty list means it is stored but has no scenes.
std::optional<QList<dto::TaskModuleScene>>
RestLightSceneRepository::storedScenes(const QString &moduleId) const
{
    const std::optional<dto::TaskModule> module = m_with.taskModules->get(moduleId);
    if (!module) {
        return std::nullopt;
    }
    return scenesOf(*module);
}

QCoro::Task<> RestLightSceneRepository::writeDefaultFlag(QString sceneId, bool isDefault)
{
    auto alive = m_lifetime.token();
    auto finding = findAll();
    const std::vector<LightScene> scenes = co_await finding;
    alive.ensure();
    // The default scenes are sent as one complete set, so the current ones are collected first.
    // With defaults {a, b}, setting c sends {a, b, c} and clearing b sends {a}. Ids without an
    // existing scene drop out, as the set is built from the scenes read.
    core::OrderedSet<QString> defaults;
    for (const LightScene &scene : scenes) {
        if (scene.isDefault()) {
            defaults.insert(scene.id());
        }
    }
    if (isDefault) {
        defaults.insert(sceneId);
    } else {
        defaults.remove(sceneId);
    }
    auto writing = m_with.scenes->setDefaultScenes(defaults);
    co_await writing;
}

QCoro::Task<> RestLightSceneRepository::fillTaskmoduleWithInactiveSceneMemories(
    std::vector<dto::TaskModule> modules)
{
    auto alive = m_lifetime.token();
    auto finding = findAll();
    const std::vector<LightScene> scenes = co_await finding;
    alive.ensure();
    for (const dto::TaskModule &module : modules) {
        const QList<dto::Output> outputs = module.outputs().value_or(QList<dto::Output>());
        if (outputs.isEmpty()) {
            continue;
        }
        // The module is assigned to a group by its first output alone; a module without outputs
        // belongs to no group and was skipped above.
        const QString groupId = outputs.first().id();
        // For these two kinds, scenes already listed are left alone, so that an active memory is
        // not overwritten with an inactive one.
        const bool subtractListed =
            module.as<dto::AutomaticLightControl>() || module.as<dto::MotionSensorControl>();
        const QList<dto::TaskModuleScene> listed = scenesOf(module);
        for (const LightScene &scene : scenes) {
            if (!scene.scenarios().contains(groupId)
                || (subtractListed && lists(listed, scene.id()))) {
                continue;
            }
            // The scene is added before its memory is written, the same order as in
            // `writeModuleSceneMemory`. The scenes were read once at the start, so the additions
            // made here do not affect which scenes are visited.
            auto adding = m_with.taskModules->addScene(module.id(), scene.id());
            co_await adding;
            alive.ensure();
            auto writing = putModuleSceneMemory(module.id(), scene.id(), Json{{"active", false}});
            co_await writing;
            alive.ensure();
        }
    }
}

} // namespace orbilume::infrastructure
