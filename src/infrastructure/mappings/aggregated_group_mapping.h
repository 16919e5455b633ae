#pragma once

#include "aggregated_group.h"

#include "core/async_mutex.h"
#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orbilume::infrastructure {

/// Turns gateway light groups into aggregated groups: each gets the task
/// modules of the store that drive it, and its missing light functions and
/// links are created before it is handed out. Look-ups run one at a time, in
/// the order they asked (a FIFO mutex), so two look-ups never create the
/// light functions of one group twice; the mutex is released on every way
/// out. A look-up also holds the task-module store's fill lock, so it never
/// judges from a store the session-start load has yet to fill or is
/// replacing; a store that was never filled is read whole first. Nothing is
/// cached: every look-up builds new objects. What a failed completion
/// created stays on the gateway; the next look-up of that group goes on
/// with it.
class AggregatedGroupMapping
{
public:
    explicit AggregatedGroupMapping(AggregatedGroup::Collaborators collaborators);

    QCoro::Task<std::vector<std::shared_ptr<AggregatedGroup>>> findAll();
    /// Throws `std::logic_error` ("Group DTO(<id>) not found in List.") for
    /// an id no group has.
    QCoro::Task<std::shared_ptr<AggregatedGroup>> findByGroupId(QString groupId);
    /// The groups of the ids in list order; unknown ids are skipped as long
    /// as one is known. No ids: nothing is asked.
    QCoro::Task<std::vector<std::shared_ptr<AggregatedGroup>>>
    findByGroupIds(core::OrderedSet<QString> groupIds);
    /// The look-up, then (outside the mutex) the deletion of the group's
    /// light functions.
    QCoro::Task<> delete_(QString groupId);

private:
    /// Under the mutex: the group list, then the groups that `keep` accepts.
    /// With `notFound` given, finding none fails with that text as the ids.
    QCoro::Task<std::vector<std::shared_ptr<AggregatedGroup>>>
    lookUp(std::function<bool(const dto::Group &)> keep, std::optional<QString> notFound);
    /// Group id -> the modules that name it among their outputs, in
    /// snapshot order; built once per look-up.
    using ModulesByGroup = std::unordered_map<QString, std::vector<const dto::TaskModule *>>;
    static ModulesByGroup modulesByGroup(const std::vector<dto::TaskModule> &modules);
    void applyExistingTaskModules(AggregatedGroup &group,
                                  const std::vector<const dto::TaskModule *> &modules) const;

    AggregatedGroup::Collaborators m_with;
    /// Group id -> what a failed completion of the group created, taken up by
    /// the next look-up instead of creating it again.
    std::map<QString, AggregatedGroup::Unfinished> m_unfinished;
    core::AsyncMutex m_mutex;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
