/*
 * Manages the pair of scenes that switch an owning module on and off. Creating them runs in steps:
 * both scenes, their tags, their place in the module, and last their memories. The later
 * operations find the pair again by the "type" tag, which is read from the scene API, and so leave
 * the module's other scenes alone. Each request waits for the one before it, with a lifetime check
 * before the next.
 */
#include "start_stop_scenes.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// The trailing space is part of the prefix, so the owner's name is appended directly.
const QString kStart = u"Start "_s;
const QString kStop = u"Stop "_s;

dto::Tag tag(const QString &key, const QString &value)
{
    return dto::Tag({.key = key, .value = value, .separator = u"="_s});
}

} // namespace

StartStopScenes::StartStopScenes(std::shared_ptr<TaskModuleRestApi> taskModules,
                                 std::shared_ptr<ISceneRestApi> scenes, QString kind, QString icon,
                                 MemoryOf memoryOf)
    : m_taskModules(std::move(taskModules))
    , m_scenes(std::move(scenes))
    , m_kind(std::move(kind))
    , m_icon(std::move(icon))
    , m_memoryOf(memoryOf)
{}

QCoro::Task<> StartStopScenes::create(QString moduleId, QString ownerName)
{
    auto alive = m_lifetime.token();
    auto creatingStart = m_scenes->createScene(kStart + ownerName);
    const QString startId = co_await creatingStart;
    alive.ensure();
    auto creatingStop = m_scenes->createScene(kStop + ownerName);
    const QString stopId = co_await creatingStop;
    alive.ensure();
    for (const QString &sceneId : {startId, stopId}) {
        auto tagging =
            m_scenes->setSceneTags(sceneId, {tag(u"type"_s, m_kind), tag(u"icon"_s, m_icon)});
        co_await tagging;
        alive.ensure();
    }
    for (const QString &sceneId : {startId, stopId}) {
        auto adding = m_taskModules->addScene(moduleId, sceneId);
        co_await adding;
        alive.ensure();
    }
    // This is what tells the two apart for the module: recalling the start scene makes it active,
    // the stop scene inactive. rename relies on the same flag.
    for (const auto &[sceneId, active] : {std::pair{startId, true}, std::pair{stopId, false}}) {
        auto writing = m_taskModules->putSceneMemory(moduleId, sceneId, m_memoryOf(active));
        co_await writing;
        alive.ensure();
    }
}

QCoro::Task<core::OrderedSet<QString>>
StartStopScenes::sceneIds(QList<dto::TaskModuleScene> moduleScenes)
{
    auto alive = m_lifetime.token();
    core::OrderedSet<QString> ids;
    for (const dto::TaskModuleScene &scene : std::as_const(moduleScenes)) {
        // The module's scene list is not enough to decide, as the tags belong to the scene itself.
        // This costs one request per scene: five scenes, five requests.
        auto reading = m_scenes->getSceneDetails(scene.id());
        const dto::Scene details = co_await reading;
        alive.ensure();
        // Kept in a local because `type` points to a tag found in it.
        const dto::TagMap tags = details.tags();
        const dto::Tag *type = tags.find(u"type"_s);
        if (type && type->value() == m_kind) {
            ids.insert(scene.id());
        }
    }
    co_return ids;
}

QCoro::Task<> StartStopScenes::rename(QList<dto::TaskModuleScene> moduleScenes, QString ownerName)
{
    auto alive = m_lifetime.token();
    auto finding = sceneIds(moduleScenes);
    const core::OrderedSet<QString> own = co_await finding;
    alive.ensure();
    for (const dto::TaskModuleScene &scene : std::as_const(moduleScenes)) {
        if (!own.contains(scene.id())) {
            continue;
        }
        // The prefix follows the memory, not the scene's present name. For an owner named
        // "Evening", the scene with the active memory becomes "Start Evening" whatever it was
        // called before.
        const QString prefix = scene.sceneMemory().active() ? kStart : kStop;
        auto renaming = m_scenes->renameScene(scene.id(), prefix + ownerName);
        co_await renaming;
        alive.ensure();
    }
}

QCoro::Task<> StartStopScenes::deleteAll(QList<dto::TaskModuleScene> moduleScenes)
{
    auto alive = m_lifetime.token();
    auto finding = sceneIds(std::move(moduleScenes));
    // The ids are complete before the first delete, so no scene is looked up after it is gone.
    const core::OrderedSet<QString> own = co_await finding;
    alive.ensure();
    for (const QString &sceneId : own) {
        auto deleting = m_scenes->deleteScene(sceneId);
        co_await deleting;
        alive.ensure();
    }
}

// Works on the module alone, without requests. The list holds all scenes of the module, not just
// the own ones; sceneIds does the filtering.
QList<dto::TaskModuleScene> StartStopScenes::scenesOf(const dto::TaskModule &module)
{
    if (const auto *sequencer = module.as<dto::SceneSequencer>()) {
        return sequencer->scenes();
    }
    if (const auto *threshold = module.as<dto::ThresholdControl>()) {
        return threshold->scenes();
    }
    return {};
}

} // namespace orbilume::infrastructure
