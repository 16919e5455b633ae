// A schedule's details page and the event editor on their real widgets with
// the real holders against the stand-in: the event rows, removing events,
// a refused rename reported and offered again, the offset field, a refused
// window limit, the overlap alert, and the location check of sun events.

#include "automation_screens.h"

#include "app/routes/automation_routes.h"
#include "application/schedules/event_configuration_cubit.h"
#include "application/schedules/schedule_details_cubit.h"
#include "presentation/automation/event_configuration_page.h"
#include "presentation/automation/schedule_details_page.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::EventConfigurationCubit;
using application::ScheduleDetailsCubit;
using application::ScheduleEventType;
using domain::Schedule;
using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::Weekday;

namespace {

// Saturday and Sunday stay free on purpose of the overlap test, which moves an event to Saturday
// to get clear of the sun window.
const domain::Weekdays kWorkingDays{Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu,
                                    Weekday::fri};

/// "Office hours": sunrise + 15 min. held between 06:00 and 08:00 calling
/// "Morning", and 18:00 calling "Evening", Monday to Friday.
Schedule officeHours(test::AutomationSession &session, bool bothEvents = true)
{
    auto repository = session.get<domain::ScheduleRepository>();
    const Schedule created = test::runTask(repository->createByName(u"Office hours"_s));
    // The latest time stands before the earliest in the Astro event: {8, 0} is the end of the
    // window and {6, 0} its start, followed by the offset of 15 minutes.
    core::OrderedSet<ScheduleEntry> entries{
        {ScheduleEvent::Astro{domain::AstroEventType::sunrise, {8, 0}, {6, 0}, 15, kWorkingDays},
         domain::ScheduleOutput::singleScene(u"201"_s, u"Morning"_s)}};
    // The sunrise entry goes in first and keeps index 0; the 18:00 entry gets index 1. Tests
    // address the entries by these positions.
    if (bothEvents) {
        entries.insert({ScheduleEvent::AbsoluteTime{{18, 0}, kWorkingDays},
                        domain::ScheduleOutput::singleScene(u"202"_s, u"Evening"_s)});
    }
    // Returns the result of the update, not `created`, because only the former carries the
    // entries.
    return test::runTask(
        repository->update(created.copyWith(std::nullopt, std::nullopt, std::move(entries))));
}

// Takes the first label of that name at any depth below `inside`. Where rows repeat a name, pass
// the row and not the page.
QString labelText(const QWidget *inside, const QString &name)
{
    const auto *label = inside->findChild<presentation::QvLabel *>(name);
    return label ? label->text() : QString();
}

// Replaces the whole text key by key, so the field's own filtering and range checks see each
// character as they would from a keyboard.
void typeInto(QWidget *field, const QString &text)
{
    auto *input = qobject_cast<presentation::QvTextInputField *>(field);
    QVERIFY(input != nullptr);
    input->lineEdit()->setFocus();
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), text);
}

struct DetailsPage : test::ScreenSession
{
    explicit DetailsPage(bool bothEvents = true)
        : schedule(officeHours(session, bothEvents))
        , details(session.registry.getWithParams<ScheduleDetailsCubit, Schedule>(schedule))
    {
        // The set-up has already written the schedule; clearing the log keeps those requests out
        // of what the tests check.
        session.standIn->clearRequestLog();
        page = show(new presentation::ScheduleDetailsPage(
            presentation::ScheduleDetailsSources{
                .details = details,
                .page = context.sources(),
                .errorDialogs = &context.errorDialogs(),
            },
            texts()));
    }
    ~DetailsPage()
    {
        // The page goes before the cubit is closed, so no widget is left that shows a closed
        // holder.
        delete page;
        test::runTask(details->close());
    }

    // Has to stay declared before `details`: members are initialised in the order of declaration,
    // and the cubit is built from the schedule.
    Schedule schedule;
    std::shared_ptr<ScheduleDetailsCubit> details;
    presentation::ScheduleDetailsPage *page = nullptr;
};

// Opens the editor on an entry of the office hours: index 0 is the sunrise event, index 1 the one
// at 18:00, and no index starts a new event.
struct EditorPage : test::ScreenSession
{
    explicit EditorPage(std::optional<int> entryIndex, bool sitePosition = true,
                        QSize size = QSize(1280, 900))
        : test::ScreenSession(test::automationSite(), sitePosition, size)
        , schedule(officeHours(session))
    {
        std::optional<ScheduleEntry> entry;
        if (entryIndex) {
            entry = schedule.entries().toVector().at(std::size_t(*entryIndex));
        }
        presentation::EventConfigurationSources sources =
            app::eventConfigurationSources(session.registry, context, schedule, entry);
        // Has to be taken before `sources` is moved into the page below.
        editor = sources.editor;
        session.standIn->clearRequestLog();
        page = show(new presentation::EventConfigurationPage(std::move(sources), texts()));
        // An edited event's scene is read after the page opens.
        test::runUntil([&] { return !entryIndex || editor->state().selectedScene.has_value(); });
        test::flushEvents();
    }
    ~EditorPage()
    {
        // May be null when a test has already deleted the page; deleting null does nothing. The
        // editor is closed afterwards in either case.
        delete page;
        test::runTask(editor->close());
    }

    /// Picks `hour`:00 in the time picker of the field.
    void pickTime(const QString &field, int hour)
    {
        click(field);
        auto *hours = waitFor<QSpinBox>(u"TimePickerHour"_s);
        QVERIFY(hours != nullptr);
        hours->setValue(hour);
        // The minute is set as well, so the result is a full hour whatever time the picker opened
        // with.
        find<QSpinBox>(u"TimePickerMinute"_s)->setValue(0);
        click(u"QvDialogConfirm"_s);
    }

    // Keeps only requests whose path names this schedule, so other traffic does not disturb the
    // counts.
    QStringList scheduleWrites() const
    {
        return session.writes().filter(u"rest/devices/taskmodules/"_s + schedule.id());
    }

    Schedule schedule;
    std::shared_ptr<EventConfigurationCubit> editor;
    presentation::EventConfigurationPage *page = nullptr;
};

} // namespace

class TestScheduleScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, which lets events left over
    // from closed pages and dialogs run before the next one starts.
    void cleanup() { presentation::test::OverlayTestWindow::settle(); }

    void eventRows()
    {
        DetailsPage page;
        QVERIFY(page.session.loggedIn());
        QVERIFY(page.waitFor(u"ScheduleEventTile"_s) != nullptr);
        // Every row carries the same key; they stand in the schedule's order.
        QList<QWidget *> rows;
        for (QWidget *row : page.page->findChildren<QWidget *>(u"ScheduleEventTile"_s)) {
            // Counts only rows on show, since findChildren() also returns hidden widgets that
            // carry the key.
            if (row->isVisible()) {
                rows.append(row);
            }
        }
        QCOMPARE(rows.size(), 2);
        // A sun event shows its offset in the time label, while the fixed event below shows its
        // clock time.
        QCOMPARE(labelText(rows[0], u"EventTileTime"_s), u"+15 min."_s);
        QCOMPARE(labelText(rows[0], u"EventTileWeekdays"_s), u"Mon - Fri"_s);
        QCOMPARE(labelText(rows[0], u"EventTileScene"_s), u"Morning"_s);
        QCOMPARE(labelText(rows[1], u"EventTileTime"_s), u"18:00"_s);
    }

    void removingEvents()
    {
        DetailsPage page;
        QVERIFY(page.session.loggedIn());
        // One of two events goes without a question.
        page.click(u"ScheduleEventMenuButton_1"_s);
        page.click(u"ScheduleEventDeleteButton"_s);
        // With another event remaining, no dialog may open on the way to the deletion.
        QVERIFY(page.window.topPanel() == nullptr);
        QVERIFY(test::runUntil([&] { return page.details->state().entries.size() == 1; }));
        QVERIFY(!page.session.writes().filter(u"taskmodules/"_s + page.schedule.id()).isEmpty());

        // The last one only with its schedule, after asking.
        test::flushEvents();
        // The remaining event now has index 0, as the menu buttons are numbered by position.
        page.click(u"ScheduleEventMenuButton_0"_s);
        page.click(u"ScheduleEventDeleteButton"_s);
        QVERIFY(page.overlayTexts().contains(u"Delete schedule"_s));
        page.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil([&] {
            // The log entry starts the path with the method, so this matches the removal of the
            // schedule and not an update of its entries.
            return !page.session.writes()
                        .filter(u"DELETE rest/devices/taskmodules/"_s + page.schedule.id())
                        .isEmpty();
        }));
    }

    void refusedRenameIsReportedAndOfferedAgain()
    {
        DetailsPage page;
        QVERIFY(page.session.loggedIn());
        // Set before the rename, so that the very first write for this schedule is refused.
        page.session.refuseWrites(page.schedule.id());
        page.click(u"ScheduleDetailsMenuButton"_s);
        page.click(u"ScheduleContextRenameButton"_s);
        typeInto(page.waitFor(u"QvDialogTextField"_s), u"Weekdays"_s);
        page.click(u"QvDialogConfirm"_s);
        QVERIFY(page.waitFor(u"WriteFailedDialog"_s) != nullptr);
        // The refused name stays on show until the schedule is next reported.
        QCOMPARE(labelText(page.page, u"QvAppBarTitle"_s), u"Weekdays"_s);

        // Lifted before the second attempt, which this time has to go through.
        page.session.standIn->clearStatusOverrides();
        // The failure dialog's confirm button shares its key with the rename dialog's. Pressing it
        // brings the rename dialog back.
        page.click(u"QvDialogConfirm"_s);
        auto *field = page.waitFor<presentation::QvTextInputField>(u"QvDialogTextField"_s);
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), u"Weekdays"_s);
        // The refused name can be sent again unchanged, even though the title already shows it.
        QVERIFY(page.find<QAbstractButton>(u"QvDialogConfirm"_s)->isEnabled());
        page.click(u"QvDialogConfirm"_s);
        QVERIFY(test::runUntil(
            [&] { return labelText(page.page, u"QvAppBarTitle"_s) == u"Weekdays"_s; }));
    }

    void offsetField_data()
    {
        // The columns follow one input: the keys typed, the text in the field afterwards, the
        // minutes in the editor's state, and the text after Return.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("afterEnter");
        // The limit acts while typing: -20 is still in range, and the last 0 would make it -200,
        // so the field turns to -180 at once.
        QTest::newRow("below the range") << u"-200"_s << u"-180"_s << -180 << u"-180"_s;
        QTest::newRow("a letter is dropped") << u"12a"_s << u"12"_s << 12 << u"12"_s;
        // The minus is accepted only at the start; after the 1 it is dropped and the 2 follows,
        // which gives 12.
        QTest::newRow("a minus inside is refused") << u"1-2"_s << u"12"_s << 12 << u"12"_s;
        // The point stays visible while typing, but the text is no whole number and the state
        // takes 0. Return then writes that 0 back into the field.
        QTest::newRow("a trailing point counts as 0") << u"12."_s << u"12."_s << 0 << u"0"_s;
    }
    void offsetField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, offset);
        QFETCH(QString, afterEnter);
        EditorPage page(0);
        QVERIFY(page.session.loggedIn());
        auto *field = page.waitFor<presentation::QvTextInputField>(u"EventOffsetTextField"_s);
        QVERIFY(field != nullptr);
        // The offset of the sunrise entry, so the field shows the edited event before anything is
        // typed.
        QCOMPARE(field->text(), u"15"_s);
        typeInto(field, typed);
        QCOMPARE(field->text(), shown);
        test::flushEvents();
        QCOMPARE(page.editor->state().offsetMinutes, offset);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(field->text(), afterEnter);
    }

    void refusedWindowLimitShowsTheHint()
    {
        EditorPage page(0);
        QVERIFY(page.session.loggedIn());
        QCOMPARE(page.editor->state().astroMaxTime, std::optional(domain::Time(8, 0)));
        // Not earlier than 09:00 with the window ending at 08:00.
        page.pickTime(u"NotEarlierTimeConfig"_s, 9);
        // 09:00 would lie after the end at 08:00, so the limit is refused and the start stays at
        // 06:00.
        QVERIFY(page.waitFor(u"WrongTimeFrameWarning"_s) != nullptr);
        QCOMPARE(page.editor->state().astroMinTime, std::optional(domain::Time(6, 0)));
        page.click(u"QvDialogConfirm"_s);
        // 07:00 lies before 08:00 and is taken, which also makes the form differ from the stored
        // event and enables saving.
        page.pickTime(u"NotEarlierTimeConfig"_s, 7);
        QCOMPARE(page.editor->state().astroMinTime, std::optional(domain::Time(7, 0)));
        QVERIFY(page.find(u"SaveButtonEnabled"_s) != nullptr);
    }

    void fixedTimeInsideASunWindowIsNotSaved()
    {
        EditorPage page(std::nullopt);
        QVERIFY(page.session.loggedIn());
        // A new event has no scene yet, so there is nothing to save.
        QVERIFY(page.find(u"SaveButtonDisabled"_s) != nullptr);
        page.click(u"SceneSelectionTrigger"_s);
        page.click(u"SceneSelectionTile"_s);
        QVERIFY(page.editor->state().selectedScene.has_value());
        // 07:00 lies between 06:00 and 08:00, the window of the sunrise event, on days that both
        // events share.
        page.pickTime(u"AbsoluteTimeConfig"_s, 7);
        page.click(u"SaveButtonEnabled"_s);
        QVERIFY(page.waitFor(u"TimeWithinTimeFrame"_s) != nullptr);
        page.click(u"QvDialogConfirm"_s);
        // The alert comes instead of the write, and closing it does not send the event after all.
        QCOMPARE(page.scheduleWrites(), QStringList());

        // On Saturday only the window does not apply.
        for (const char *day : {"mon", "tue", "wed", "thu", "fri"}) {
            page.click(u"WeekdayChip_"_s + QLatin1String(day));
        }
        // Tapping the five chips took all days away, and an event without a day cannot be saved.
        QVERIFY(page.find(u"SaveButtonDisabled"_s) != nullptr);
        page.click(u"WeekdayChip_sat"_s);
        page.click(u"SaveButtonEnabled"_s);
        // Saving disables the button again, which serves as the sign that the write has finished.
        QVERIFY(test::runUntil([&] { return page.find(u"SaveButtonDisabled"_s) != nullptr; }));
        QCOMPARE(page.scheduleWrites().size(), 1);
        // The two events of the office hours and the new one on Saturday.
        QCOMPARE(page.editor->state().schedule.entries().size(), 3);
    }

    void aFormThatFitsDoesNotScroll_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fits");
        QTest::newRow("640 x 480") << QSize(640, 480) << true;
        QTest::newRow("narrow: more rows") << QSize(330, 480) << false;
    }

    // The fixed-time form fits a 640 x 480 window, yet its page showed a
    // scroll bar: the weekday chips asked for the height of one chip per
    // row. Where they wrap, the page still makes room for every row.
    void aFormThatFitsDoesNotScroll()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        // Entry 1 is the event at 18:00, so the editor opens with the fixed-time form.
        EditorPage page(1, true, size);
        QVERIFY(page.session.loggedIn());
        QVERIFY(page.find(u"AbsoluteTimeConfig"_s) != nullptr);
        presentation::test::OverlayTestWindow::settle();
        auto *scroll = page.page->findChild<QScrollArea *>();
        QVERIFY(scroll != nullptr);
        QWidget *sunday = page.find(u"WeekdayChip_sun"_s);
        QVERIFY(sunday != nullptr);
        // Mapped into the scrolled content and not the viewport: the content must have room for
        // the Sunday chip, even if one has to scroll to see it.
        const QRect shown(sunday->mapTo(scroll->widget(), QPoint()), sunday->size());
        QVERIFY(scroll->widget()->rect().contains(shown));
        if (fits) {
            // A maximum of 0 means that there is nothing to scroll. The narrow window is only
            // asked to make room for the wrapped chips.
            QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        }
    }

    void pageReleasedWhileSaving()
    {
        EditorPage page(1);
        QVERIFY(page.session.loggedIn());
        page.click(u"WeekdayChip_sat"_s);
        QTest::mouseClick(page.find(u"SaveButtonEnabled"_s), Qt::LeftButton);
        // The page goes while the write is on its way; the write ends.
        delete page.page;
        // Cleared so that the fixture's destructor does not delete the page a second time.
        page.page = nullptr;
        // The editor is still held by the fixture, so the save it started can finish without the
        // page.
        QVERIFY(test::runUntil([&] { return page.scheduleWrites().size() == 1; }));
        // Gives callbacks that arrive after the write a chance to run while the page is gone.
        presentation::test::OverlayTestWindow::settle();
    }

    void sunEventWithoutSiteAsksForItFirst()
    {
        // The second argument leaves out the site's position, which sun events depend on.
        EditorPage page(std::nullopt, false);
        QVERIFY(page.session.loggedIn());
        QWidget *dropdown = page.waitFor(u"EventConfigTypeDropdown"_s);
        QVERIFY(dropdown != nullptr);
        auto *type = dropdown->findChild<presentation::QvDropdownField *>();
        QVERIFY(type != nullptr);
        QTest::mouseClick(type, Qt::LeftButton);
        QVERIFY(type->menu() != nullptr);
        // trigger() does not close the menu by itself, so it is closed explicitly in the next
        // step.
        type->menu()->findChild<QAction *>(u"EventTypeSunrise"_s)->trigger();
        type->menu()->close();
        test::flushEvents();
        // The type changes at once, before the location is known; the dialog is only asked for
        // afterwards.
        QVERIFY(page.editor->state().eventType == ScheduleEventType::sunrise);
        QVERIFY(page.waitFor(u"LocationDialogKey"_s) != nullptr);
        page.click(u"QvDialogCancel"_s);
        // Cancelling leaves the site without a position, so the editor goes back to the fixed time
        // and its form.
        QVERIFY(test::runUntil(
            [&] { return page.editor->state().eventType == ScheduleEventType::absoluteTime; }));
        QVERIFY(page.waitFor(u"AbsoluteTimeConfig"_s) != nullptr);
    }
};

QTEST_MAIN(TestScheduleScreens)
#include "tst_schedule_screens.moc"
