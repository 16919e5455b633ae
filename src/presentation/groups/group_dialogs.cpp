/*
 * Runs the three group dialogs as coroutines: naming a new group, renaming one and confirming a
 * deletion. Each builds a request or options object whose callbacks reach the group cubit, shows
 * the dialog and stays suspended until it has ended. Creating and deleting return their task to
 * the dialog, while renaming is detached and reported back through the cubit's state stream. The
 * callbacks hold the cubit by shared pointer but the texts by plain pointer, so the texts must
 * outlive an open dialog and the work it started.
 */
#include "group_dialogs.h"

#include "application/groups/group_management_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "domain/name.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/naming_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/save_text_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/utils/error_content.h"

namespace orbilume::presentation {

using application::GroupManagementCubit;
using domain::Group;

namespace {

// Coroutines of their own, so that nothing read after a suspension lives in
// a lambda's closure.
QCoro::Task<> createGroup(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                          std::shared_ptr<GroupManagementCubit> management,
                          std::shared_ptr<application::StructureFilterCubit> filter,
                          std::function<void(Group)> openDetails, QString name)
{
    auto creating = management->createGroup(name);
    const std::optional<Group> created = co_await creating;
    // The widget may have been destroyed during the suspension, so it is checked again here; a
    // creation that gave no group ends silently as well.
    if (!created || !context) {
        co_return;
    }
    if (openDetails) {
        // The loading overlay goes first, so that it does not lie over the details that open next.
        if (QvOverlayHost *host = QvOverlayHost::of(context)) {
            host->hideLoader();
        }
        openDetails(*created);
        co_return;
    }
    // The filter is asked about a list of just the new group: an empty answer means the group
    // exists but will not show up in the filtered list.
    if (filter && filter->filterGroups({*created}).isEmpty()) {
        QvSnackBar::showSnackBar(context, {.title = texts->simple_text_constant_caution(),
                                           .message = texts->group_create_filter_warning(),
                                           .duration = std::chrono::seconds(60),
                                           .key = QStringLiteral("CreateGroupFilterSnackBar"),
                                           .showCloseButton = true});
    }
}

// The parameters are taken by value, so they live in the coroutine's frame until the deletion has
// ended.
QCoro::Task<> deleteGroups(std::shared_ptr<GroupManagementCubit> management,
                           std::vector<Group> groups, bool confirmed)
{
    if (confirmed) {
        auto deleting = management->deleteGroups(groups);
        co_await deleting;
    }
}

} // namespace

QCoro::Task<> showCreateGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<GroupManagementCubit> management,
                                    std::shared_ptr<application::StructureFilterCubit> filter,
                                    std::function<void(Group)> openDetails)
{
    NamingDialogRequest request{
        .title = texts.group_create_title(),
        .text = texts.group_create_subtitle(),
        .confirmText = texts.simple_text_constant_create(),
        .validator =
            [](const QString &name, const core::OrderedSet<QString> &) {
                // The set of existing names is ignored: a second "Kitchen" is judged like the
                // first, by its text alone.
                return domain::GroupName::validate(name);
            },
        .currentName = std::nullopt,
        .existingNames = {},
    };
    const l10n::AppLocalizations *shownTexts = &texts;
    auto onResult = [context, shownTexts, management, filter, openDetails](QString name) {
        // The task is returned, not detached, so the dialog can wait for the creation.
        return createGroup(context, shownTexts, management, filter, openDetails, std::move(name));
    };
    auto showing = showNamingDialog(context, texts, std::move(request), std::move(onResult));
    co_await showing;
}

QCoro::Task<> showRenameGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<GroupManagementCubit> management, Group group)
{
    const l10n::AppLocalizations *shownTexts = &texts;
    SaveTextDialogRequest request{
        .title = texts.rename_group_dialog_title(),
        .text = texts.rename_group_dialog_text(),
        .hint = texts.simple_text_constant_group_name(),
        .currentText = group.name().text(),
        .validate = [shownTexts](const QString &name) -> std::optional<QString> {
            // No value means the name is accepted; otherwise the value is the message to show.
            const domain::NameValidity validity = domain::GroupName::validate(name);
            if (validity == domain::NameValidity::allowed) {
                return std::nullopt;
            }
            // A validity without a message of its own gives an empty string, which still differs
            // from the empty optional of an allowed name.
            return getNameValidityErrorMessage(validity, *shownTexts).value_or(QString());
        },
        .save =
            [management, group](QString name) {
                // Returns at once; the dialog learns how the rename goes from isSaving and follow.
                core::detach(management->renameGroup(group, name), QStringLiteral("Rename group"));
            },
        .isSaving = [management] { return management->isCurrentlyBusy(); },
        .follow =
            [management](std::function<void(SaveProgress)> onProgress) {
                return management->stream().listen([onProgress](const auto &state) {
                    // States other than the running update count as the end, a failure included,
                    // so the dialog does not stay busy after a failed rename.
                    onProgress(state.template is<application::UpdateInProgress<Group>>()
                                   ? SaveProgress::running
                                   : SaveProgress::ended);
                });
            },
    };
    auto showing = SaveTextDialog::show(context, std::move(request), texts);
    co_await showing;
}

QCoro::Task<std::optional<bool>>
showDeleteGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<GroupManagementCubit> management, std::vector<Group> groups)
{
    const qint64 count = qint64(groups.size());
    const l10n::AppLocalizations *shownTexts = &texts;
    // Takes the count by value, so building the texts does not depend on the list of groups.
    auto builder = [shownTexts, count] {
        return makeQvConfirmationDialog(*shownTexts, shownTexts->delete_group_dialog_title(count),
                                        shownTexts->delete_group_dialog_text(count));
    };
    QvDialogOptions<bool> options;
    options.onResult = [management, groups](bool confirmed) {
        return deleteGroups(management, groups, confirmed);
    };
    auto showing = showQvDialog<bool>(context, std::move(builder), std::move(options));
    const std::optional<bool> result = co_await showing;
    // This is the dialog's own answer: true says that the deletion was confirmed, not that each
    // group could be deleted.
    co_return result;
}

} // namespace orbilume::presentation
