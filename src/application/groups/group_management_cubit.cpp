/*
 * Creates, renames, recolours and deletes groups through the repository; a call made while the
 * holder is busy returns without effect. The type of the finish state steers the other holders:
 * GetGroupLightsCubit reloads after a creation or a rename, but not after the plain finish of a
 * recolour.
 */
#include "group_management_cubit.h"

#include "application/utils/group_update_states.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

using domain::Group;

GroupManagementCubit::GroupManagementCubit(std::shared_ptr<domain::GroupRepository> repository,
                                           core::EventBus &bus)
    : UpdateStateHolder(bus)
    , m_repository(std::move(repository))
{}

// No start is announced, because the new group has no list entry to mark. An empty result means
// either busy, with nothing published, or failed, with the error published.
QCoro::Task<std::optional<Group>> GroupManagementCubit::createGroup(QString name)
{
    if (isCurrentlyBusy()) {
        co_return std::nullopt;
    }
    auto alive = lifetime().token();
    try {
        // Inside the try, so a domain error raised for the name is published like one from the
        // repository.
        const Group group = Group::createNew(name);
        auto repository = m_repository;
        auto creating = repository->create(group);
        const Group created = co_await creating;
        alive.ensure();
        emit(CreateGroupFinished(created));
        co_return created;
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<Group>(error.error));
    }
    co_return std::nullopt;
}

QCoro::Task<> GroupManagementCubit::renameGroup(Group group, QString name)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<Group>({group}));
    try {
        const Group renamed = group.rename(name);
        auto repository = m_repository;
        auto updating = repository->update(renamed);
        // The group returned by the repository is reported, not the local copy.
        const Group written = co_await updating;
        alive.ensure();
        emit(RenameGroupFinished(written));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<Group>(error.error));
    }
}

QCoro::Task<> GroupManagementCubit::changeGroupColor(Group group, qint64 color)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<Group>({group}));
    try {
        const Group recoloured = group.copyWithColor(color);
        auto repository = m_repository;
        auto updating = repository->update(recoloured);
        const Group written = co_await updating;
        alive.ensure();
        emit(UpdateFinished<Group>({written}));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<Group>(error.error));
    }
}

QCoro::Task<> GroupManagementCubit::deleteGroups(std::vector<Group> groups)
{
    if (isCurrentlyBusy()) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(UpdateInProgress<Group>(core::OrderedSet<Group>(groups)));
    try {
        auto repository = m_repository;
        // Deletes one by one and stops at the first domain error. If the second of three fails,
        // the first stays deleted, the third is not tried, and the published failure makes
        // GetGroupsCubit reload the full list.
        for (const Group &group : groups) {
            auto deleting = repository->delete_(group.id());
            co_await deleting;
            alive.ensure();
        }
        // Sent once after the last deletion and without groups, since deleted ones could not be
        // read again by id.
        emit(DeleteGroupFinished());
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<Group>(error.error));
    }
}

} // namespace orbilume::application
