/*
 * Turns edits of schedules into task-module and scene requests, and answers lookups from the
 * schedules converted out of the task-module store. Creating makes the module first, then its two
 * scenes, and then writes whatever else the wanted schedule holds as an ordinary change. Updates
 * send just the parts that differ, and deletes remove the scenes while the stored module can still
 * name them. Coroutines that use members again after a wait hold a lifetime token and check it
 * first.
 */
#include "rest_schedule_repository.h"

#include "schedule_conversion.h"
#include "start_stop_scenes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

bool hasAstroEntry(const domain::Schedule &schedule)
{
    return std::any_of(schedule.entries().begin(), schedule.entries().end(),
                       [](const domain::ScheduleEntry &entry) {
                           return entry.event.as<domain::ScheduleEvent::Astro>() != nullptr;
                       });
}

} // namespace

// The scene helper is built from m_taskModules, not from the parameter, which has been moved from
// by then. This relies on m_taskModules being declared before m_ownScenes in the class.
RestScheduleRepository::RestScheduleRepository(std::shared_ptr<TaskModuleRestApi> taskModules,
                                               std::shared_ptr<ISceneRestApi> scenes)
    : m_taskModules(std::move(taskModules))
    , m_ownScenes(m_taskModules, std::move(scenes), u"schedule"_s, u"schedule"_s,
                  [](bool active) -> dto::TaskModuleSceneMemory {
                      // The lambda must stay without captures, since MemoryOf is a plain function
                      // pointer.
                      return dto::SceneSequencerSceneMemory({.active = active});
                  })
{
    listenToApi(*m_taskModules, &scheduleFromTaskModule);
}

QCoro::Task<domain::Schedule> RestScheduleRepository::createByName(QString name)
{
    auto alive = m_lifetime.token();
    auto creating = createModule(std::move(name));
    const QString id = co_await creating;
    alive.ensure();
    // createModule answers only an id, so the schedule itself comes from the store. If the store
    // has none under that id, the call ends in the unknown error.
    const std::optional<domain::Schedule> created = get(id);
    if (!created) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    co_return *created;
}

QCoro::Task<QString> RestScheduleRepository::createModule(QString name)
{
    auto alive = m_lifetime.token();
    auto creating = m_taskModules->createTaskModule(u"scenesequencer"_s, name);
    const QString id = co_await creating;
    alive.ensure();
    // The scenes are added to the module by its id, so the module has to exist first.
    auto creatingScenes = m_ownScenes.create(id, name);
    co_await creatingScenes;
    co_return id;
}

QCoro::Task<core::OrderedSet<QString>> RestScheduleRepository::getStartStopSceneIds(QString id)
{
    const std::optional<dto::TaskModule> module = m_taskModules->get(id);
    // An unknown id or another kind of module gives an empty set, not an error.
    if (!module || !module->as<dto::SceneSequencer>()) {
        co_return core::OrderedSet<QString>();
    }
    auto finding = m_ownScenes.sceneIds(StartStopScenes::scenesOf(*module));
    core::OrderedSet<QString> ids = co_await finding;
    co_return ids;
}

core::OrderedSet<domain::Schedule> RestScheduleRepository::getAllAstroSchedules() const
{
    core::OrderedSet<domain::Schedule> result;
    for (const domain::Schedule &schedule : values()) {
        if (hasAstroEntry(schedule)) {
            result.insert(schedule);
        }
    }
    return result;
}

bool RestScheduleRepository::schedulesWithAstroEventsExist() const
{
    return !getAllAstroSchedules().isEmpty();
}

QCoro::Task<QString> RestScheduleRepository::requestCreate(domain::Schedule schedule)
{
    auto alive = m_lifetime.token();
    auto creating = createModule(schedule.name());
    const QString id = co_await creating;
    alive.ensure();
    // The new module has no entries and is off: what the schedule has
    // besides its name is written as a change of it.
    const domain::Schedule wanted(schedule.name(), id, schedule.active(), schedule.entries());
    // A schedule that asks for no more than its name equals the stored one and costs no further
    // request. If the store has no schedule for the id, nothing is written and the id is still
    // answered.
    const std::optional<domain::Schedule> created = get(id);
    if (created && *created != wanted) {
        auto writing = writeChange(*created, wanted);
        co_await writing;
    }
    co_return id;
}

QCoro::Task<> RestScheduleRepository::requestReads(core::OrderedSet<QString> ids)
{
    auto reading = m_taskModules->readMany(std::move(ids));
    co_await reading;
}

QCoro::Task<>
RestScheduleRepository::requestUpdates(domain::EntityChanges<domain::Schedule> changes)
{
    auto alive = m_lifetime.token();
    for (const auto &[stored, changed] : changes) {
        auto writing = writeChange(stored, changed);
        co_await writing;
        alive.ensure();
    }
}

QCoro::Task<> RestScheduleRepository::writeChange(domain::Schedule stored, domain::Schedule changed)
{
    auto alive = m_lifetime.token();
    const QString id = changed.id();
    // Each part is compared on its own. Switching a schedule on and changing its entries sends
    // three requests: active, entries, active again; changing the entries of an inactive one sends
    // a single request.
    if (stored.active() != changed.active()) {
        auto activating = m_taskModules->setTaskModuleActive(id, changed.active());
        co_await activating;
        alive.ensure();
    }
    if (stored.entries() != changed.entries()) {
        auto posting =
            m_taskModules->postTaskModuleData(id, scheduleEntriesUpdate(changed).toJson());
        co_await posting;
        alive.ensure();
        if (changed.active()) {
            auto activating = m_taskModules->setTaskModuleActive(id, true);
            co_await activating;
            alive.ensure();
        }
    }
    if (stored.name() != changed.name()) {
        auto renaming = m_taskModules->renameTaskModule(id, changed.name());
        const dto::TaskModule renamed = co_await renaming;
        alive.ensure();
        // The scene list comes from the module the rename answered, so no store lookup is needed
        // here.
        auto renamingScenes =
            m_ownScenes.rename(StartStopScenes::scenesOf(renamed), changed.name());
        co_await renamingScenes;
    }
}

QCoro::Task<> RestScheduleRepository::requestDeletes(core::OrderedSet<QString> ids)
{
    auto alive = m_lifetime.token();
    for (const QString &id : ids) {
        // The module is the only source for its scene list, so this lookup has to come before the
        // module is deleted.
        const std::optional<dto::TaskModule> module = m_taskModules->get(id);
        if (!module || !module->as<dto::SceneSequencer>()) {
            continue;
        }
        auto deletingScenes = m_ownScenes.deleteAll(StartStopScenes::scenesOf(*module));
        co_await deletingScenes;
        alive.ensure();
    }
    // Ids skipped above are still part of this batch; ids may be moved only now that the loop is
    // done with it.
    auto deleting = m_taskModules->deleteMany(std::move(ids));
    co_await deleting;
}

} // namespace orbilume::infrastructure
