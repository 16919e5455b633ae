#pragma once

#include "application/utils/update_state_holder.h"
#include "domain/groups/group.h"

#include <memory>
#include <optional>

namespace orbilume::domain {
class GroupRepository;
}

namespace orbilume::application {

/// Creates, renames, recolours and deletes groups. A rename, recolour or
/// deletion while another one runs is dropped; a creation publishes no
/// progress and so never counts as busy. Failures are states, and every
/// state also goes to the event bus.
class GroupManagementCubit : public UpdateStateHolder<domain::Group>
{
public:
    GroupManagementCubit(std::shared_ptr<domain::GroupRepository> repository, core::EventBus &bus);

    /// The group as created on the gateway; nothing when busy or failed
    /// (an invalid name fails with `nameValidation` and sends nothing).
    QCoro::Task<std::optional<domain::Group>> createGroup(QString name);
    QCoro::Task<> renameGroup(domain::Group group, QString name);
    QCoro::Task<> changeGroupColor(domain::Group group, qint64 color);
    /// One after another, in list order; a failure leaves the rest untried.
    QCoro::Task<> deleteGroups(std::vector<domain::Group> groups);

private:
    std::shared_ptr<domain::GroupRepository> m_repository;
};

} // namespace orbilume::application
