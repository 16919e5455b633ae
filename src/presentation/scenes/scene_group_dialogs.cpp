/*
 * Wraps the kit's dialogs for deleting and naming scene groups. Both functions are coroutines that
 * hand the caller's write to the dialog as a callback and finish when the dialog does, so storing
 * the change stays with the caller. The delete dialog passes its answer back, while the naming
 * dialog returns nothing.
 */
#include "scene_group_dialogs.h"

#include "domain/name.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/naming_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

QCoro::Task<std::optional<bool>>
showDeleteSceneGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                           std::function<QCoro::Task<>(std::vector<domain::SceneGroup>)> deleteThem,
                           std::vector<domain::SceneGroup> sceneGroups)
{
    const qint64 count = qint64(sceneGroups.size());
    // The builder lambda captures a pointer so that the texts are not copied; the object behind it
    // must outlive the dialog.
    const l10n::AppLocalizations *shownTexts = &texts;
    QvDialogOptions<bool> options;
    // Captured by value, so a confirmation acts on the same scene groups that were counted for the
    // title.
    options.onConfirm = [deleteThem, sceneGroups] { return deleteThem(sceneGroups); };
    auto showing = showQvDialog<bool>(
        context,
        [shownTexts, count] {
            return makeQvConfirmationDialog(*shownTexts,
                                            shownTexts->delete_scene_group_dialog_title(count),
                                            shownTexts->delete_scene_group_dialog_text(count));
        },
        std::move(options));
    auto result = co_await showing;
    co_return result;
}

QCoro::Task<> showSceneGroupNameDialog(QPointer<QWidget> context,
                                       const l10n::AppLocalizations &texts, bool renaming,
                                       std::function<QCoro::Task<>(QString)> onName)
{
    // `renaming` picks only the title and the text. The validator ignores the set of existing
    // names, so a repeated name passes as long as `Name` accepts it.
    NamingDialogRequest request{
        .title = renaming ? texts.scenegroup_rename_title() : texts.scenegroup_create_title(),
        .text = renaming ? texts.scenegroup_rename_subtitle() : texts.scenegroup_create_subtitle(),
        .confirmText = texts.simple_text_constant_confirm(),
        .validator = [](const QString &name,
                        const core::OrderedSet<QString> &) { return domain::Name::validate(name); },
        .currentName = std::nullopt,
        .existingNames = {},
    };
    auto showing = showNamingDialog(context, texts, std::move(request), std::move(onName));
    co_await showing;
}

} // namespace orbilume::presentation
