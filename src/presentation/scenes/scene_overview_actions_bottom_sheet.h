#pragma once

#include "presentation/kit/app_icons.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/qv_responsive.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace orbilume::presentation {

class QvInfoTile;

/// One action of a menu sheet: its icon ("ActionEntryButtonIcon") and its
/// text ("ActionEntryButtonText") in a row; a press runs `onTap`.
class BottomSheetButton : public QAbstractButton
{
    Q_OBJECT

public:
    BottomSheetButton(const QString &text, AppIcons icon, std::function<void()> onTap,
                      const QString &key, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The actions on the selected scenes or scene groups: "Delete"
/// ("BottomSheetKeys.delete"), "Set default" ("BottomSheetKeys.setDefault")
/// and "Apply" ("BottomSheetKeys.apply"), then "Cancel"; the sheet's own
/// key is "SceneOverviewActionsBottomSheet".
class SceneOverviewActionsBottomSheet : public QvBottomSheetForMenu
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onDelete;
        std::function<void()> onSetDefault;
        std::function<void()> onApply;
        std::function<void()> onCancel;
    };

    SceneOverviewActionsBottomSheet(const l10n::AppLocalizations &texts, Actions actions,
                                    QSize window, QWidget *parent = nullptr);
};

/// The sheet of an overview tab whose members answer the actions, each
/// called only while the tab exists.
template<typename Tab>
SceneOverviewActionsBottomSheet *
actionsSheetFor(Tab *tab, const l10n::AppLocalizations &texts, void (Tab::*onDelete)(),
                void (Tab::*onSetDefault)(), void (Tab::*onApply)(), void (Tab::*onCancel)())
{
    QPointer<Tab> self(tab);
    const auto guarded = [self](void (Tab::*action)()) {
        return [self, action] {
            if (self) {
                (self.data()->*action)();
            }
        };
    };
    return new SceneOverviewActionsBottomSheet(texts,
                                               SceneOverviewActionsBottomSheet::Actions{
                                                   .onDelete = guarded(onDelete),
                                                   .onSetDefault = guarded(onSetDefault),
                                                   .onApply = guarded(onApply),
                                                   .onCancel = guarded(onCancel),
                                               },
                                               QvResponsive::windowSize(tab));
}

/// The notice of a site without scenes ("NoScenesTile"); with `onCreate`
/// it offers "Add scene".
QvInfoTile *noScenesInfoTile(const l10n::AppLocalizations &texts,
                             std::function<void()> onCreate = {});

} // namespace orbilume::presentation
