/*
 * Builds the action sheet for selected scenes or scene groups, the row buttons in it, and the tile
 * shown when there are no scenes. The caller's callbacks are moved into the buttons, and a button
 * runs its callback on a click. The sheet itself decides nothing about the selection; that is left
 * to the callbacks.
 */
#include "scene_overview_actions_bottom_sheet.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>

namespace orbilume::presentation {

BottomSheetButton::BottomSheetButton(const QString &text, AppIcons icon,
                                     std::function<void()> onTap, const QString &key,
                                     QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(key);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, Insets::px(Insets::xs()), 0, Insets::px(Insets::xs()));
    row->setSpacing(Insets::px(Insets::med()));
    auto *picture = new QvAppIcon(icon, qRound(QvResponsive::bottomSheetIconSize()));
    picture->setObjectName(QStringLiteral("ActionEntryButtonIcon"));
    // Lets presses on the picture fall through to the button, as for the label below, so the whole
    // row reacts as one.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(picture);
    auto *label = new QvLabel(text, qvTheme().texts.body);
    label->setObjectName(QStringLiteral("ActionEntryButtonText"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        // Calling an empty std::function throws, so a button without an action simply does
        // nothing.
        if (onTap) {
            onTap();
        }
    });
}

// Follows the row, so the button grows with its icon, text and margins. It needs the layout set in
// the constructor.
QSize BottomSheetButton::sizeHint() const
{
    return layout()->sizeHint();
}

// QAbstractButton leaves this method pure virtual, so the class needs an override even with
// nothing to draw.
void BottomSheetButton::paintEvent(QPaintEvent *)
{
    // The row paints itself; the button only takes the presses.
}

namespace {

// Takes `actions` by reference and moves out three callbacks, leaving onCancel in place for the
// constructor below. The order of the list is the order given to the sheet.
std::vector<QWidget *> entries(const l10n::AppLocalizations &texts,
                               SceneOverviewActionsBottomSheet::Actions &actions)
{
    return {
        new BottomSheetButton(texts.simple_text_constant_delete(), AppIcons::deleteBin,
                              std::move(actions.onDelete),
                              QStringLiteral("BottomSheetKeys.delete")),
        new BottomSheetButton(texts.scene_overview_page_modal_default(), AppIcons::sceneDefault,
                              std::move(actions.onSetDefault),
                              QStringLiteral("BottomSheetKeys.setDefault")),
        new BottomSheetButton(texts.simple_text_constant_apply(), AppIcons::scenePlay,
                              std::move(actions.onApply), QStringLiteral("BottomSheetKeys.apply")),
    };
}

} // namespace

// `actions` is used by two arguments of the base constructor, whose order of evaluation is not
// fixed. That does no harm, because entries() and the onCancel move touch different members.
SceneOverviewActionsBottomSheet::SceneOverviewActionsBottomSheet(
    const l10n::AppLocalizations &texts, Actions actions, QSize window, QWidget *parent)
    : QvBottomSheetForMenu(texts, entries(texts, actions), window, std::move(actions.onCancel),
                           parent)
{
    setObjectName(QStringLiteral("SceneOverviewActionsBottomSheet"));
    // On a phone the gap is 16 scaled and rounded, so a scale of 1.25 gives 20; on wider windows
    // it equals the page's left padding.
    setActionSpacing(QvResponsive::isPhone(window)
                         ? qRound(16 * Insets::scale())
                         : QvResponsive::pageContainerPadding(window).left());
}

QvInfoTile *noScenesInfoTile(const l10n::AppLocalizations &texts, std::function<void()> onCreate)
{
    QWidget *create = nullptr;
    // Tested before the move, which leaves the parameter unusable. Without a callback `create`
    // stays null and the tile gets no button.
    if (onCreate) {
        create =
            new QvOutlineButton(texts.simple_text_constant_create_scene(), std::move(onCreate));
        create->setObjectName(QStringLiteral("NoScenesCreateButton"));
    }
    auto *tile = new QvInfoTile(QvInfoTileOptions{
        .title = texts.scene_overview_page_no_scenes_title(),
        .text = texts.scene_overview_page_no_scenes_text(),
        .icon = AppIcons::sceneIconDefaultIcon,
        .action = create,
    });
    tile->setObjectName(QStringLiteral("NoScenesTile"));
    return tile;
}

} // namespace orbilume::presentation
