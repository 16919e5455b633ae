/*
 * Checks how a time of day is read from JSON, written back, compared, shown as text and hashed. Qt
 * Test calls a _data slot before the slot of the same name and runs that slot once per row, so a
 * new case there is just a new row. The other slots have no rows and run once.
 */
#include "domain/time_of_day.h"
#include "infrastructure/rest_api/dto/dto_support.h"
#include "infrastructure/rest_api/dto/time_json.h"

#include <QTest>

#include <nlohmann/json.hpp>

using orbilume::domain::Time;
using namespace orbilume::infrastructure::dto;

class TstTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("both") << R"({"hour": 7, "minute": 5})" << 7 << 5;
        QTest::newRow("minute missing") << R"({"hour": 7})" << 7 << 0;
        // Fractions are dropped, not rounded: 7.9 would round to 8 but must give 7.
        QTest::newRow("hour 7.9 is cut") << R"({"hour": 7.9, "minute": 30.2})" << 7 << 30;
        QTest::newRow("null reads as 0") << R"({"hour": null, "minute": 1})" << 0 << 1;
        // Out-of-range numbers come through unchanged, so reading alone does not prove a valid
        // clock time.
        QTest::newRow("no range check") << R"({"hour": 25, "minute": -3})" << 25 << -3;
    }

    void readsJson()
    {
        QFETCH(QString, json);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const Time time = timeFromJson(Json::parse(json.toStdString()));
        QCOMPARE(time.hour(), hour);
        QCOMPARE(time.minute(), minute);
    }

    void refusesWhatIsNoTime_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("text hour") << R"({"hour": "7"})";
        QTest::newRow("not an object") << R"([7, 5])";
        // 1e300 is a number but fits no int, so it must be refused rather than converted.
        QTest::newRow("huge number") << R"({"hour": 1e300})";
    }

    void refusesWhatIsNoTime()
    {
        QFETCH(QString, json);
        // Parsing runs inside the check too, so rows must be well-formed JSON for the refusal to
        // come from timeFromJson.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, timeFromJson(Json::parse(json.toStdString())));
    }

    void writesJsonInKeyOrder()
    {
        QCOMPARE(QString::fromStdString(timeToJson(Time(9, 0)).dump()),
                 QStringLiteral(R"({"hour":9,"minute":0})"));
    }

    void comparesDisplaysAndHashes()
    {
        QVERIFY(Time(23, 59) > Time(23, 0));
        QVERIFY(Time(23, 59) >= Time(23, 0));
        QVERIFY(Time(23, 59) <= Time(23, 59));
        QVERIFY(Time(9, 0) < Time(10, 0));
        QCOMPARE(Time(23, 0).compareTo(Time(23, 59)), -1);
        QCOMPARE(Time(9, 0).timeString(), QStringLiteral("09:00"));
        QCOMPARE(Time(7, 5).timeString(), QStringLiteral("07:05"));
        QCOMPARE(Time(7, 5).toString(), QStringLiteral("Time(hour: 7, minute: 5)"));
        QVERIFY(Time(7, 5) == Time(7, 5));
        QCOMPARE(qHash(Time(7, 5)), qHash(Time(7, 5)));
        // Swapped fields must hash apart; a plain sum would give 12 for both.
        QVERIFY(qHash(Time(7, 5)) != qHash(Time(5, 7)));
        // The 12 seconds are dropped: the result equals 18:45.
        const QDateTime evening(QDate(2024, 3, 1), QTime(18, 45, 12));
        QCOMPARE(Time::fromDateTime(evening), Time(18, 45));
    }
};

QTEST_GUILESS_MAIN(TstTime)
#include "tst_time.moc"
