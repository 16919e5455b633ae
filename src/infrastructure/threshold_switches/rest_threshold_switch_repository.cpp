/*
 * Presents task modules of the threshold-control kind as domain ThresholdSwitch objects and writes
 * changes back to them. fromTaskModule() is the one conversion; storedModule() guards it by
 * throwing for an unknown id or another kind, so createByName() and applyChangedAttributes() may
 * dereference its result. Creating, changing and deleting work on m_taskModules and m_ownScenes
 * first and call add() or remove() last, so a failure on the way never reaches that call.
 */
#include "rest_threshold_switch_repository.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The scene ids of a module's scene list: the text after the last "/".
QStringList sceneIdsOf(const QList<dto::NameAndUrl> &scenes)
{
    QStringList ids;
    for (const dto::NameAndUrl &scene : scenes) {
        // A url ending in "/scenes/ab12" yields "ab12"; a text without any "/" is taken whole.
        ids.append(scene.url().section(u'/', -1));
    }
    return ids;
}

Json sceneUrls(const QStringList &sceneIds)
{
    // Starts as an explicit array so that an empty id list is sent as [], which clears the scenes;
    // a default-constructed Json would be sent as null.
    Json urls = Json::array();
    for (const QString &id : sceneIds) {
        urls.push_back(Json{{"url", paths::sceneDetailsUri(id).toStdString()}});
    }
    return urls;
}

} // namespace

// m_ownScenes is built from the member m_taskModules, since the parameter is already moved from;
// the member must therefore be declared before m_ownScenes.
RestThresholdSwitchRepository::RestThresholdSwitchRepository(
    std::shared_ptr<TaskModuleRestApi> taskModules, std::shared_ptr<ISceneRestApi> scenes)
    : m_taskModules(std::move(taskModules))
    , m_ownScenes(m_taskModules, std::move(scenes), u"thresholdcontrol"_s, u"threshold"_s,
                  [](bool active) -> dto::TaskModuleSceneMemory {
                      // Sets the active flag alone; applyChangedAttributes() later writes
                      // hysteresis and set level into the same scene memories.
                      return dto::ThresholdControlSceneMemory({.active = active});
                  })
{}

std::optional<domain::ThresholdSwitch>
RestThresholdSwitchRepository::fromTaskModule(const dto::TaskModule &module)
{
    const auto *control = module.as<dto::ThresholdControl>();
    if (!control) {
        return std::nullopt;
    }
    return domain::ThresholdSwitch(domain::Name::withoutValidation(control->name()), control->id(),
                                   control->hysteresis(), control->setLevel(),
                                   sceneIdsOf(control->switchOffScenes()),
                                   sceneIdsOf(control->switchOnScenes()), control->active());
}

QCoro::Task<> RestThresholdSwitchRepository::reload()
{
    try {
        // Filled aside and swapped in whole, so an exception during the conversion leaves the
        // previous state in place. Modules of other kinds convert to nullopt and are passed over.
        State next;
        for (const dto::TaskModule &module : m_taskModules->values()) {
            if (auto converted = fromTaskModule(module)) {
                next.insert(*converted);
            }
        }
        setRepositoryState(std::move(next));
    } catch (...) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    // The body awaits nothing; this statement is what makes the function a coroutine.
    co_return;
}

dto::TaskModule RestThresholdSwitchRepository::storedModule(const QString &id) const
{
    const std::optional<dto::TaskModule> module = m_taskModules->get(id);
    if (!module || !module->as<dto::ThresholdControl>()) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    return *module;
}

QCoro::Task<domain::ThresholdSwitch> RestThresholdSwitchRepository::createByName(QString name)
{
    auto alive = m_lifetime.token();
    auto creating = m_taskModules->createTaskModule(u"thresholdcontrol"_s, name);
    const QString id = co_await creating;
    alive.ensure();
    // Throws when the new module is not among the stored ones. Its name, not the argument, is then
    // used for the own scenes.
    const dto::TaskModule module = storedModule(id);
    auto creatingScenes = m_ownScenes.create(id, module.name());
    co_await creatingScenes;
    alive.ensure();
    const domain::ThresholdSwitch created = *fromTaskModule(module);
    add(created);
    co_return created;
}

QCoro::Task<domain::ThresholdSwitch>
RestThresholdSwitchRepository::applyChangedAttributes(domain::ThresholdSwitch stored,
                                                      domain::ThresholdSwitch changed)
{
    auto alive = m_lifetime.token();
    const QString id = changed.id();
    Json fields = Json::object();
    fields["active"] = changed.active();
    fields["name"] = changed.name().text().toStdString();
    fields["setLevel"] = changed.setLevel();
    fields["hysteresis"] = changed.hysteresis();
    fields["switchOffScenes"] = sceneUrls(changed.switchOffSceneIds());
    fields["switchOnScenes"] = sceneUrls(changed.switchOnSceneIds());
    auto writing = m_taskModules->updateRaw(id, std::move(fields));
    const dto::TaskModule written = co_await writing;
    alive.ensure();
    // The scenes are taken from the module as the gateway returned it after the write, not from
    // `stored`.
    const QList<dto::TaskModuleScene> scenes = StartStopScenes::scenesOf(written);
    if (stored.name() != changed.name()) {
        auto renaming = m_ownScenes.rename(scenes, changed.name().text());
        co_await renaming;
        alive.ensure();
    }
    auto finding = m_ownScenes.sceneIds(scenes);
    const core::OrderedSet<QString> own = co_await finding;
    alive.ensure();
    // A module can also be part of scenes that are not its own start and stop scenes; those keep
    // their memory untouched.
    for (const dto::TaskModuleScene &scene : scenes) {
        if (!own.contains(scene.id())) {
            continue;
        }
        // The scene keeps its own active value, which may differ from the switch's, and takes over
        // the new hysteresis and level. If the level goes from 300 to 500, a scene with active =
        // false is written with false and 500.
        Json memory{{"active", scene.sceneMemory().active()},
                    {"hysteresis", changed.hysteresis()},
                    {"setLevel", changed.setLevel()}};
        Json update{{"scene", {{"id", scene.id().toStdString()}, {"sceneMemory", memory}}}};
        auto updating = m_taskModules->updateRaw(id, std::move(update));
        co_await updating;
        alive.ensure();
    }
    // Read again because the scene updates above came after `written`.
    const domain::ThresholdSwitch result = *fromTaskModule(storedModule(id));
    add(result);
    co_return result;
}

QCoro::Task<> RestThresholdSwitchRepository::delete_(QString id)
{
    auto alive = m_lifetime.token();
    const dto::TaskModule module = storedModule(id);
    // The own scenes go first, while the module that lists them still exists.
    auto deletingScenes = m_ownScenes.deleteAll(StartStopScenes::scenesOf(module));
    co_await deletingScenes;
    alive.ensure();
    auto deleting = m_taskModules->deleteTaskModule(id);
    co_await deleting;
    alive.ensure();
    remove(id);
}

QCoro::Task<core::OrderedSet<QString>>
RestThresholdSwitchRepository::getStartStopSceneIds(QString id)
{
    const std::optional<dto::TaskModule> module = m_taskModules->get(id);
    // Unlike storedModule(), an unknown id or another kind of module is no error here and gives an
    // empty set.
    if (!module || !module->as<dto::ThresholdControl>()) {
        co_return core::OrderedSet<QString>();
    }
    auto finding = m_ownScenes.sceneIds(StartStopScenes::scenesOf(*module));
    core::OrderedSet<QString> ids = co_await finding;
    co_return ids;
}

} // namespace orbilume::infrastructure
