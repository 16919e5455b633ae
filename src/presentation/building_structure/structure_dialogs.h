#pragma once

#include "application/building_structure/building_structure_overview_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class BuildingStructureOverviewCubit;
}

namespace orbilume::presentation {

/// Where the structure dialogs open and what they act on.
struct StructureDialogContext
{
    QPointer<QWidget> context;
    std::shared_ptr<const l10n::AppLocalizations> texts;
    std::shared_ptr<application::BuildingStructureOverviewCubit> overview;
};

/// The naming dialog for a new building (`parentId` empty), a floor of the
/// building `parentId` or a room of the floor `parentId`; a valid name is
/// created through the overview.
QCoro::Task<> showCreateStructureDialog(StructureDialogContext dialog,
                                        application::StructureEntityType type, QString parentId);
/// The naming dialog starting with the current name; the new name is saved.
QCoro::Task<> showRenameStructureDialog(StructureDialogContext dialog,
                                        application::StructureEntityType type, QString id,
                                        QString currentName);
/// The question whether to delete the entity; a confirmation deletes it.
QCoro::Task<> showDeleteStructureDialog(StructureDialogContext dialog,
                                        application::StructureEntityType type, QString id);

} // namespace orbilume::presentation
