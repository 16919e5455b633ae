#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::domain {
struct ScheduleEntry;
}
namespace orbilume::application {
class ScheduleDetailsCubit;
}

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;

/// What the schedule details page reads and drives.
struct ScheduleDetailsSources
{
    std::shared_ptr<application::ScheduleDetailsCubit> details;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// One schedule: its events (each a "ScheduleEventTile" with its icon,
/// time, weekdays and scene, and a menu "ScheduleEventMenuButton_<i>"), the
/// add button and the schedule menu ("ScheduleDetailsMenuButton": rename,
/// delete). A tap on an event opens the event editor.
class ScheduleDetailsPage : public QWidget
{
    Q_OBJECT

public:
    ScheduleDetailsPage(ScheduleDetailsSources sources, const l10n::AppLocalizations &texts,
                        QWidget *parent = nullptr);

private:
    void render();
    QWidget *eventRow(const domain::ScheduleEntry &entry, int index);
    void openEditor(const domain::ScheduleEntry *entry);
    void openScheduleMenu();
    void openEventMenu(const domain::ScheduleEntry &entry);
    void confirmDeletion();
    void leave();

    ScheduleDetailsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QvAppBarTitle *m_title;
    QWidget *m_list;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
