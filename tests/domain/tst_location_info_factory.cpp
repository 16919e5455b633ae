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
    // The reference times were computed independently of the algorithm with
    // PyEphem 4.1.4: the sun's centre at an apparent horizon of -0°50' (the
    // official zenith) without atmosphere model, for each local standard date
    // of 2022; of the day with the longest and the one with the shortest
    // daylight, sunrise and sunset in the zone's standard time (no daylight
    // saving). The Almanac algorithm is good to a minute or two.
    void sunTimesMatchReference_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<QString>("sunriseMin");
        QTest::addColumn<QString>("sunriseMax");
        QTest::addColumn<QString>("sunsetMin");
        QTest::addColumn<QString>("sunsetMax");
        auto row = [](const char *name, double latitude, double longitude, int offset,
                      const char *riseMin, const char *riseMax, const char *setMin,
                      const char *setMax) {
            QTest::newRow(name) << latitude << longitude << offset << QString::fromLatin1(riseMin)
                                << QString::fromLatin1(riseMax) << QString::fromLatin1(setMin)
                                << QString::fromLatin1(setMax);
        };
        row("Vienna", 48.2082, 16.3738, 60, "03:54", "07:42", "16:03", "19:59");
        row("New York", 40.7128, -74.006, -300, "04:25", "07:17", "16:32", "19:31");
        row("Buenos Aires", -34.6037, -58.3816, -180, "05:37", "08:00", "17:50", "20:06");
        row("Ushuaia, far south", -54.8019, -68.303, -180, "04:51", "09:59", "17:11", "22:11");
        row("Cape Town", -33.9249, 18.4241, 120, "05:32", "07:51", "17:45", "19:57");
        row("Kolkata, half an hour", 22.5726, 88.3639, 330, "04:53", "06:12", "16:58", "18:24");
        row("Tokyo", 35.6762, 139.6503, 540, "04:26", "06:47", "16:32", "19:00");
        row("Sydney, evening on the next UTC date", -33.8688, 151.2093, 600, "04:41", "07:00",
            "16:54", "19:06");
        row("Auckland, beyond 150 east", -36.8485, 174.7633, 720, "04:58", "07:34", "17:12",
            "19:40");
        row("Honolulu, beyond 150 west", 21.3069, -157.8583, -600, "05:50", "07:05", "17:55",
            "19:16");
        row("Reykjavik, sunset after midnight", 64.1466, -21.9426, 0, "02:55", "11:22", "15:29",
            "00:04");
    }
    void sunTimesMatchReference()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, offsetMinutes);
        QFETCH(QString, sunriseMin);
        QFETCH(QString, sunriseMax);
        QFETCH(QString, sunsetMin);
        QFETCH(QString, sunsetMax);
        const LocationInfo info =
            createLocationInfo({latitude, longitude}, std::chrono::minutes(offsetMinutes));
        QCOMPARE(info.coords, (LocationCoords{latitude, longitude}));
        const std::pair<Time, QString> pairs[] = {{info.sunriseMin, sunriseMin},
                                                  {info.sunriseMax, sunriseMax},
                                                  {info.sunsetMin, sunsetMin},
                                                  {info.sunsetMax, sunsetMax}};
        for (const auto &[actual, text] : pairs) {
            const Time expected(text.left(2).toInt(), text.right(2).toInt());
            QVERIFY2(near(actual, expected, 2),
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
