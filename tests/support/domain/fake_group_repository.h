/*
 * Lets tests run group logic against in-memory state. Tests seed that state, the queries answer
 * from it, and single-group changes arrive at applyChangedAttributes, which logs them before
 * storing. The bulk light and automatic-control updates take a shorter path that stores without
 * logging.
 */
#pragma once

#include "domain/groups/group_repository.h"

#include <stdexcept>
#include <vector>

namespace orbilume::test {

/// A group repository whose gateway stores at once and records every write
/// in order; `failWriteOf` makes the write of that group id fail.
class FakeGroupRepository : public domain::GroupRepository
{
public:
    void store(const std::vector<domain::Group> &groups) { setRepositoryState(mergeState(groups)); }
    // Replaces the whole state with exactly these groups, while store passes its groups through
    // mergeState first.
    void setGroups(const std::vector<domain::Group> &groups)
    {
        setRepositoryState(core::OrderedSet<domain::Group>(groups));
    }

    // Filled by applyChangedAttributes alone; create, delete_ and the bulk updates leave no entry
    // here.
    std::vector<domain::Group> writes;
    QString failWriteOf;

    QCoro::Task<core::OrderedSet<domain::Group>> findAll() override { co_return state(); }
    QCoro::Task<core::OrderedSet<domain::Group>> findByIds(core::OrderedSet<QString> ids) override
    {
        co_return getByIds(ids);
    }
    QCoro::Task<core::OrderedSet<domain::Group>> findByDeviceId(QString id) override
    {
        co_return getByDeviceId(id);
    }
    QCoro::Task<domain::Group> create(domain::Group group) override
    {
        store({group});
        co_return group;
    }
    QCoro::Task<> delete_(QString id) override
    {
        remove(id);
        co_return;
    }
    QCoro::Task<> reloadGroups(core::OrderedSet<QString> ids) override
    {
        Q_UNUSED(ids);
        co_return;
    }
    QCoro::Task<> updateGroupsLightParameters(std::vector<domain::Group> groups) override
    {
        store(groups);
        co_return;
    }
    QCoro::Task<> deactivateGroupsAutomaticControls(std::vector<domain::Group> groups) override
    {
        store(groups);
        co_return;
    }
    QCoro::Task<QStringList> fetchGroupNames() override
    {
        QStringList names;
        // One entry per group, so two groups with the same name give that name twice.
        for (const domain::Group &group : state()) {
            names.append(group.name().text());
        }
        co_return names;
    }
    QCoro::Task<domain::GroupCurrentValues> getCurrentValues(QString groupId) override
    {
        Q_UNUSED(groupId);
        // Default-constructed values, whichever group is asked for.
        co_return domain::GroupCurrentValues{};
    }

protected:
    QCoro::Task<domain::Group> applyChangedAttributes(domain::Group stored,
                                                      domain::Group changed) override
    {
        Q_UNUSED(stored);
        // The check comes before both steps below, so a failed write leaves no entry in `writes`
        // and the state as it was.
        if (changed.id() == failWriteOf) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        writes.push_back(changed);
        store({changed});
        co_return changed;
    }
};

} // namespace orbilume::test
