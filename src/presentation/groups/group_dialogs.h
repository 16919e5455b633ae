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
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The create-group dialog: the name is checked on every edit (groups may
/// share a name) and, on confirm, the group is created under the loading
/// overlay. While `context` is still shown, `openDetails` gets the new
/// group; without it, a group that `filter` hides is announced by a
/// 60-second snack bar ("CreateGroupFilterSnackBar").
QCoro::Task<> showCreateGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<application::GroupManagementCubit> management,
                                    std::shared_ptr<application::StructureFilterCubit> filter = {},
                                    std::function<void(domain::Group)> openDetails = {});

/// The rename dialog of `group` ("Group name", Save busy while the rename
/// runs); it closes when the rename has ended, also when it failed.
QCoro::Task<> showRenameGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<application::GroupManagementCubit> management,
                                    domain::Group group);

/// The delete confirmation for `groups` (plural texts by their number);
/// true when confirmed, after the groups were deleted in list order.
QCoro::Task<std::optional<bool>>
showDeleteGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<application::GroupManagementCubit> management,
                      std::vector<domain::Group> groups);

} // namespace orbilume::presentation
