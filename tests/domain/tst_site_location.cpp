/*
 * Checks the rules tied to a site's position: the latitudes at which astronomical events are
 * allowed, the times that count as default bounds, and the form of a site that has no position.
 * The tests work on plain values, without a repository or an event loop.
 */
#include "domain/site_location/location_info.h"

#include <QTest>

#include <limits>

using namespace orbilume::domain;

Q_DECLARE_METATYPE(orbilume::domain::Time)

class TestSiteLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The limit applies to both hemispheres and is itself excluded: 66.49 is allowed, 66.5 is not.
    void astronomicalEventsAllowed_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("northern polar circle") << 66.5 << false;
        QTest::newRow("southern polar circle") << -66.5 << false;
        QTest::newRow("just inside the north") << 66.49 << true;
        QTest::newRow("just inside the south") << -66.49 << true;
        QTest::newRow("equator") << 0.0 << true;
        QTest::newRow("north pole") << 90.0 << false;
        // Comparisons with NaN are false, so the rule has to accept on a true "below the limit";
        // refusing on "at or above" would let NaN through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void astronomicalEventsAllowed()
    {
        QFETCH(double, latitude);
        QFETCH(bool, allowed);
        QCOMPARE((LocationCoords{latitude, 11.5}.allowsAstronomicalEvents()), allowed);
    }

    void defaultTimes_data()
    {
        QTest::addColumn<Time>("time");
        QTest::addColumn<bool>("defaultMin");
        QTest::addColumn<bool>("defaultMax");
        QTest::newRow("sunrise minimum") << Time(5, 10) << true << false;
        QTest::newRow("sunset minimum") << Time(16, 20) << true << false;
        QTest::newRow("sunrise maximum") << Time(8, 5) << false << true;
        QTest::newRow("sunset maximum") << Time(21, 30) << false << true;
        QTest::newRow("one minute off") << Time(5, 11) << false << false;
    }
    void defaultTimes()
    {
        QFETCH(Time, time);
        QFETCH(bool, defaultMin);
        QFETCH(bool, defaultMax);
        // The times are sunrise minimum and maximum, then sunset minimum and maximum. Either
        // minimum satisfies isDefaultMinTime, so 16:20 passes as well as 05:10; 05:11 matches
        // nothing.
        const LocationInfo info{{48.1, 11.5}, Time(5, 10), Time(8, 5), Time(16, 20), Time(21, 30)};
        QCOMPARE(info.isDefaultMinTime(time), defaultMin);
        QCOMPARE(info.isDefaultMaxTime(time), defaultMax);
    }

    // Zero for both coordinates stands for no position, and a longitude of 0.0001 is already a
    // different value.
    void siteWithoutPosition()
    {
        QCOMPARE((LocationCoords{0, 0}), LocationInfo{}.coords);
        QCOMPARE(LocationCoords::none(), (LocationCoords{0, 0}));
        QVERIFY(!(LocationCoords{0, 0.0001} == LocationInfo{}.coords));
        QCOMPARE(LocationInfo{}.toString(),
                 QStringLiteral("LocationInfo(coords: LocationCoords(latitude: 0, longitude: 0), "
                                "sunriseMin: Time(hour: 0, minute: 0), sunriseMax: Time(hour: 0, "
                                "minute: 0), sunsetMin: Time(hour: 0, minute: 0), sunsetMax: "
                                "Time(hour: 0, minute: 0))"));
    }
};

QTEST_GUILESS_MAIN(TestSiteLocation)
#include "tst_site_location.moc"
