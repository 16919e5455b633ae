#pragma once

#include "core/subscription.h"
#include "domain/schedules/schedule.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class ScheduleOverviewCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class AutomationTabView;

/// What the schedules tab reads and drives.
struct ScheduleTabSources
{
    std::shared_ptr<application::ScheduleOverviewCubit> schedules;
    std::shared_ptr<application::StructureFilterCubit> filter;
    std::function<void(domain::Schedule)> openDetails;
};

/// The schedules tab of the automation page: one tile per schedule that
/// passes the structure filter (keys "ScheduleTile_<i>"), with the names of
/// its scenes and its switch. A tap opens a schedule, a long press selects
/// it; while schedules are selected a tap toggles the selection and the
/// menu sheet ("ScheduleOverviewBottomSheet") offers to delete them.
class ScheduleOverviewTab : public QWidget
{
    Q_OBJECT

public:
    ScheduleOverviewTab(ScheduleTabSources sources, const l10n::AppLocalizations &texts,
                        QWidget *parent = nullptr);

    /// The create dialog of a new schedule.
    void createSchedule();
    /// The naming dialog of a new schedule; `onName` stores the confirmed name.
    static QCoro::Task<> showCreateSchedulerDialog(QPointer<QWidget> context,
                                                   const l10n::AppLocalizations &texts,
                                                   std::function<QCoro::Task<>(QString)> onName);

private:
    QWidget *content();

    ScheduleTabSources m_sources;
    const l10n::AppLocalizations &m_texts;
    AutomationTabView *m_view;
    core::Subscription m_states;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
