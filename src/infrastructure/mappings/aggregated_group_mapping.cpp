/*
 * Turns the gateway's group list into completed AggregatedGroup objects. The public look-ups
 * differ only in the predicate and the not-found text they hand to lookUp, which indexes the
 * store's modules by output id and then works through the kept groups one after another. A group
 * first gets the modules found for it, then the ids left from a failed attempt, and is finalized
 * last; finalizing creates what is still unset, so anything that exists has to be applied before
 * it.
 */
#include "aggregated_group_mapping.h"

#include "infrastructure/rest_api/dto/input_task_modules_dto.h"
#include "infrastructure/rest_api/dto/threshold_sequencer_task_modules_dto.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

AggregatedGroupMapping::AggregatedGroupMapping(AggregatedGroup::Collaborators collaborators)
    : m_with(std::move(collaborators))
{}

QCoro::Task<std::vector<std::shared_ptr<AggregatedGroup>>> AggregatedGroupMapping::findAll()
{
    return lookUp([](const dto::Group &) { return true; }, std::nullopt);
}

QCoro::Task<std::shared_ptr<AggregatedGroup>> AggregatedGroupMapping::findByGroupId(QString groupId)
{
    auto looking =
        lookUp([groupId](const dto::Group &group) { return group.id() == groupId; }, groupId);
    const std::vector<std::shared_ptr<AggregatedGroup>> found = co_await looking;
    // front() needs a non-empty vector; lookUp throws when nothing matches, because a not-found
    // text was given.
    co_return found.front();
}

QCoro::Task<std::vector<std::shared_ptr<AggregatedGroup>>>
AggregatedGroupMapping::findByGroupIds(core::OrderedSet<QString> groupIds)
{
    // Without this return an empty set would match no group and end in the not-found error.
    if (groupIds.isEmpty()) {
        co_return {};
    }
    QStringList names;
    for (const QString &id : groupIds) {
        names.append(id);
    }
    auto looking =
        lookUp([groupIds](const dto::Group &group) { return groupIds.contains(group.id()); },
               u'{' + names.join(u", "_s) + u'}');
    std::vector<std::shared_ptr<AggregatedGroup>> found = co_await looking;
    co_return found;
}

QCoro::Task<std::vector<std::shared_ptr<AggregatedGroup>>>
AggregatedGroupMapping::lookUp(std::function<bool(const dto::Group &)> keep,
                               std::optional<QString> notFound)
{
    auto alive = m_lifetime.token();
    auto locking = m_mutex.lock();
    const core::AsyncMutex::Guard guard = co_await locking;
    alive.ensure();
    // What a group lacks is judged from the store: it must hold the whole
    // collection, and the session-start load must not replace it meanwhile.
    const std::shared_ptr<TaskModuleRestApi> store = m_with.taskModules;
    // The local shared_ptr is declared before the guard and so destroyed after it, which keeps the
    // store in existence until the guard has let go.
    auto filling = store->fillLock()->lock();
    const core::AsyncMutex::Guard filled = co_await filling;
    alive.ensure();
    if (!store->isFilled()) {
        // No session-start load has filled it (it runs for administrators
        // only): without the gateway's modules every group would get new ones.
        auto reading = store->readAll();
        co_await reading;
        alive.ensure();
    }
    auto listing = m_with.groups->getGroupList();
    const dto::GroupList list = co_await listing;
    alive.ensure();
    std::vector<dto::Group> kept;
    for (const dto::Group &group : list.groups()) {
        if (keep(group)) {
            kept.push_back(group);
        }
    }
    if (kept.empty() && notFound) {
        throw std::logic_error("Group DTO(" + notFound->toStdString() + ") not found in List.");
    }
    // The index holds pointers into this vector, so it must stay unchanged until the loop ends. It
    // is a snapshot: modules created while finalizing one group do not show up for the groups
    // after it.
    const std::vector<dto::TaskModule> modules = m_with.taskModuleMapping->getTaskModuleList();
    const ModulesByGroup byGroup = modulesByGroup(modules);
    std::vector<std::shared_ptr<AggregatedGroup>> result;
    for (const dto::Group &group : kept) {
        auto aggregated = std::make_shared<AggregatedGroup>(m_with, group.id(), group.name());
        if (const auto driving = byGroup.find(group.id()); driving != byGroup.end()) {
            applyExistingTaskModules(*aggregated, driving->second);
        }
        if (const auto earlier = m_unfinished.find(group.id()); earlier != m_unfinished.end()) {
            aggregated->resume(earlier->second);
        }
        // A failure ends the whole look-up. With groups A, B and C and B failing, A is complete
        // and its entry erased, B's progress is remembered, C is untouched and the caller gets
        // only the exception.
        try {
            auto finalizing = aggregated->finalizeConfiguration();
            co_await finalizing;
        } catch (const core::ObjectReleasedError &) {
            throw;
        } catch (...) {
            if (alive) {
                m_unfinished.insert_or_assign(group.id(), aggregated->unfinished());
            }
            throw;
        }
        alive.ensure();
        m_unfinished.erase(group.id());
        result.push_back(std::move(aggregated));
    }
    co_return result;
}

AggregatedGroupMapping::ModulesByGroup
AggregatedGroupMapping::modulesByGroup(const std::vector<dto::TaskModule> &modules)
{
    ModulesByGroup byGroup;
    for (const dto::TaskModule &module : modules) {
        const std::optional<QList<dto::Output>> outputs = module.outputs();
        if (!outputs) {
            continue;
        }
        for (const dto::Output &output : *outputs) {
            // Comparing with the last entry is enough since modules are handled one at a time: for
            // outputs G, H, G the second G still finds this module at the back of its list.
            std::vector<const dto::TaskModule *> &driving = byGroup[output.id()];
            // A module that names the group twice is applied once.
            if (driving.empty() || driving.back() != &module) {
                driving.push_back(&module);
            }
        }
    }
    return byGroup;
}

void AggregatedGroupMapping::applyExistingTaskModules(
    AggregatedGroup &group, const std::vector<const dto::TaskModule *> &modules) const
{
    for (const dto::TaskModule *driving : modules) {
        const dto::TaskModule &module = *driving;
        // A touch dim without a pushbutton, or a control without a sensor group, is not
        // registered, so the group counts as lacking it.
        if (const auto *touchDim = module.as<dto::TouchDim>()) {
            if (touchDim->inputSwitchId()) {
                group.addTouchDimTaskModule(module.id());
            }
        } else if (const auto *colorTouchDim = module.as<dto::ColorTouchDim>()) {
            if (colorTouchDim->inputSwitchId()) {
                group.addTouchDimTaskModule(module.id());
            }
        } else if (const auto *motion = module.as<dto::MotionSensorControl>()) {
            if (motion->inputSensorGroupId()) {
                group.setMotionSensorTaskModuleAndSensorGroup(module.id(),
                                                              *sensorGroupInputOf(module));
            }
        } else if (const auto *light = module.as<dto::AutomaticLightControl>()) {
            if (light->inputSensorGroupId()) {
                group.setLightSensorTaskModuleAndSensorGroup(module.id(),
                                                             *sensorGroupInputOf(module));
            }
        } else if (module.as<dto::ColorSequencer>()
                   && !module.name().contains(u"Basic Lighting"_s)) {
            // The name test is a case-sensitive substring match: a colour sequencer called "Basic
            // Lighting 2" is not counted as HCL.
            group.addHclSequencerTaskModule(module.id());
        }
    }
}

QCoro::Task<> AggregatedGroupMapping::delete_(QString groupId)
{
    // The look-up finalizes the group first, so missing light functions can be created just before
    // they are deleted; an unknown id throws here.
    auto finding = findByGroupId(groupId);
    const std::shared_ptr<AggregatedGroup> group = co_await finding;
    auto deleting = group->delete_();
    co_await deleting;
}

} // namespace orbilume::infrastructure
