#pragma once

#include "domain/groups/group.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GroupManagementCubit;
}

namespace orbilume::presentation {

/// The create-group dialog: the name is checked on every edit (groups may
/// share a name) and, on confirm, the group is created under the loading
/// overlay; `onCreated` gets the new group while `context` is still shown.
QCoro::Task<> showCreateGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<application::GroupManagementCubit> management,
                                    std::function<void(domain::Group)> onCreated = {});

/// The delete confirmation for `groups` (plural texts by their number);
/// true when confirmed, after the groups were deleted in list order.
QCoro::Task<std::optional<bool>>
showDeleteGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<application::GroupManagementCubit> management,
                      std::vector<domain::Group> groups);

} // namespace orbilume::presentation
