/*
 * Shows one schedule with its events and starts the actions on it: adding, editing and removing
 * events, renaming and deleting the schedule. The details cubit is the single source of what is
 * shown; each state it reports runs render(), which rebuilds the list, so the actions write to the
 * cubit or open another route and leave the rows alone. Menus, dialogs and writes run detached and
 * can outlast the page. Their callbacks therefore hold copies of entries, a shared cubit and a
 * guarded pointer to the page.
 */
#include "schedule_details_page.h"

#include "automation_dialogs.h"
#include "delete_schedule_dialog.h"
#include "schedule_event_texts.h"

#include "application/schedules/schedule_details_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::ScheduleDetailsCubit;
using domain::ScheduleEntry;

namespace {

/// A row that reports a tap on its free area.
class TappableRow : public QWidget
{
public:
    explicit TappableRow(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has left it.
        // Checking the position lets the user cancel a tap by dragging off the row before letting
        // go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

AppIcons iconOf(const domain::ScheduleEvent &event)
{
    // Anything astronomical other than a sunrise gets the sunset icon, so a further astro type
    // would need its own case here. Events of another kind share the date and time icon.
    if (const auto *astro = event.as<domain::ScheduleEvent::Astro>()) {
        return astro->type == domain::AstroEventType::sunrise ? AppIcons::sunrise
                                                              : AppIcons::sunset;
    }
    return AppIcons::dateTime;
}

// Holding the cubit by value keeps it alive until the write is done, even if the page is destroyed
// in the meantime. deleteSchedule() and removeEntry() rely on the same.
QCoro::Task<> rename(std::shared_ptr<ScheduleDetailsCubit> details, QString name)
{
    auto renaming = details->renameSchedule(std::move(name));
    co_await renaming;
}

QCoro::Task<> deleteSchedule(std::shared_ptr<ScheduleDetailsCubit> details)
{
    auto deleting = details->deleteSchedule();
    co_await deleting;
}

// Only the pointer to the texts is kept in the coroutine, so the texts must live until the removal
// has been reported. The context may vanish earlier, which is why it is a guarded pointer.
QCoro::Task<> removeEntry(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                          std::shared_ptr<ScheduleDetailsCubit> details, ScheduleEntry entry)
{
    auto removing = details->removeEntry(std::move(entry));
    auto reporting =
        reportingFailure(context, *texts, QStringLiteral("Removing an event"), std::move(removing));
    co_await reporting;
}

} // namespace

ScheduleDetailsPage::ScheduleDetailsPage(ScheduleDetailsSources sources,
                                         const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_list(makeSlot())
{
    setObjectName(QStringLiteral("ScheduleDetailsRoutePage"));
    QPointer<ScheduleDetailsPage> self(this);
    // Kept as a member so that render() can change the name after a rename without building the
    // app bar again.
    m_title = new QvAppBarTitle(m_sources.details->state().schedule.name());
    auto *menu = new QvAppBarActionButton({}, AppIcons::cog, [self] {
        if (self) {
            self->openScheduleMenu();
        }
    });
    menu->button()->setObjectName(QStringLiteral("ScheduleDetailsMenuButton"));
    auto *appBar = new QvAppBar(
        QvAppBarOptions{.showBackButton = true, .titleWidget = m_title, .actions = {menu}});
    auto *add = new QvFloatingActionButton([self] {
        if (self) {
            self->openEditor(nullptr);
        }
    });
    add->setObjectName(QStringLiteral("FloatingActionButton"));
    auto *container = new QvPageContainer(QvPageContainerOptions{.appBar = appBar,
                                                                 .body = new QvScrollArea(m_list),
                                                                 .floatingActionButton = add},
                                          m_sources.page, *m_sources.errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    // The subscription brings later states; the direct call below shows the one that is already
    // there.
    m_states = follow(this, m_sources.details->stream(), &ScheduleDetailsPage::render);
    render();
}

void ScheduleDetailsPage::render()
{
    const application::ScheduleDetailsState &state = m_sources.details->state();
    m_title->setTitle(state.schedule.name());
    // An empty schedule gets an info tile with its own add button, which opens the same editor for
    // a new event as the floating button.
    if (state.entries.isEmpty()) {
        QPointer<ScheduleDetailsPage> self(this);
        auto *add = new QvOutlineButton(m_texts.simple_text_constant_add(), [self] {
            if (self) {
                self->openEditor(nullptr);
            }
        });
        add->setObjectName(QStringLiteral("EntryInfoTileCreateButton"));
        auto *tile = new QvInfoTile({.title = m_texts.event_create_title(),
                                     .text = m_texts.event_create_subtitle(),
                                     .action = add});
        tile->setObjectName(QStringLiteral("NoEntriesInfoTile"));
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(tile);
        // The stretch takes up the spare height, so the tile stays at the top instead of being
        // spread over the page.
        column->addStretch();
        setSlot(m_list, box);
        return;
    }
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("ScheduleEventList"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const int gap = qRound(12 * Insets::scale());
    int index = 0;
    for (const ScheduleEntry &entry : state.entries) {
        // Dividers stand between rows and not around them: three events give two dividers, each
        // with the gap above and below it.
        if (index > 0) {
            column->addSpacing(gap);
            column->addWidget(qvDivider());
            column->addSpacing(gap);
        }
        column->addWidget(eventRow(entry, index));
        ++index;
    }
    column->addStretch();
    setSlot(m_list, list);
}

QWidget *ScheduleDetailsPage::eventRow(const ScheduleEntry &entry, int index)
{
    QPointer<ScheduleDetailsPage> self(this);
    // The entry is captured by value, because the state it comes from may be replaced before the
    // row is tapped. The pointer passed on refers to that copy and is valid just for the call,
    // which suffices since openEditor() copies the entry.
    auto *row = new TappableRow([self, entry] {
        if (self) {
            self->openEditor(&entry);
        }
    });
    row->setObjectName(QStringLiteral("ScheduleEventTile"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const int gap = qRound(12 * Insets::scale());
    line->setSpacing(gap);
    auto *icon = new QvAppIcon(iconOf(entry.event), 24);
    icon->setObjectName(QStringLiteral("EventTileIcon"));
    line->addWidget(icon);
    auto *when = new QWidget;
    // A fixed width makes the scene names of all rows begin at the same place, however long the
    // time or the weekdays are.
    when->setFixedWidth(90);
    auto *whenColumn = new QVBoxLayout(when);
    whenColumn->setContentsMargins(0, 0, 0, 0);
    whenColumn->setSpacing(qRound(2 * Insets::scale()));
    auto *time =
        new QvLabel(eventTimeText(entry.event, m_texts), qvTheme().texts.listEntryEmphasis);
    time->setMaxLines(1);
    time->setObjectName(QStringLiteral("EventTileTime"));
    auto *days = new QvLabel(weekdaysText(entry.event.weekdays(), m_texts),
                             qvTheme().texts.tileDetailSecondary);
    days->setMaxLines(1);
    days->setObjectName(QStringLiteral("EventTileWeekdays"));
    whenColumn->addWidget(time);
    whenColumn->addWidget(days);
    line->addWidget(when);
    auto *scene = new QvLabel(entry.output.name, qvTheme().texts.listEntry);
    scene->setMaxLines(1);
    scene->setObjectName(QStringLiteral("EventTileScene"));
    // The stretch factor gives the name the remaining width and thereby pushes the menu button to
    // the right edge.
    line->addWidget(scene, 1);
    auto *more = new QvIconButton(AppIcons::threeDotsMenu, [self, entry] {
        if (self) {
            self->openEventMenu(entry);
        }
    });
    // Unlike the other names in the row, this one carries the index, so that a particular event's
    // button can be found.
    more->setObjectName(QStringLiteral("ScheduleEventMenuButton_%1").arg(index));
    line->addWidget(more);
    return row;
}

void ScheduleDetailsPage::openEditor(const ScheduleEntry *entry)
{
    // A page that stands in no router has nowhere to open the editor, and the request is dropped.
    StackRouter *router = StackRouter::of(this);
    if (router == nullptr) {
        return;
    }
    // A null entry asks for a new event, anything else for editing that one. The route receives
    // copies, so neither the caller's pointer nor the cubit's state has to last beyond this line.
    router->push(EventConfigurationRoute(EventConfigurationRouteArgs{
        .schedule = m_sources.details->state().schedule,
        .entry = entry ? std::optional(*entry) : std::nullopt,
    }));
}

void ScheduleDetailsPage::openScheduleMenu()
{
    QPointer<ScheduleDetailsPage> self(this);
    // Looked up while the page surely exists. The menu can then be closed through the host even if
    // the page has gone by the time an entry is tapped.
    QPointer<QvOverlayHost> host = QvOverlayHost::of(this);
    const auto closeMenu = [host] {
        if (host) {
            host->pop();
        }
    };
    std::vector<QvContextMenuList> lists{{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("ScheduleContextRenameButton"),
                    .label = m_texts.simple_text_constant_rename(),
                    .icon = AppIcons::pencilWrite,
                    .onTap =
                        [self, closeMenu] {
                            // The menu is closed before the naming dialog opens. pop() is not told
                            // which overlay to remove, so a later call could hit the dialog
                            // instead.
                            closeMenu();
                            if (!self) {
                                return;
                            }
                            // The write callback captures the cubit and not the page, so a
                            // confirmed name can still be written after the page has been
                            // destroyed.
                            auto details = self->m_sources.details;
                            core::detach(showAutomationNamingDialog(
                                             self.data(), self->m_texts,
                                             AutomationNamingRequest{
                                                 .title = self->m_texts.schedule_rename_title(),
                                                 .text = self->m_texts.schedule_create_subtitle(),
                                                 .write =
                                                     [details](QString name) {
                                                         return rename(details, std::move(name));
                                                     },
                                             }),
                                         QStringLiteral("rename a schedule"));
                        },
                },
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("ScheduleContextDeleteButton"),
                    .label = m_texts.simple_text_constant_delete(),
                    .icon = AppIcons::deleteBin,
                    .onTap =
                        [self, closeMenu] {
                            // Closing needs no page, so it comes before the check; asking for
                            // confirmation does need one.
                            closeMenu();
                            if (self) {
                                self->confirmDeletion();
                            }
                        },
                    .destructive = true,
                },
            },
    }};
    core::detach(QvContextMenu::right(this, std::move(lists)), QStringLiteral("schedule menu"));
}

void ScheduleDetailsPage::openEventMenu(const ScheduleEntry &entry)
{
    QPointer<ScheduleDetailsPage> self(this);
    QPointer<QvOverlayHost> host = QvOverlayHost::of(this);
    std::vector<QvContextMenuList> lists{{
        .title = m_texts.simple_text_constant_event(),
        .entries = {QvContextMenuEntryInformation{
            .key = QStringLiteral("ScheduleEventDeleteButton"),
            .label = m_texts.simple_text_constant_delete(),
            .icon = AppIcons::deleteBin,
            .onTap =
                [self, host, entry] {
                    // The entry was copied when the menu was opened, so the tap refers to that
                    // event even if the list has been rendered anew since.
                    if (host) {
                        host->pop();
                    }
                    if (!self) {
                        return;
                    }
                    // The last event goes only with its schedule, after asking.
                    if (self->m_sources.details->state().entries.size() == 1) {
                        // The count is read at the tap and not when the menu opened. With two
                        // events left the chosen one is removed below; with one left the user is
                        // asked about the whole schedule.
                        self->confirmDeletion();
                        return;
                    }
                    core::detach(
                        removeEntry(self.data(), &self->m_texts, self->m_sources.details, entry),
                        QStringLiteral("remove an event"));
                },
            .destructive = true,
        }},
    }};
    core::detach(QvContextMenu::right(this, std::move(lists)), QStringLiteral("event menu"));
}

void ScheduleDetailsPage::confirmDeletion()
{
    QPointer<ScheduleDetailsPage> self(this);
    // The deleting callback gets by with the cubit alone. Leaving concerns the page itself, so the
    // second callback checks that it still exists.
    auto details = m_sources.details;
    core::detach(showDeleteScheduleDialog(
                     this, m_texts, {details->state().schedule},
                     [details] { return deleteSchedule(details); },
                     [self] {
                         if (self) {
                             self->leave();
                         }
                     }),
                 QStringLiteral("delete a schedule"));
}

void ScheduleDetailsPage::leave()
{
    // Pops just when the details route is on top. If the user has already gone back, or another
    // route lies above, an unconditional pop would take away the wrong page. An empty router has
    // no top route, hence the null check before the name is compared.
    if (StackRouter *router = StackRouter::of(this)) {
        if (router->topRoute() != nullptr
            && router->topRoute()->routeName() == ScheduleDetailsRoute::name()) {
            router->pop();
        }
    }
}

} // namespace orbilume::presentation
