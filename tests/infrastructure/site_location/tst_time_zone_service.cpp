// The zone of a position from the system's zone table and its standard
// offset, and the fallback to UTC where no zone or offset is known.

#include "infrastructure/site_location/time_zone_service.h"

#include <QTest>

using namespace orbilume::infrastructure;

// The position rows use the default-constructed service, while the other tests pass a table as
// bytes and so do not depend on the system's one.
class TestTimeZoneService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoneOfPosition_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("zone");
        // Minutes, because whole hours could not express Kolkata or Kathmandu; zones west of UTC
        // are negative.
        QTest::addColumn<int>("offsetMinutes");
        // Standard time all year: Vienna is +1 and New York -5 also in summer.
        QTest::newRow("Vienna") << 48.2082 << 16.3738 << QStringLiteral("Europe/Vienna") << 60;
        QTest::newRow("New York") << 40.7128 << -74.0060 << QStringLiteral("America/New_York")
                                  << -300;
        // 600 minutes are the standard +10 hours; summer time would give 660.
        QTest::newRow("Sydney, southern summer time not applied")
            << -33.8688 << 151.2093 << QStringLiteral("Australia/Sydney") << 600;
        QTest::newRow("Honolulu, beyond 150 west")
            << 21.3069 << -157.8583 << QStringLiteral("Pacific/Honolulu") << -600;
        QTest::newRow("Kolkata, half hour")
            << 22.5726 << 88.3639 << QStringLiteral("Asia/Kolkata") << 330;
        // 5 hours 45 minutes: 5 * 60 + 45 = 345.
        QTest::newRow("Kathmandu, quarter hour")
            << 27.7172 << 85.3240 << QStringLiteral("Asia/Kathmandu") << 345;
    }
    void zoneOfPosition()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, zone);
        QFETCH(int, offsetMinutes);
        const TimeZoneService service;
        QCOMPARE(service.zoneNameAt(latitude, longitude), zone);
        QCOMPARE(service.getUtcOffsetByCoordinates(latitude, longitude),
                 std::chrono::minutes(offsetMinutes));
    }

    void unknownZoneGivesUtc_data()
    {
        QTest::addColumn<QByteArray>("table");
        // +4812+01622 means 48 degrees 12 minutes north, 16 degrees 22 minutes east, right by the
        // position asked for. The entry is therefore found, and it is its zone name that leads to
        // UTC.
        QTest::newRow("zone unknown to the zone data")
            << QByteArray("# comment\nXX\t+4812+01622\tNowhere/Atlantis\n");
        QTest::newRow("empty table") << QByteArray();
        // Both lines name a real zone, so accepting either would give one hour instead of 0. The
        // first latitude lacks its sign, the second has letters in place of the minutes.
        QTest::newRow("malformed positions only")
            << QByteArray("AT\t4812+01622\tEurope/Vienna\nAT\t+48xx+01622\tEurope/Vienna\n");
    }
    void unknownZoneGivesUtc()
    {
        QFETCH(QByteArray, table);
        const TimeZoneService service(table);
        QCOMPARE(service.getUtcOffsetByCoordinates(48.2, 16.4), std::chrono::seconds(0));
    }

    void tableWithSeconds()
    {
        // Positions may carry seconds; the nearest reference point wins.
        const TimeZoneService service(QByteArray("AT\t+481200+0162200\tEurope/Vienna\n"
                                                 "US\t+404251-0740023\tAmerica/New_York\n"));
        // Neither position is in the table. 47, 10 lies closer to 48.2, 16.37 than to New York,
        // and 30, -80 closer to 40.71, -74.01 than to Vienna.
        QCOMPARE(service.zoneNameAt(47.0, 10.0), QStringLiteral("Europe/Vienna"));
        QCOMPARE(service.zoneNameAt(30.0, -80.0), QStringLiteral("America/New_York"));
    }
};

QTEST_GUILESS_MAIN(TestTimeZoneService)
#include "tst_time_zone_service.moc"
