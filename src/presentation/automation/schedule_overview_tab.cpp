/*
 * Builds the schedules tab around an AutomationTabView, which reaches the tab's content, selection
 * and delete dialog through hooks. The schedule cubit holds the schedules and the selection, and
 * the filter cubit narrows what is shown. Changes of either one trigger the view's render. Taps,
 * long presses and switches go straight to the schedule cubit, so the tab keeps no copy of its
 * state. Work that has to be awaited runs detached and holds the cubit by shared pointer.
 */
#include "schedule_overview_tab.h"

#include "automation_dialogs.h"
#include "automation_tab_view.h"
#include "delete_schedule_dialog.h"
#include "schedule_tile.h"
#include "tile_wrap.h"

#include "application/schedules/schedule_overview_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Both parameters are taken by value and so live in the coroutine frame: the cubit and the name
// last until the creation ends, even if the tab is deleted meanwhile.
QCoro::Task<> createNamed(std::shared_ptr<application::ScheduleOverviewCubit> schedules,
                          QString name)
{
    auto creating = schedules->createSchedule(std::move(name));
    co_await creating;
}

// Passes no ids, so what gets deleted is decided by the cubit's own selection when this runs, not
// by the list the dialog was given. The cubit is kept alive through the wait as in createNamed.
QCoro::Task<> deleteSchedules(std::shared_ptr<application::ScheduleOverviewCubit> schedules)
{
    auto deleting = schedules->deleteSelectedSchedules();
    co_await deleting;
}

} // namespace

ScheduleOverviewTab::ScheduleOverviewTab(ScheduleTabSources sources,
                                         const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("ScheduleOverviewTab"));
    // The content hook needs the tab itself and returns null once the tab is gone. The other hooks
    // capture only the cubit and do not depend on the tab.
    QPointer<ScheduleOverviewTab> self(this);
    auto schedules = m_sources.schedules;
    m_view = new AutomationTabView(
        texts, AutomationTabView::Hooks{
                   .content = [self] { return self ? self->content() : nullptr; },
                   .selectionNotEmpty =
                       [schedules] { return !schedules->state().selectedSchedules.isEmpty(); },
                   .disableSelection = [schedules] { schedules->disableSelection(); },
                   .clearSelection = [schedules] { schedules->clearSelection(); },
                   .askToDelete =
                       [&texts, schedules](QPointer<QWidget> context, std::function<void()> leave) {
                           // The selection is copied into a vector when the hook runs, so the
                           // dialog's list stays fixed while the cubit's state may move on. The
                           // texts are held by reference and must outlive the hook.
                           return showDeleteScheduleDialog(
                               context, texts, schedules->state().selectedSchedules.toVector(),
                               [schedules] { return deleteSchedules(schedules); },
                               std::move(leave));
                       },
                   .sheet = {},
                   .sheetKey = QStringLiteral("ScheduleOverviewBottomSheet"),
               });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_states = follow(m_view, m_sources.schedules->stream(), &AutomationTabView::render);
    m_filterStates = follow(m_view, m_sources.filter->stream(), &AutomationTabView::render);
    // The first content is drawn directly, so it does not depend on either stream having sent a
    // state.
    m_view->render();
}

// Builds a new widget on each call, with three outcomes tested in this order: no schedules at all,
// none left by the filter, or the tiles. The unfiltered list has to be tested first: with three
// schedules that all fail the filter, the user gets the filter message and no create button.
QWidget *ScheduleOverviewTab::content()
{
    const application::ScheduleOverviewState &state = m_sources.schedules->state();
    if (state.schedules.empty()) {
        auto *add =
            new QvOutlineButton(m_texts.schedule_overview_add_schedule(), [self = QPointer(this)] {
                if (self) {
                    self->createSchedule();
                }
            });
        add->setObjectName(QStringLiteral("InfoTileCreateButton"));
        auto *tile = new QvInfoTile({.title = m_texts.schedule_overview_no_schedules_title(),
                                     .text = m_texts.schedule_overview_no_schedules_subtitle(),
                                     .action = add});
        tile->setObjectName(QStringLiteral("NoSchedulesInfoTile"));
        return tile;
    }
    const std::vector<domain::Schedule> shown = m_sources.filter->filterSchedules(state.schedules);
    if (shown.empty()) {
        auto *tile =
            new QvInfoTile({.title = m_texts.schedule_overview_no_schedules_filter_title(),
                            .text = m_texts.schedule_overview_no_schedules_filter_subtitle()});
        tile->setObjectName(QStringLiteral("NoFilteredSchedulesInfoTile"));
        return tile;
    }
    QPointer<ScheduleOverviewTab> self(this);
    std::vector<QWidget *> tiles;
    for (const domain::Schedule &schedule : shown) {
        const QString id = schedule.id();
        // The schedule is captured by copy because the filtered list ends with this method. The
        // selection is read at the moment of the tap, so a tile built before a selection began
        // still selects instead of opening.
        const auto onTap = [self, schedule] {
            if (!self) {
                return;
            }
            if (!self->m_sources.schedules->state().selectedSchedules.isEmpty()) {
                self->m_sources.schedules->selectSchedule(schedule);
            } else if (self->m_sources.openDetails) {
                self->m_sources.openDetails(schedule);
            }
        };
        // Goes to the selection whatever its current state, so this is the way a first schedule
        // gets selected.
        const auto onLongPress = [self, schedule] {
            if (self) {
                self->m_sources.schedules->selectSchedule(schedule);
            }
        };
        // Captures the cubit and the id but not the tab, so a switch already started can finish
        // after the tab is gone.
        const auto onToggle = [schedules = m_sources.schedules, id](bool active) {
            core::detach(schedules->toggleSchedule(id, active),
                         QStringLiteral("switch a schedule"));
        };
        auto *tile = new ScheduleTile(schedule, state.getSceneNamesOfSchedule(id),
                                      state.selectedSchedules.contains(schedule), onTap,
                                      onLongPress, onToggle, this);
        // The number is the position among the shown tiles, taken before the tile is added, so the
        // first is ScheduleTile_0. It changes with the filter and does not identify a schedule.
        tile->setObjectName(QStringLiteral("ScheduleTile_%1").arg(tiles.size()));
        tiles.push_back(tile);
    }
    return overviewTiles(std::move(tiles), state.isSelectionActive, this);
}

// Returns at once while the dialog runs detached. The name callback holds the cubit rather than
// the tab, so a confirmed name can still be stored when the tab no longer exists.
void ScheduleOverviewTab::createSchedule()
{
    auto schedules = m_sources.schedules;
    core::detach(
        showCreateSchedulerDialog(
            this, m_texts, [schedules](QString name) { return createNamed(schedules, name); }),
        QStringLiteral("create a schedule"));
}

QCoro::Task<>
ScheduleOverviewTab::showCreateSchedulerDialog(QPointer<QWidget> context,
                                               const l10n::AppLocalizations &texts,
                                               std::function<QCoro::Task<>(QString)> onName)
{
    // Being static, this uses nothing of a tab: the caller decides through the callback what
    // happens to the name.
    return showAutomationNamingDialog(context, texts,
                                      AutomationNamingRequest{
                                          .title = texts.schedule_create_title(),
                                          .text = texts.schedule_create_subtitle(),
                                          .write = std::move(onName),
                                      });
}

} // namespace orbilume::presentation
