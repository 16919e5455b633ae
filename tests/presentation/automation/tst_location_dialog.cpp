// The site-location dialog on a real overlay host with its real holder:
// which entries enable confirm and show the polar hint, the automatic
// determination, and what confirming and cancelling store and return.

#include "application/site_location/location_dialog_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/automation/location_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/support/overlay_test_window.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_schedule_repository.h"
#include "support/fake_clock.h"
#include "support/platform/fake_position_source.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using domain::LocationCoords;
using presentation::test::OverlayTestWindow;
using presentation::test::Started;

namespace {

// Bundles the fakes behind one dialog with the cubit built over them. The tests keep it alive
// beside the dialog, so they can read what was stored or asked for after the dialog has closed.
struct LocationDialogFixture
{
    explicit LocationDialogFixture(LocationCoords site)
    {
        // The site is written to the stored record and published before the cubit is created, so
        // the cubit starts out with it. Passing {} gives default coordinates, which the tests use
        // for a site whose position is not known.
        location->stored.coords = site;
        location->updateState(location->stored);
        cubit = std::make_shared<application::LocationDialogCubit>(schedules, location, position);
    }

    std::shared_ptr<orbilume::test::FakeLocationService> location =
        std::make_shared<orbilume::test::FakeLocationService>();
    std::shared_ptr<orbilume::test::FakeScheduleRepository> schedules =
        std::make_shared<orbilume::test::FakeScheduleRepository>();
    std::shared_ptr<orbilume::test::FakePositionSource> position =
        std::make_shared<orbilume::test::FakePositionSource>();
    std::shared_ptr<application::LocationDialogCubit> cubit;
};

// Replaces the whole content of a field through real key events: with everything selected, the
// first key overwrites the old text. An empty text sends no key at all and would leave the old
// content in place.
void type(QvTextInputField *field, const QString &text)
{
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), text);
}

} // namespace

class TestLocationDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts;

private Q_SLOTS:
    // The texts are loaded once and kept in the class because the dialogs receive them by
    // reference.
    void initTestCase() { m_texts = l10n::lookupAppLocalizations(u"en"); }
    // Runs after every test function and every data row, so that work still pending from one
    // dialog is handled before the next one opens.
    void cleanup() { OverlayTestWindow::settle(); }

    // Each row gives the two typed texts, whether confirming must be possible and whether the
    // polar hint must show. The two results are independent: a polar latitude shows the hint and
    // can still be confirmed. Zero is refused for either coordinate although it lies within the
    // geographic range.
    void entries_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<bool>("confirmable");
        QTest::addColumn<bool>("polarHint");
        QTest::newRow("latitude 95") << u"95"_s << u"10"_s << false << false;
        QTest::newRow("longitude -181") << u"10"_s << u"-181"_s << false << false;
        QTest::newRow("latitude 0") << u"0"_s << u"10"_s << false << false;
        QTest::newRow("longitude 0") << u"10"_s << u"0"_s << false << false;
        QTest::newRow("decimal comma") << u"1,5"_s << u"10"_s << false << false;
        QTest::newRow("decimal point") << u"1.5"_s << u"10"_s << true << false;
        // A point with no digits after it still counts as a number, and a negative longitude with
        // decimals is accepted.
        QTest::newRow("trailing point") << u"12."_s << u"-10.25"_s << true << false;
        // QString's number parsing accepts this text and yields NaN, which is false in every range
        // comparison, so a successful parse alone is not enough to enable confirm.
        QTest::newRow("not a number") << u"nan"_s << u"10"_s << false << false;
        // The hint starts at 66.5 inclusive and goes by the distance from the equator, so -66.5
        // shows it as well, while 66.49 does not.
        QTest::newRow("north polar circle") << u"66.5"_s << u"10"_s << true << true;
        QTest::newRow("south polar circle") << u"-66.5"_s << u"10"_s << true << true;
        QTest::newRow("just outside") << u"66.49"_s << u"10"_s << true << false;
        // The empty string sends the test into its Backspace branch, because typing nothing would
        // keep the 48.1 of the stored site.
        QTest::newRow("empty latitude") << QString() << u"10"_s << false << false;
    }
    void entries()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(bool, confirmable);
        QFETCH(bool, polarHint);
        OverlayTestWindow ui;
        LocationDialogFixture fixture({48.1, 11.6});
        Started<bool> shown(showLocationDialog(ui.page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        auto *lat = ui.find<QvTextInputField>(u"LatTextFieldKey"_s);
        auto *lng = ui.find<QvTextInputField>(u"LongTextFieldKey"_s);
        auto *confirm = ui.find<QvDialogConfirmButton>(u"QvDialogConfirm"_s);
        QVERIFY(lat && lng && confirm);
        // The fields must open with the stored site; this also proves that the later results come
        // from the typed text.
        QCOMPARE(lat->text(), u"48.1"_s);
        QCOMPARE(lng->text(), u"11.6"_s);
        type(lng, longitude);
        if (latitude.isEmpty()) {
            lat->lineEdit()->selectAll();
            QTest::keyClick(lat->lineEdit(), Qt::Key_Backspace);
        } else {
            type(lat, latitude);
        }
        QCOMPARE(confirm->isEnabled(), confirmable);
        // The block is looked up and dereferenced in the rows without a hint too, so the dialog
        // has to keep it as a hidden widget rather than create it on demand.
        QCOMPARE(ui.find<QWidget>(u"LocationDialogPolarHintBlock"_s)->isVisible(), polarHint);
        // A stored site is never replaced by the computer's position unasked.
        QCOMPARE(fixture.position->permissionRequests, 0);
        // Closing the route without confirming must still complete the result, with false.
        ui.host->pop();
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QCOMPARE(shown.value(), false);
    }

    // The second column lists the schedule ids left after confirming. 47.0712 lies below the 66.5
    // limit and keeps schedule 1; 70 lies beyond it and leaves the list empty.
    void confirmStoresTheSite_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("outside the polar circles") << u"47.0712"_s << QStringList{u"1"_s};
        QTest::newRow("polar site deletes astronomical schedules") << u"70"_s << QStringList{};
    }
    void confirmStoresTheSite()
    {
        QFETCH(QString, latitude);
        QFETCH(QStringList, remaining);
        OverlayTestWindow ui;
        LocationDialogFixture fixture({48.1, 11.6});
        // The only schedule hangs on sunset, so it is the one a polar site has to remove. Its id
        // is the "1" that the rows expect.
        fixture.schedules->store({domain::Schedule(
            u"Evening"_s, u"1"_s, true,
            {domain::ScheduleEntry{domain::ScheduleEvent::Astro{domain::AstroEventType::sunset,
                                                                domain::Time(23, 0),
                                                                domain::Time(16, 0),
                                                                0,
                                                                {domain::Weekday::fri}},
                                   domain::ScheduleOutput::singleScene(u"201"_s, u"Scene"_s)}})});
        orbilume::test::FakeClock clock;
        // The messenger is created before the dialog opens, so the message shown on confirming can
        // be read from it afterwards.
        auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
        Started<bool> shown(showLocationDialog(ui.page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        type(ui.find<QvTextInputField>(u"LatTextFieldKey"_s), latitude);
        type(ui.find<QvTextInputField>(u"LongTextFieldKey"_s), u"15.4395"_s);
        QTest::mouseClick(ui.find<QWidget>(u"QvDialogConfirm"_s), Qt::LeftButton);
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QCOMPARE(shown.value(), true);
        // The expected latitude is parsed from the row's own text, so the typed digits must reach
        // the store without rounding.
        QCOMPARE(fixture.location->state().coords, (LocationCoords{latitude.toDouble(), 15.4395}));
        QStringList ids;
        for (const auto &schedule : fixture.schedules->values()) {
            ids.append(schedule.id());
        }
        QCOMPARE(ids, remaining);
        // The fixture still holds a reference to the cubit, so it must have been closed
        // explicitly; dropping the dialog's reference would not be enough.
        QVERIFY(fixture.cubit->isClosed());
        QVERIFY(!ui.host->isLoaderVisible());
        // The installer is told that the position was stored.
        QVERIFY(messenger->current() != nullptr);
        QCOMPARE(messenger->current()->objectName(), u"LocationStoredSnackBar"_s);
    }

    void siteWithoutPositionIsDeterminedOnOpening()
    {
        OverlayTestWindow ui;
        LocationDialogFixture fixture({});
        // Set before the dialog opens, since opening it starts the determination. A last known
        // position is enough to fill both fields.
        fixture.position->lastKnown = LocationCoords{47.0712, 15.4395};
        Started<bool> shown(showLocationDialog(ui.page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        QCOMPARE(fixture.position->permissionRequests, 1);
        QCOMPARE(ui.find<QvTextInputField>(u"LatTextFieldKey"_s)->text(), u"47.0712"_s);
        QCOMPARE(ui.find<QvTextInputField>(u"LongTextFieldKey"_s)->text(), u"15.4395"_s);
        QVERIFY(ui.find<QWidget>(u"QvDialogConfirm"_s)->isEnabled());
        // Determining does not store anything.
        QCOMPARE(fixture.location->state().coords, LocationCoords{});
        ui.host->pop();
        OverlayTestWindow::settle();
        QCOMPARE(shown.value(), false);
    }

    void anUnknownSiteIsAskedForAgainWhenReportedAnew()
    {
        OverlayTestWindow ui;
        LocationDialogFixture fixture({});
        Started<bool> shown(showLocationDialog(ui.page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        // No position yet: the fields stay empty.
        QCOMPARE(fixture.position->currentRequests, 1);
        // An undetermined coordinate is written as 0.0, a value that confirm does not accept.
        QCOMPARE(ui.find<QvTextInputField>(u"LatTextFieldKey"_s)->text(), u"0.0"_s);

        // The site is reported anew (other default times), still without coordinates.
        fixture.position->current = LocationCoords{47.0712, 15.4395};
        // Only a default time changes, so the report differs from the previous one while the
        // coordinates stay unknown. The position was set beforehand because this report triggers
        // the second request, taking the count from 1 to 2.
        fixture.location->stored.sunriseMin = domain::Time{5, 30};
        fixture.location->updateState(fixture.location->stored);
        OverlayTestWindow::settle();
        QCOMPARE(fixture.position->currentRequests, 2);
        QCOMPARE(ui.find<QvTextInputField>(u"LatTextFieldKey"_s)->text(), u"47.0712"_s);
        QVERIFY(ui.find<QWidget>(u"QvDialogConfirm"_s)->isEnabled());
        // The found position ends the asking: its own report starts nothing.
        OverlayTestWindow::settle();
        QCOMPARE(fixture.position->currentRequests, 2);
        ui.host->pop();
        OverlayTestWindow::settle();
        QCOMPARE(shown.value(), false);
    }

    void determineButtonAsksEvenWithAStoredSite()
    {
        OverlayTestWindow ui;
        LocationDialogFixture fixture({48.1, 11.6});
        // The first click is refused. The single permission request counted below comes from that
        // click, as opening with a stored site asks for nothing.
        fixture.position->granted = false;
        Started<bool> shown(showLocationDialog(ui.page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        auto *determine = ui.find<QWidget>(u"LocationDialogDetermineButton"_s);
        QTest::mouseClick(determine, Qt::LeftButton);
        OverlayTestWindow::settle();
        // Refused: the fields stay.
        QCOMPARE(fixture.position->permissionRequests, 1);
        QCOMPARE(ui.find<QvTextInputField>(u"LatTextFieldKey"_s)->text(), u"48.1"_s);

        fixture.position->granted = true;
        // Covers a southern latitude and a whole number, which keeps one decimal in the field:
        // 151.0 and not 151.
        fixture.position->current = LocationCoords{-33.8688, 151.0};
        QTest::mouseClick(determine, Qt::LeftButton);
        OverlayTestWindow::settle();
        QCOMPARE(ui.find<QvTextInputField>(u"LatTextFieldKey"_s)->text(), u"-33.8688"_s);
        QCOMPARE(ui.find<QvTextInputField>(u"LongTextFieldKey"_s)->text(), u"151.0"_s);
        // Pressing outside the dialog cancels it: the result is false and the determined values
        // are dropped, leaving the stored 48.1 and 11.6.
        ui.pressBarrier();
        OverlayTestWindow::settle();
        QCOMPARE(shown.value(), false);
        QCOMPARE(fixture.location->state().coords, (LocationCoords{48.1, 11.6}));
    }

    void theDetermineButtonLinesUpWithTheFields()
    {
        OverlayTestWindow ui;
        LocationDialogFixture fixture({48.1, 11.6});
        Started<bool> shown(showLocationDialog(ui.page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        auto *field = ui.find<QvTextInputField>(u"LatTextFieldKey"_s);
        auto *determine = ui.find<QvTextIconButton>(u"LocationDialogDetermineButton"_s);
        QWidget *content = field->parentWidget();
        // Compares the icon's left edge, not the button's, with that of the field. Both are mapped
        // into the field's parent, which mapTo requires to be an ancestor of the button's icon
        // too.
        QCOMPARE(determine->iconView()->mapTo(content, QPoint()).x(),
                 field->mapTo(content, QPoint()).x());
        ui.pressBarrier();
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
    }

    void windowReleasedWhileDetermining()
    {
        // Held by pointer so that the window can be destroyed in the middle of the test.
        auto ui = std::make_unique<OverlayTestWindow>();
        LocationDialogFixture fixture({});
        // Keeps the permission request open until the test completes it by hand, after the window
        // is gone.
        fixture.position->holdPermission = true;
        Started<bool> shown(showLocationDialog(ui->page, *m_texts, fixture.cubit));
        OverlayTestWindow::settle();
        QCOMPARE(fixture.position->permissionRequests, 1);
        ui.reset();
        OverlayTestWindow::settle();
        // The late answer reaches a cubit that the fixture keeps alive while the dialog's widgets
        // no longer exist. It must not touch them, and the caller's result must still complete.
        fixture.position->permissionAnswer.complete(true);
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
    }
};

QTEST_MAIN(TestLocationDialog)
#include "tst_location_dialog.moc"
