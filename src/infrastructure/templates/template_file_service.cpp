/*
 * Turns the content of the session's repositories into one JSON text and builds new objects from
 * such a text. Export copies each kind into template objects, first the kinds the repositories
 * hold, then scenes and scene groups, which are awaited. Import reads and converts the whole file,
 * then hands it to create(), which works in dependency order: buildings, groups, scenes, scene
 * groups, schedules, threshold switches. Two maps from template id to new object, one for groups
 * and one for scenes and scene groups together, carry the links from each step to the later ones.
 */
#include "template_file_service.h"

#include "template_dto.h"

#include "domain/building_structure/building_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/scene_configuration/update_announcer.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/files/file_handler.h"

#include <nlohmann/json.hpp>

namespace orbilume::infrastructure {

using namespace domain;

namespace {

using SceneMap = core::OrderedMap<QString, LightScene>;

// Flattens a scene into its template form. A group with an empty function list keeps its entry,
// and no function pointer may be null, since each is dereferenced.
SceneTemplateDto sceneTemplate(const LightScene &scene)
{
    SceneTemplateDto::Scenarios scenarios;
    for (const auto &[groupId, functions] : scene.scenarios()) {
        QList<LightFunctionTemplateDto> templates;
        for (const LightFunctionPtr &function : functions) {
            templates.append(LightFunctionTemplateDto::fromLightFunction(*function));
        }
        scenarios.set(groupId, templates);
    }
    return SceneTemplateDto({.id = scene.id(),
                             .name = scene.name().text(),
                             .isDefault = scene.isDefault(),
                             .iconTag = scene.iconTag(),
                             .scenarios = scenarios});
}

/// The new objects' ids for the template ids found in `scenes`.
template<typename Ids>
QStringList mapped(const Ids &templateIds, const SceneMap &scenes)
{
    // Ids missing from the map are skipped, while order and repeats are kept: t1, t9, t2 with t9
    // unknown gives the new ids of t1 and t2. The result can be shorter than the input, down to
    // empty.
    QStringList ids;
    for (const QString &templateId : templateIds) {
        if (const std::optional<LightScene> scene = scenes.value(templateId)) {
            ids.append(scene->id());
        }
    }
    return ids;
}

} // namespace

TemplateFileService::TemplateFileService(std::shared_ptr<FileHandler> files,
                                         Repositories repositories,
                                         std::shared_ptr<UpdateAnnouncer> announcer,
                                         core::Clock &clock)
    : m_files(std::move(files))
    , m_repositories(std::move(repositories))
    , m_announcer(std::move(announcer))
    , m_clock(clock)
{}

QCoro::Task<QString> TemplateFileService::export_()
{
    // The repositories, not the service, are what the reads below need.
    const Repositories repositories = m_repositories;
    // The clock is a member of the service, so it is read here, before the first co_await; the
    // time stamp marks the start of the export, not its end.
    const TemplateMetaDataDto metaData(
        {.version = TemplateMetaDataDto::currentVersion(),
         .timeStamp = TemplateMetaDataDto::timeStampOf(m_clock.now().toLocalTime())});

    QList<StructureTemplateDto> structures;
    for (const Building &building : repositories.buildings->values()) {
        structures.append(StructureTemplateDto::create(building));
    }
    QList<GroupTemplateDto> groups;
    for (const Group &group : repositories.groups->state()) {
        // The id goes along because the scenarios of the exported scenes name their groups by it.
        groups.append(GroupTemplateDto(
            {.name = group.name().text(), .color = group.color(), .id = group.id()}));
    }
    QList<ScheduleTemplateDto> schedules;
    for (const Schedule &schedule : repositories.schedules->values()) {
        schedules.append(ScheduleTemplateDto::fromSchedule(schedule));
    }
    QList<ThresholdSwitchTemplateDto> thresholdSwitches;
    for (const ThresholdSwitch &thresholdSwitch : repositories.thresholdSwitches->state()) {
        thresholdSwitches.append(ThresholdSwitchTemplateDto({
            .name = thresholdSwitch.name().text(),
            .hysteresis = thresholdSwitch.hysteresis(),
            .setLevel = thresholdSwitch.setLevel(),
            .switchOffSceneIds = thresholdSwitch.switchOffSceneIds(),
            .switchOnSceneIds = thresholdSwitch.switchOnSceneIds(),
        }));
    }

    auto readingScenes = repositories.scenes->findAllScenes();
    const std::vector<LightScene> allScenes = co_await readingScenes;
    QList<SceneTemplateDto> scenes;
    for (const LightScene &scene : allScenes) {
        // Schedules and threshold switches own their start and stop scenes;
        // scene groups have a list of their own.
        if (scene.type() == LightSceneType::regular) {
            scenes.append(sceneTemplate(scene));
        }
    }
    auto readingSceneGroups = repositories.scenes->findAllSceneGroups();
    const std::vector<SceneGroup> allSceneGroups = co_await readingSceneGroups;
    QList<SceneGroupTemplateDto> sceneGroups;
    for (const SceneGroup &sceneGroup : allSceneGroups) {
        sceneGroups.append(SceneGroupTemplateDto({
            .id = sceneGroup.id(),
            .name = sceneGroup.name().text(),
            .isDefault = sceneGroup.isDefault(),
            .iconTag = sceneGroup.iconTag(),
            .subScenes = QList<QString>(sceneGroup.sceneIds().begin(), sceneGroup.sceneIds().end()),
        }));
    }

    const TemplateDto document({.metaData = metaData,
                                .structures = structures,
                                .groups = groups,
                                .scenes = scenes,
                                .sceneGroups = sceneGroups,
                                .schedules = schedules,
                                .thresholdSwitches = thresholdSwitches});
    co_return QString::fromUtf8(document.toFileText());
}

QString TemplateFileService::findName(const QString &name, const std::vector<Building> &buildings)
{
    const auto taken = [&buildings](const QString &candidate) {
        return std::any_of(buildings.begin(), buildings.end(), [&candidate](const Building &b) {
            return b.name().text() == candidate;
        });
    };
    if (!taken(name)) {
        return name;
    }
    // With n buildings, one of them holds the name itself, so at most n - 1 of the n candidates
    // can be taken and the loop finds a free one. Given "Home" and "Home Copy 0", i = 0 is taken
    // and i = 1 returns "Home Copy 1".
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        QString candidate = name + QStringLiteral(" Copy ") + QString::number(i);
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return name;
}

QCoro::Task<bool> TemplateFileService::import_(QString path)
{
    try {
        // The file is read and converted as a whole before the first object is created, so a
        // failure here leaves the repositories as they were.
        const TemplateDto document = m_files->readData(path, &TemplateDto::fromJson);
        auto creating = create(document, m_repositories, m_announcer);
        co_await creating;
    } catch (...) {
        // Whatever failed (the file, a name, the gateway), what was created stays.
        co_return false;
    }
    co_return true;
}

// Static and with arguments taken by value, so the coroutine keeps its own document and shared
// pointers across each suspension and needs no member of the service. An exception thrown in here
// surfaces at the co_await in import_() and becomes false there.
QCoro::Task<> TemplateFileService::create(TemplateDto document, Repositories repositories,
                                          std::shared_ptr<UpdateAnnouncer> announcer)
{
    // Buildings: each under a name no building has, those of this import included.
    for (const StructureTemplateDto &structure : document.structures()) {
        // The list is fetched anew for each structure: without an existing "Home", two structures
        // of that name become "Home" and "Home Copy 0".
        const QString name = findName(structure.name(), repositories.buildings->values());
        const Building entity = structure.toEntity();
        const Building named(entity.id(), entity.number(), Name::withoutValidation(name),
                             entity.author(), entity.description(), entity.floors());
        auto creating = repositories.buildings->create(named);
        co_await creating;
    }

    // Keyed by the id in the file, with the object the repository returned as value, so that
    // scenarios can be moved onto the new group ids.
    core::OrderedMap<QString, Group> groups;
    core::OrderedSet<Group> createdGroups;
    for (const GroupTemplateDto &group : document.groups()) {
        auto creating = repositories.groups->create(Group::createNew(group.name(), group.color()));
        const Group created = co_await creating;
        groups.set(group.id(), created);
        createdGroups.insert(created);
    }
    // Announced once after the loop instead of per group, and also when the file has no groups.
    announcer->groupsUpdated(createdGroups);

    SceneMap scenes;
    core::OrderedSet<LightScene> createdScenes;
    // Each scene takes two steps: create() yields the new id, then update() writes the scenarios
    // under it.
    for (const SceneTemplateDto &scene : document.scenes()) {
        auto creating =
            repositories.scenes->create(LightScene::createNew(scene.iconTag(), scene.name()));
        const LightScene created = co_await creating;
        LightScene::Scenarios scenarios;
        for (const auto &[templateGroupId, functions] : scene.scenarios()) {
            const std::optional<Group> group = groups.value(templateGroupId);
            // A scenario whose group is not in the file has no new group to go to and is left out;
            // the rest of the scene is still created.
            if (!group) {
                continue;
            }
            LightFunctions converted;
            for (const LightFunctionTemplateDto &function : functions) {
                converted.push_back(function.lightFunctionFromTemplate());
            }
            scenarios.set(group->id(), converted);
        }
        const LightScene withScenarios(created.iconTag(), created.id(), created.name(), scenarios,
                                       created.isDefault(), created.type());
        scenes.set(scene.id(), withScenarios);
        auto writing = repositories.scenes->update(withScenarios);
        const LightScene written = co_await writing;
        createdScenes.insert(written);
    }
    announcer->scenesUpdated(createdScenes);

    core::OrderedSet<LightScene> createdSceneGroups;
    for (const SceneGroupTemplateDto &sceneGroup : document.sceneGroups()) {
        // Scene groups created earlier in this loop are found too.
        const QStringList subScenes = mapped(sceneGroup.subScenes(), scenes);
        // Created without members first, as the new id is known only afterwards; `kept` then adds
        // the members and the default flag from the file.
        auto creating = repositories.scenes->create(SceneGroup::createNew(
            sceneGroup.iconTag(), Name::withoutValidation(sceneGroup.name()), {}));
        const LightScene created = co_await creating;
        const SceneGroup kept(created.iconTag(), created.id(), sceneGroup.isDefault(),
                              created.name(), core::OrderedSet<QString>(subScenes));
        auto writing = repositories.scenes->update(kept);
        const LightScene written = co_await writing;
        // Scenes and scene groups share this map, so the schedules and threshold switches below
        // can refer to either. As the entry is made last, a reference to a scene group further
        // down the file finds no entry yet and is dropped.
        scenes.set(sceneGroup.id(), written);
        createdSceneGroups.insert(written);
    }
    announcer->scenesUpdated(createdSceneGroups);

    for (const ScheduleTemplateDto &schedule : document.schedules()) {
        auto creating = repositories.schedules->createByName(schedule.name());
        const Schedule created = co_await creating;
        core::OrderedSet<ScheduleEntry> entries;
        for (const ScheduleEntryTemplateDto &entry : schedule.entries()) {
            // An entry that yields no value is left out, and the schedule is still written with
            // the remaining entries, possibly none.
            if (std::optional<ScheduleEntry> converted = entry.convertToScheduleEntry(scenes)) {
                entries.insert(*converted);
            }
        }
        auto writing = repositories.schedules->update(
            Schedule(created.name(), created.id(), schedule.active(), entries));
        co_await writing;
    }

    for (const ThresholdSwitchTemplateDto &thresholdSwitch : document.thresholdSwitches()) {
        auto creating = repositories.thresholdSwitches->createByName(thresholdSwitch.name());
        const ThresholdSwitch created = co_await creating;
        // The template holds no active flag, so the one the new switch was created with is kept.
        // Scene ids without a new scene vanish from both lists.
        auto writing = repositories.thresholdSwitches->update(ThresholdSwitch(
            created.name(), created.id(), thresholdSwitch.hysteresis(), thresholdSwitch.setLevel(),
            mapped(thresholdSwitch.switchOffSceneIds(), scenes),
            mapped(thresholdSwitch.switchOnSceneIds(), scenes), created.active()));
        co_await writing;
    }
}

} // namespace orbilume::infrastructure
