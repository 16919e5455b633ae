#pragma once

#include "group.h"

#include "domain/repositories/reactive_repository_old.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace orbilume::domain {

/// The two values of a group's automatic light control on the gateway.
struct GroupCurrentValues
{
    int currentValue = 0;
    int calculatedNominalValue = 0;

    bool operator==(const GroupCurrentValues &) const = default;
};

/// The groups of the gateway (implemented over the task-module and group
/// APIs), with an index from each device to the groups that contain it.
class GroupRepository : public ReactiveRepositoryOld<Group>
{
public:
    using DeviceIndex = core::OrderedMap<QString, core::OrderedSet<Group>>;

    /// Loads all groups into the state and answers them.
    virtual QCoro::Task<core::OrderedSet<Group>> findAll() = 0;
    virtual QCoro::Task<core::OrderedSet<Group>> findByIds(core::OrderedSet<QString> ids) = 0;
    /// Reloads the state and answers the groups that contain the device.
    virtual QCoro::Task<core::OrderedSet<Group>> findByDeviceId(QString id) = 0;
    /// Creates the group by its name, writes its colour and answers it under
    /// its new id.
    virtual QCoro::Task<Group> create(Group group) = 0;
    /// Deletes the group and its task modules (`delete` is a C++ keyword).
    virtual QCoro::Task<> delete_(QString id) = 0;
    virtual QCoro::Task<> reloadGroups(core::OrderedSet<QString> ids) = 0;
    virtual QCoro::Task<> updateGroupsLightParameters(std::vector<Group> groups) = 0;
    /// Stops every running automatic function, one group after another.
    virtual QCoro::Task<> deactivateGroupsAutomaticControls(std::vector<Group> groups) = 0;
    virtual QCoro::Task<QStringList> fetchGroupNames() = 0;
    /// Both 0 when the group has no automatic light control.
    virtual QCoro::Task<GroupCurrentValues> getCurrentValues(QString groupId) = 0;

    /// The groups of the state that support all the features.
    core::OrderedSet<Group> findByRequiredFeatures(const FeatureSet &features) const;
    /// The groups containing the device; empty for a device in no group.
    core::OrderedSet<Group> getByDeviceId(const QString &id) const;
    core::OrderedSet<Group> getByDeviceIds(const core::OrderedSet<QString> &ids) const;
    /// A copy of the index.
    DeviceIndex deviceIdToGroups() const { return m_deviceIdToGroups; }

protected:
    /// Brings the index up to date and publishes the change set.
    void beforeUpdate(const State &previous, const State &next) override;

private:
    DeviceIndex m_deviceIdToGroups;
};

} // namespace orbilume::domain
