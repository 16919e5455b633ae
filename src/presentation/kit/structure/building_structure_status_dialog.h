#pragma once

#include "domain/structure_import/import_result.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class QTreeView;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The "Import status report": the metadata of a read drawing and, room by
/// room, its height, position, corner points and device positions, each
/// value with a green mark when present and a red one when missing, then
/// the rooms that gave none, each with its reason marked red. The sections
/// start open, each room closed. The list is a
/// model/view tree, so a drawing of thousands of rooms opens at once.
class BuildingStructureStatusDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    BuildingStructureStatusDialog(const l10n::AppLocalizations &texts,
                                  std::shared_ptr<const domain::ImportResult> result,
                                  QWidget *parent = nullptr);

    /// The list of sections and rows (key "ImportStatusDialog").
    QTreeView *list() const { return m_list; }

private:
    QTreeView *m_list;
};

/// Opens the report for `result` on `context`'s window; answers false when
/// it was closed with its button.
QCoro::Task<std::optional<bool>>
showBuildingStructureStatusDialog(QPointer<QWidget> context,
                                  std::shared_ptr<const l10n::AppLocalizations> texts,
                                  std::shared_ptr<const domain::ImportResult> result);

/// Opens the report from a button: nothing waits for how it is closed.
void openBuildingStructureStatusDialog(QPointer<QWidget> context,
                                       std::shared_ptr<const l10n::AppLocalizations> texts,
                                       std::shared_ptr<const domain::ImportResult> result);

} // namespace orbilume::presentation
