/*
 * Opens the dialogs that create, rename and delete buildings, floors and rooms, with one function
 * per operation and the entity type choosing the texts and the cubit call. The naming dialogs
 * receive a validation rule, the names already taken and a callback that does the work; the delete
 * question receives its work as the confirm handler. The change therefore starts from inside the
 * dialog, and the functions here merely wait for it to end. Each coroutine holds the overview by
 * shared pointer, so it outlives the widget that asked.
 */
#include "structure_dialogs.h"

#include "application/building_structure/building_structure_overview_cubit.h"
#include "domain/name.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/naming_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"

namespace orbilume::presentation {

using application::BuildingStructureOverviewCubit;
using application::StructureEntityType;

namespace {

// Room leaves the switch and is answered by the final return, which gives the function a value on
// every path while the compiler can still warn about a type added to the enum. The other switches
// over the type in these dialogs are built the same way.
QString createTitle(const l10n::AppLocalizations &texts, StructureEntityType type)
{
    switch (type) {
    case StructureEntityType::building: return texts.structure_overview_dialog_create_building();
    case StructureEntityType::floor: return texts.structure_overview_dialog_create_floor();
    case StructureEntityType::room: break;
    }
    return texts.structure_overview_dialog_create_room();
}

QString renameTitle(const l10n::AppLocalizations &texts, StructureEntityType type)
{
    switch (type) {
    case StructureEntityType::building: return texts.structure_overview_dialog_rename_building();
    case StructureEntityType::floor: return texts.structure_overview_dialog_rename_floor();
    case StructureEntityType::room: break;
    }
    return texts.structure_overview_dialog_rename_room();
}

// Title and question are chosen together, so the two cannot end up describing different types.
std::pair<QString, QString> deleteTexts(const l10n::AppLocalizations &texts,
                                        StructureEntityType type)
{
    switch (type) {
    case StructureEntityType::building:
        return {texts.structure_overview_dialog_delete_building_title(),
                texts.structure_overview_dialog_delete_building_subtitle()};
    case StructureEntityType::floor:
        return {texts.structure_overview_dialog_delete_floor_title(),
                texts.structure_overview_dialog_delete_floor_subtitle()};
    case StructureEntityType::room: break;
    }
    return {texts.structure_overview_dialog_delete_room_title(),
            texts.structure_overview_dialog_delete_room_subtitle()};
}

// Wraps the domain's rule in the form the naming dialog expects. The same rule serves creating and
// renaming; what differs is the set of existing names handed to it.
NameValidator structureNameRule()
{
    return [](const QString &name, const core::OrderedSet<QString> &existing) {
        return domain::StructureEntityName::validate(name, existing);
    };
}

} // namespace

QCoro::Task<> showCreateStructureDialog(StructureDialogContext dialog, StructureEntityType type,
                                        QString parentId)
{
    // The reference stays valid across the await because `dialog` is a by-value parameter, whose
    // shared pointer lives in the coroutine frame.
    const l10n::AppLocalizations &texts = *dialog.texts;
    std::shared_ptr<BuildingStructureOverviewCubit> overview = dialog.overview;
    // The taken names are collected once, when the dialog opens; a name added elsewhere in the
    // meantime is not in this set.
    NamingDialogRequest request{
        .title = createTitle(texts, type),
        .text = texts.simple_text_constant_create_dialog_text(),
        .confirmText = texts.simple_text_constant_create(),
        .validator = structureNameRule(),
        .currentName = std::nullopt,
        .existingNames = overview->getExistingNames(type),
    };
    auto naming = showNamingDialog(dialog.context, texts, std::move(request),
                                   [overview, type, parentId](QString name) -> QCoro::Task<> {
                                       // A building has no parent, so `parentId` is ignored for
                                       // it. For a floor it is the building's id and for a room
                                       // the floor's. The cubit's task is returned to the dialog
                                       // rather than awaited here.
                                       switch (type) {
                                       case StructureEntityType::building:
                                           return overview->createBuilding(name);
                                       case StructureEntityType::floor:
                                           return overview->createFloor(name, parentId);
                                       case StructureEntityType::room: break;
                                       }
                                       return overview->createRoom(name, parentId);
                                   });
    co_await naming;
}

QCoro::Task<> showRenameStructureDialog(StructureDialogContext dialog, StructureEntityType type,
                                        QString id, QString currentName)
{
    const l10n::AppLocalizations &texts = *dialog.texts;
    std::shared_ptr<BuildingStructureOverviewCubit> overview = dialog.overview;
    // Differs from creating in that the current name is given twice: to the dialog as its starting
    // text, and to the lookup of existing names, so that the entity's own name can be told apart
    // from those of the others.
    NamingDialogRequest request{
        .title = renameTitle(texts, type),
        .text = texts.simple_text_constant_rename_dialog_text(),
        .confirmText = texts.simple_text_constant_save(),
        .validator = structureNameRule(),
        .currentName = currentName,
        .existingNames = overview->getExistingNames(type, currentName),
    };
    auto naming = showNamingDialog(dialog.context, texts, std::move(request),
                                   [overview, type, id](QString name) -> QCoro::Task<> {
                                       // The entity is addressed by its id, so no parent is needed
                                       // here, unlike when creating.
                                       switch (type) {
                                       case StructureEntityType::building:
                                           return overview->renameBuilding(id, name);
                                       case StructureEntityType::floor:
                                           return overview->renameFloor(id, name);
                                       case StructureEntityType::room: break;
                                       }
                                       return overview->renameRoom(id, name);
                                   });
    co_await naming;
}

QCoro::Task<> showDeleteStructureDialog(StructureDialogContext dialog, StructureEntityType type,
                                        QString id)
{
    // Held as a shared pointer rather than a reference, because the dialog builder below captures
    // it and keeps its own share.
    std::shared_ptr<const l10n::AppLocalizations> texts = dialog.texts;
    std::shared_ptr<BuildingStructureOverviewCubit> overview = dialog.overview;
    const auto [title, text] = deleteTexts(*texts, type);
    QvDialogOptions<bool> options;
    // The deletion hangs on the confirmation itself. The handler captures the id and the overview
    // by value, so it depends on nothing local to this function.
    options.onConfirm = [overview, type, id]() -> QCoro::Task<> {
        switch (type) {
        case StructureEntityType::building: return overview->deleteBuilding(id);
        case StructureEntityType::floor: return overview->deleteFloor(id);
        case StructureEntityType::room: break;
        }
        return overview->deleteRoom(id);
    };
    // The answer is not looked at: a refusal needs no action, and a confirmation has already gone
    // through `onConfirm`.
    auto asking = showQvDialog<bool>(
        dialog.context,
        [texts, title = title, text = text] {
            return makeQvConfirmationDialog(*texts, title, text);
        },
        std::move(options));
    co_await asking;
}

} // namespace orbilume::presentation
