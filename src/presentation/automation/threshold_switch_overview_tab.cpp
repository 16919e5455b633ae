/*
 * Lists the threshold switches as tiles and lets the user open, toggle, select, create and delete
 * them. The tab supplies hooks to an `AutomationTabView`, which is rendered again when the shared
 * overview cubit's stream delivers; `content` then builds either an info tile or one tile per
 * switch. Selection lives in the cubit, so tiles, view and the delete sheet all see the same set.
 * A `MandatoryUpdateWrapper` around the view compares the gateway's version with the required
 * minimum.
 */
#include "threshold_switch_overview_tab.h"

#include "automation_dialogs.h"
#include "automation_tab_view.h"
#include "threshold_switch_tile.h"
#include "tile_wrap.h"

#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/mandatory_update_wrapper.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Holds its own share of the cubit, so creation can finish even if the tab that opened the dialog
// is gone.
QCoro::Task<> createNamed(std::shared_ptr<application::ThresholdSwitchOverviewCubit> switches,
                          QString name)
{
    auto creating = switches->createThresholdSwitch(std::move(name));
    co_await creating;
}

// Takes no list: the cubit deletes what it holds as selected when this runs. The selection
// therefore has to stay in place until the user has confirmed.
QCoro::Task<> deleteSwitches(std::shared_ptr<application::ThresholdSwitchOverviewCubit> switches)
{
    auto deleting = switches->deleteSelectedThresholdSwitches();
    co_await deleting;
}

/// The tab's menu sheet while switches are selected: Cancel empties the
/// selection; Delete asks about the switches selected at that moment and,
/// on confirm, deletes them and calls `leave`.
class DeleteThresholdSwitchBottomSheet : public QvBottomSheetForMenu
{
public:
    // `this` is passed to `deleteAction` before the base class is constructed. That works only
    // because the function is static and merely stores the pointer for a later press; it must not
    // use the sheet while building the button.
    DeleteThresholdSwitchBottomSheet(
        const l10n::AppLocalizations &texts, QSize window,
        std::shared_ptr<application::ThresholdSwitchOverviewCubit> switches,
        std::function<void()> leave)
        : QvBottomSheetForMenu(texts, {deleteAction(this, texts, switches, std::move(leave))},
                               window, [switches] { switches->clearSelection(); })
    {}

private:
    /// The button is a child of `sheet`, so its presses never outlive it.
    static QWidget *
    deleteAction(DeleteThresholdSwitchBottomSheet *sheet, const l10n::AppLocalizations &texts,
                 std::shared_ptr<application::ThresholdSwitchOverviewCubit> switches,
                 std::function<void()> leave)
    {
        // The press reads the selection from the cubit at that time, not when the sheet was built,
        // so switches selected later are included. `texts` is captured by reference and has to
        // outlive the sheet.
        auto *remove = new QvTextIconButton(
            texts.simple_text_constant_delete(), AppIcons::deleteBin,
            [sheet, &texts, switches, leave = std::move(leave)] {
                core::detach(showDeleteThresholdSwitchDialog(
                                 sheet, texts, switches->state().selectedThresholdSwitches,
                                 [switches] { return deleteSwitches(switches); }, leave),
                             QStringLiteral("delete twilight switches"));
            });
        remove->setObjectName(QStringLiteral("DeleteButtonText"));
        return remove;
    }
};

} // namespace

// The single source of the required version: both the `m_available` check and the update wrapper
// call it, so the two cannot disagree about the limit.
domain::FirmwareVersion ThresholdSwitchOverviewTab::minimumVersion()
{
    return domain::FirmwareVersion(domain::FirmwareEdition::unknown, 1, 15, 3, 0, 0,
                                   QStringLiteral("std"));
}

// `m_available` is true when no gateway version is known; the test for that comes first, so the
// empty value is not dereferenced. It reads `m_sources`, as `sources` has been moved from, and so
// depends on `m_sources` being initialised earlier.
ThresholdSwitchOverviewTab::ThresholdSwitchOverviewTab(ThresholdSwitchTabSources sources,
                                                       const l10n::AppLocalizations &texts,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_available(!m_sources.gatewayVersion
                  || !MandatoryUpdateWrapper::isOlder(*m_sources.gatewayVersion, minimumVersion()))
{
    setObjectName(QStringLiteral("ThresholdSwitchOverviewTab"));
    QPointer<ThresholdSwitchOverviewTab> self(this);
    auto switches = m_sources.thresholdSwitches;
    // `clearSelection` and `askToDelete` stay empty, since the sheet built here brings its own
    // Cancel and Delete. The content hook returns null once the tab is gone, while the selection
    // hooks need only the shared cubit.
    m_view = new AutomationTabView(
        texts,
        AutomationTabView::Hooks{
            .content = [self] { return self ? self->content() : nullptr; },
            .selectionNotEmpty =
                [switches] { return !switches->state().selectedThresholdSwitches.isEmpty(); },
            .disableSelection = [switches] { switches->disableSelection(); },
            .clearSelection = {},
            .askToDelete = {},
            .sheet =
                [&texts, switches](QSize window, std::function<void()> leave) {
                    return new DeleteThresholdSwitchBottomSheet(texts, window, switches,
                                                                std::move(leave));
                },
            .sheetKey = QStringLiteral("ThresholdSwitchBottomSheet"),
        });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MandatoryUpdateWrapper(m_view, minimumVersion(), m_sources.gatewayVersion,
                                                 texts, Qt::AlignCenter, true));
    // The stream drives the view's `render`, not a method of the tab; the tab's part is reached
    // through the content hook. The direct call below shows the state that already exists.
    m_states = follow(m_view, switches->stream(), &AutomationTabView::render);
    m_view->render();
}

// Builds new widgets from the current state on each call and keeps no pointer to them, so nothing
// may rely on a tile surviving a state change.
QWidget *ThresholdSwitchOverviewTab::content()
{
    const application::ThresholdSwitchOverviewState &state = m_sources.thresholdSwitches->state();
    if (state.thresholdSwitches.empty()) {
        auto *add = new QvOutlineButton(m_texts.threshold_overview_add_threshold_switch(),
                                        [self = QPointer(this)] {
                                            if (self) {
                                                self->createThresholdSwitch();
                                            }
                                        });
        add->setObjectName(QStringLiteral("InfoTileCreateButton"));
        auto *tile = new QvInfoTile({.title = m_texts.threshold_overview_no_threshold_title(),
                                     .text = m_texts.threshold_overview_no_threshold_subtitle(),
                                     .action = add});
        tile->setObjectName(QStringLiteral("NoThresholdSwitchesInfoTile"));
        return tile;
    }
    QPointer<ThresholdSwitchOverviewTab> self(this);
    std::vector<QWidget *> tiles;
    for (const domain::ThresholdSwitch &thresholdSwitch : state.thresholdSwitches) {
        const QString id = thresholdSwitch.id();
        auto *tile = new ThresholdSwitchTile(
            thresholdSwitch, state.selectedThresholdSwitches.contains(thresholdSwitch),
            [self, thresholdSwitch] {
                // A tap has two meanings. With a selection under way it goes to the selection;
                // otherwise it opens the details, if a handler was given. The selection is read at
                // tap time, and the switch is captured as a copy because the loop's reference
                // points into a state that may be replaced.
                if (!self) {
                    return;
                }
                auto &switches = *self->m_sources.thresholdSwitches;
                if (!switches.state().selectedThresholdSwitches.isEmpty()) {
                    switches.selectThresholdSwitch(thresholdSwitch);
                } else if (self->m_sources.openDetails) {
                    self->m_sources.openDetails(thresholdSwitch);
                }
            },
            [self, thresholdSwitch] {
                if (self) {
                    // Selects without asking whether a selection exists. This is how the first
                    // switch gets selected, as the callback above selects only when another one
                    // already is.
                    self->m_sources.thresholdSwitches->selectThresholdSwitch(thresholdSwitch);
                }
            },
            [switches = m_sources.thresholdSwitches, id](bool active) {
                // Needs only the id and the cubit, so it carries no guard for the tab.
                core::detach(switches->toggleThresholdSwitch(id, active),
                             QStringLiteral("switch a twilight switch"));
            },
            this);
        // Named before the tile is added, so the current size is its index: three switches give
        // the suffixes 0, 1 and 2.
        tile->setObjectName(QStringLiteral("ThresholdSwitchTile_%1").arg(tiles.size()));
        tiles.push_back(tile);
    }
    return overviewTiles(std::move(tiles), state.isSelectionActive, this);
}

// The dialog supplies the name and `createNamed` writes it. The tab adds no tile itself; the new
// switch shows up with the cubit's next state.
void ThresholdSwitchOverviewTab::createThresholdSwitch()
{
    auto switches = m_sources.thresholdSwitches;
    core::detach(
        showCreateThresholdSwitchDialog(
            this, m_texts, [switches](QString name) { return createNamed(switches, name); }),
        QStringLiteral("create a twilight switch"));
}

// Static like the rename dialog of the details page, with which it shares the naming dialog and
// the subtitle; only the title and the function receiving the name differ.
QCoro::Task<> ThresholdSwitchOverviewTab::showCreateThresholdSwitchDialog(
    QPointer<QWidget> context, const l10n::AppLocalizations &texts,
    std::function<QCoro::Task<>(QString)> onName)
{
    return showAutomationNamingDialog(context, texts,
                                      AutomationNamingRequest{
                                          .title = texts.threshold_create_title(),
                                          .text = texts.threshold_create_subtitle(),
                                          .write = std::move(onName),
                                      });
}

} // namespace orbilume::presentation
