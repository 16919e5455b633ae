// The site-location dialog's holder: when the computer's position is asked
// for, what it publishes, and the polar rule that deletes the schedules
// with sunrise or sunset events.

#include "application/site_location/location_dialog_cubit.h"
#include "core/lifetime.h"
#include "domain/domain_error.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_schedule_repository.h"
#include "support/fake_clock.h"
#include "support/platform/fake_position_source.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::LocationCoords;
using domain::LocationInfo;
using domain::Schedule;
using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::ScheduleOutput;
using domain::Time;
using test::runTask;

// Exercises LocationDialogCubit over fakes for the location service, the schedules and the
// computer's position. Dialog loads a site and stores three schedules before it builds the holder,
// so a test starts from a known state. The request tests script the position source and check what
// is returned and published; the update tests check that a new site is written and which schedules
// survive it. The last tests cover a refused write and a holder destroyed while the permission
// question is open.
Q_DECLARE_METATYPE(std::optional<orbilume::domain::LocationCoords>)

namespace {

// Fires at a clock time, here 7:00 on Monday, so it works at any latitude and must survive a move
// to a polar site.
ScheduleEntry absoluteEntry()
{
    return {ScheduleEvent::AbsoluteTime{Time(7, 0), {domain::Weekday::mon}},
            ScheduleOutput::singleScene(u"201"_s, u"Morning"_s)};
}

// Depends on the sun, so a schedule holding this entry is deleted when the site becomes polar.
ScheduleEntry sunsetEntry()
{
    return {
        ScheduleEvent::Astro{
            domain::AstroEventType::sunset, Time(22, 0), Time(16, 0), 0, {domain::Weekday::mon}},
        ScheduleOutput::singleScene(u"202"_s, u"Evening"_s)};
}

struct Dialog
{
    // The default site has a latitude that is neither 0 nor polar: it counts as stored, and all
    // three schedules are legitimate there.
    explicit Dialog(LocationCoords site = {48.1, 11.6})
    {
        location->stored = LocationInfo{site, Time(4, 0), Time(8, 0), Time(16, 0), Time(21, 0)};
        // Must come before the holder is built below, so that the holder starts from this site and
        // not from an empty one.
        runTask(location->reload());
        // Schedule 2 mixes both kinds of entry, which shows that a single sunset entry is enough
        // for deletion. Schedule 1 has none and is the one that stays.
        schedules->store({Schedule(u"Absolute"_s, u"1"_s, true, {absoluteEntry()}),
                          Schedule(u"Mixed"_s, u"2"_s, true, {absoluteEntry(), sunsetEntry()}),
                          Schedule(u"Sunset"_s, u"3"_s, false, {sunsetEntry()})});
        cubit = std::make_unique<application::LocationDialogCubit>(schedules, location, position);
    }

    // Keeps the order in which the repository lists its schedules, without sorting; the expected
    // lists in the tests rely on that order.
    QStringList scheduleIds() const
    {
        QStringList ids;
        for (const Schedule &schedule : schedules->values()) {
            ids.append(schedule.id());
        }
        return ids;
    }

    std::shared_ptr<test::FakeLocationService> location =
        std::make_shared<test::FakeLocationService>();
    std::shared_ptr<test::FakeScheduleRepository> schedules =
        std::make_shared<test::FakeScheduleRepository>();
    std::shared_ptr<test::FakePositionSource> position =
        std::make_shared<test::FakePositionSource>();
    // Held by a unique_ptr so that a test can destroy the holder in the middle of a request while
    // the fakes live on.
    std::unique_ptr<application::LocationDialogCubit> cubit;
};

} // namespace

class TestLocationDialogCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void request_data()
    {
        QTest::addColumn<LocationCoords>("site");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<std::optional<LocationCoords>>("lastKnown");
        QTest::addColumn<std::optional<LocationCoords>>("current");
        QTest::addColumn<int>("permissionRequests");
        QTest::addColumn<std::optional<LocationCoords>>("result");
        const std::optional<LocationCoords> none;
        const std::optional<LocationCoords> here = LocationCoords{47.0, 15.4};
        const std::optional<LocationCoords> there = LocationCoords{52.5, 13.4};
        // A last known position is available and permission would be granted, so the empty result
        // comes only from the stored site and the missing force.
        QTest::newRow("stored site, not forced: nothing asked")
            << LocationCoords{48.1, 11.6} << false << true << here << none << 0 << none;
        QTest::newRow("stored site, forced")
            << LocationCoords{48.1, 11.6} << true << true << here << none << 1 << here;
        // Both positions are set and the last known one is returned: the current position is only
        // the fallback.
        QTest::newRow("no site: last known position")
            << LocationCoords{} << false << true << here << there << 1 << here;
        // The longitude 11.6 does not make this a site. The position is therefore asked for
        // without force, and with no last known one the current 52.5, 13.4 is used.
        QTest::newRow("latitude 0 counts as no site")
            << LocationCoords{0.0, 11.6} << false << true << none << there << 1 << there;
        // Both positions are available, yet neither may be returned once the permission is
        // refused.
        QTest::newRow("permission refused")
            << LocationCoords{} << false << false << here << there << 1 << none;
        QTest::newRow("no position at all")
            << LocationCoords{} << true << true << none << none << 1 << none;
        // Latitude 0 means "no site" only for the stored location. A determined position of 0.0,
        // 30.0 is a real result and must not be dropped by the same test.
        QTest::newRow("a position on the equator is returned")
            << LocationCoords{} << false << true << std::optional(LocationCoords{0.0, 30.0}) << none
            << 1 << std::optional(LocationCoords{0.0, 30.0});
    }
    void request()
    {
        QFETCH(LocationCoords, site);
        QFETCH(bool, force);
        QFETCH(bool, granted);
        QFETCH(std::optional<LocationCoords>, lastKnown);
        QFETCH(std::optional<LocationCoords>, current);
        QFETCH(int, permissionRequests);
        QFETCH(std::optional<LocationCoords>, result);
        Dialog dialog(site);
        dialog.position->granted = granted;
        dialog.position->lastKnown = lastKnown;
        dialog.position->current = current;
        QCOMPARE(runTask(dialog.cubit->request(force)), result);
        // The count also covers the construction of the holder, so the row with 0 shows that
        // opening the dialog alone asks for nothing.
        QCOMPARE(dialog.position->permissionRequests, permissionRequests);
        // A determined position is published with placeholder times and
        // not written to the gateway; otherwise the state stays the site.
        const LocationInfo expected =
            result ? LocationInfo{*result, {}, {}, {}, {}} : dialog.location->state();
        QCOMPARE(dialog.cubit->state(), expected);
        QCOMPARE(dialog.location->state().coords, site);
    }

    void update_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("outside the polar circles keeps every schedule")
            << 66.49 << QStringList{u"1"_s, u"2"_s, u"3"_s};
        // The limit is inclusive: 66.5 already counts as polar, while 66.49 in the row above does
        // not.
        QTest::newRow("north polar circle deletes astronomical schedules")
            << 66.5 << QStringList{u"1"_s};
        // The sign of the latitude must not matter, so the south has the same limit as the north.
        QTest::newRow("south polar circle") << -66.5 << QStringList{u"1"_s};
        QTest::newRow("latitude 70") << 70.0 << QStringList{u"1"_s};
    }
    void update()
    {
        QFETCH(double, latitude);
        QFETCH(QStringList, remaining);
        Dialog dialog;
        runTask(dialog.cubit->update({latitude, 20.0}));
        test::flushEvents();
        QCOMPARE(dialog.location->state().coords, (LocationCoords{latitude, 20.0}));
        QCOMPARE(dialog.cubit->state().coords, (LocationCoords{latitude, 20.0}));
        QCOMPARE(dialog.scheduleIds(), remaining);
        // Ties the rule the dialog can query to what update() really did: three remaining
        // schedules mean allowed, one means not allowed.
        QCOMPARE(dialog.cubit->astroFunctionalityIsAllowed({latitude, 20.0}),
                 remaining.size() == 3);
    }

    void polarSiteWithoutAstronomicalSchedulesDeletesNothing()
    {
        Dialog dialog;
        // Storing an empty list removes nothing, as schedule 1 is still expected at the end. The
        // two schedules with a sunset entry are therefore deleted by id in the next step.
        dialog.schedules->store({});
        runTask(dialog.schedules->deleteMany({u"2"_s, u"3"_s}));
        runTask(dialog.cubit->update({80.0, 20.0}));
        QCOMPARE(dialog.scheduleIds(), QStringList{u"1"_s});
    }

    // A refused write must not go on to delete the astronomical schedules of
    // a polar site the gateway never took.
    void refusedUpdateKeepsTheSchedulesAndTheSite()
    {
        Dialog dialog;
        const LocationCoords before = dialog.cubit->state().coords;
        // Set only now, after the fixture has loaded its site, so that just the write in update()
        // fails.
        dialog.location->updateError =
            std::make_exception_ptr(domain::DomainErrorException(domain::DomainError::unknown));
        // The error has to reach the caller and not be swallowed by the holder.
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException,
                                 runTask(dialog.cubit->update({80.0, 20.0})));
        // Gives a deletion that was wrongly queued the chance to run, so that the checks below
        // would notice it.
        test::flushEvents();
        QCOMPARE(dialog.scheduleIds(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(dialog.cubit->state().coords, before);
    }

    void releasedWhileAskingForThePermission()
    {
        Dialog dialog(LocationCoords{});
        dialog.position->holdPermission = true;
        // The request runs up to the held permission question and waits there, so the holder is
        // destroyed in the middle of it.
        auto asking = dialog.cubit->request(true);
        dialog.cubit.reset();
        // The answer is a grant, so the empty result below comes from the release of the holder
        // and not from a refusal.
        dialog.position->permissionAnswer.complete(true);
        QCOMPARE(runTask(std::move(asking)), std::optional<LocationCoords>());
    }
};

QTEST_GUILESS_MAIN(TestLocationDialogCubit)
#include "tst_location_dialog_cubit.moc"
