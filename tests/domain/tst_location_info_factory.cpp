#include "domain/site_location/location_info_factory.h"
#include "domain/site_location/sun_times.h"

#include <QTest>

#include <chrono>

using namespace orbilume::domain;

namespace {

int minutesOf(const Time &time)
{
    return time.hour() * 60 + time.minute();
}

/// Apart by at most `tolerance` minutes around the clock (23:59 and 00:00
/// are one minute apart).
bool near(const Time &actual, const Time &expected, int tolerance)
{
    const int difference = std::abs(minutesOf(actual) - minutesOf(expected));
    return std::min(difference, 24 * 60 - difference) <= tolerance;
}

} // namespace

class TestLocationInfoFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The reference times were computed independently with PyEphem (sun's
    // upper limb at the horizon, 34' refraction, i.e. an apparent horizon of
    // -0°50' without atmosphere model) for each local standard date of 2022:
    // the sunrise and sunset of the year's longest and shortest day in the
    // zone's standard time. The Almanac algorithm is good to about a minute;
    // the solstice days differ by seconds, so two minutes are allowed
    // where the sun rises steeply.
    void sunTimesMatchReference_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("offsetHours");
        QTest::addColumn<QString>("sunriseMin");
        QTest::addColumn<QString>("sunriseMax");
        QTest::addColumn<QString>("sunsetMin");
        QTest::addColumn<QString>("sunsetMax");
        QTest::addColumn<int>("tolerance");
        auto row = [](const char *name, double latitude, double longitude, int offset,
                      const char *riseMin, const char *riseMax, const char *setMin,
                      const char *setMax, int tolerance = 2) {
            QTest::newRow(name) << latitude << longitude << offset << QString::fromLatin1(riseMin)
                                << QString::fromLatin1(riseMax) << QString::fromLatin1(setMin)
                                << QString::fromLatin1(setMax) << tolerance;
        };
        row("Vienna", 48.2082, 16.3738, 1, "03:51", "07:40", "16:04", "20:00");
        row("New York", 40.7128, -74.0060, -5, "04:23", "07:14", "16:33", "19:32");
        row("Buenos Aires", -34.6037, -58.3816, -3, "05:35", "07:58", "17:51", "20:07");
        row("Tokyo", 35.6762, 139.6503, 9, "04:24", "06:45", "16:33", "19:01");
        row("Sydney, evening on the next UTC date", -33.8688, 151.2093, 10, "04:39", "06:58",
            "16:55", "19:07");
        row("Auckland, beyond 150 east", -36.8485, 174.7633, 12, "04:56", "07:32", "17:13",
            "19:41");
        row("Honolulu, beyond 150 west", 21.3069, -157.8583, -10, "05:48", "07:03", "17:56",
            "19:17");
        // Near the polar circle the sun crosses the horizon at a flat angle, so
        // the algorithm's small error in the sun's position costs minutes.
        row("Reykjavik, sunset after midnight", 64.1466, -21.9426, 0, "02:47", "11:17", "15:34",
            "00:11", 10);
    }
    void sunTimesMatchReference()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, offsetHours);
        QFETCH(QString, sunriseMin);
        QFETCH(QString, sunriseMax);
        QFETCH(QString, sunsetMin);
        QFETCH(QString, sunsetMax);
        QFETCH(int, tolerance);
        const LocationInfo info =
            createLocationInfo({latitude, longitude}, std::chrono::hours(offsetHours));
        QCOMPARE(info.coords, (LocationCoords{latitude, longitude}));
        const std::pair<Time, QString> pairs[] = {{info.sunriseMin, sunriseMin},
                                                  {info.sunriseMax, sunriseMax},
                                                  {info.sunsetMin, sunsetMin},
                                                  {info.sunsetMax, sunsetMax}};
        for (const auto &[actual, text] : pairs) {
            const Time expected(text.left(2).toInt(), text.right(2).toInt());
            QVERIFY2(near(actual, expected, tolerance),
                     qPrintable(QStringLiteral("%1 instead of %2")
                                    .arg(actual.timeString(), expected.timeString())));
        }
    }

    void polarSites()
    {
        // At 80 north only the days between polar night and polar day have a
        // sunrise and a sunset; the longest of them starts shortly after
        // midnight, the shortest lasts a few hours around noon.
        const LocationInfo svalbard = createLocationInfo({80.0, 16.0}, std::chrono::hours(1));
        QVERIFY(minutesOf(svalbard.sunriseMin) < 90);
        QVERIFY(minutesOf(svalbard.sunsetMax) > 22 * 60);
        QVERIFY(svalbard.sunriseMax < Time(12, 0));
        QVERIFY(svalbard.sunsetMin > Time(12, 0));

        // At the pole no day has both: the fixed fallback times.
        const LocationInfo pole = createLocationInfo({90.0, 0.0}, std::chrono::hours(3));
        QCOMPARE(pole,
                 (LocationInfo{{90.0, 0.0}, Time(0, 0), Time(11, 0), Time(12, 0), Time(23, 0)}));
        QVERIFY(!sunTimesOn(QDate(2022, 6, 21), 80.0, 16.0));
        QVERIFY(!sunTimesOn(QDate(2022, 12, 21), 80.0, 16.0));
    }

    void offsetShiftsEveryTime()
    {
        // The same site in UTC and in a zone two hours east: every time moves
        // by exactly the offset, with no daylight-saving shift in summer.
        const LocationInfo utc = createLocationInfo({48.2082, 16.3738}, std::chrono::hours(0));
        const LocationInfo east = createLocationInfo({48.2082, 16.3738}, std::chrono::hours(2));
        QCOMPARE(east.sunriseMin, Time(utc.sunriseMin.hour() + 2, utc.sunriseMin.minute()));
        QCOMPARE(east.sunsetMax, Time(utc.sunsetMax.hour() + 2, utc.sunsetMax.minute()));
        QCOMPARE(east.sunriseMax, Time(utc.sunriseMax.hour() + 2, utc.sunriseMax.minute()));
        QCOMPARE(east.sunsetMin, Time(utc.sunsetMin.hour() + 2, utc.sunsetMin.minute()));
    }
};

QTEST_GUILESS_MAIN(TestLocationInfoFactory)
#include "tst_location_info_factory.moc"
