/*
 * Checks threshold switches: how the levels for switching on and off follow from set level and
 * hysteresis, how switches sort, compare and print, and when activating one leads to a write. The
 * value tests need no repository; the last one runs tasks on a fake and inspects its recorded
 * writes.
 */
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "support/domain/fake_threshold_switch_repository.h"
#include "support/run_task.h"

#include <QTest>

#include <algorithm>

using namespace orbilume;
using namespace orbilume::domain;

namespace {

// Hysteresis comes before the set level, and both are double, so a swapped call still compiles.
ThresholdSwitch thresholdSwitch(const QString &name, const QString &id, double hysteresis = 50,
                                double setLevel = 250, bool active = false)
{
    return ThresholdSwitch(Name::withoutValidation(name), id, hysteresis, setLevel,
                           {QStringLiteral("off")}, {QStringLiteral("on")}, active);
}

} // namespace

class TestThresholdSwitches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The on level is set level minus hysteresis, the off level is their sum: 250 and 50 give 200
    // and 300.
    void levels_data()
    {
        QTest::addColumn<double>("setLevel");
        QTest::addColumn<double>("hysteresis");
        QTest::addColumn<int>("on");
        QTest::addColumn<int>("off");
        QTest::newRow("whole numbers") << 250.0 << 50.0 << 200 << 300;
        QTest::newRow("halves round up") << 100.5 << 0.5 << 100 << 101;
        // The on level is -0.5 before rounding and must become 0, while 0.5 becomes 1. Halves go
        // upwards, whereas std::round would turn -0.5 into -1.
        QTest::newRow("half below zero rounds up") << 0.0 << 0.5 << 0 << 1;
    }
    void levels()
    {
        QFETCH(double, setLevel);
        QFETCH(double, hysteresis);
        QFETCH(int, on);
        QFETCH(int, off);
        const ThresholdSwitch value =
            thresholdSwitch(QStringLiteral("t"), QStringLiteral("id"), hysteresis, setLevel);
        QCOMPARE(value.switchOnLevel(), on);
        QCOMPARE(value.switchOffLevel(), off);
    }

    void storedLevelsReadBack()
    {
        // Starts from zeros, so the results come from withLevels alone: the set level is the
        // middle, (200 + 300) / 2 = 250, and the hysteresis half the distance, 50.
        const ThresholdSwitch stored =
            thresholdSwitch(QStringLiteral("t"), QStringLiteral("id"), 0, 0).withLevels(200, 300);
        QCOMPARE(stored.setLevel(), 250.0);
        QCOMPARE(stored.hysteresis(), 50.0);
        QCOMPARE(stored.switchOnLevel(), 200);
        QCOMPARE(stored.switchOffLevel(), 300);
    }

    void ordering()
    {
        std::vector<ThresholdSwitch> switches{
            thresholdSwitch(QStringLiteral("b"), QStringLiteral("a")),
            thresholdSwitch(QStringLiteral("a"), QStringLiteral("z")),
            thresholdSwitch(QStringLiteral("a"), QStringLiteral("b")),
            thresholdSwitch(QStringLiteral("a"), QStringLiteral("a")),
        };
        std::sort(switches.begin(), switches.end(), EntityLess());
        QStringList order;
        for (const ThresholdSwitch &value : switches) {
            // Joins name and id, so "ab" means name "a" with id "b". The name decides first and
            // the id breaks ties.
            order.append(value.name().text() + value.id());
        }
        QCOMPARE(order, (QStringList{QStringLiteral("aa"), QStringLiteral("ab"),
                                     QStringLiteral("az"), QStringLiteral("ba")}));
    }

    void equalityAndTextForm()
    {
        const ThresholdSwitch value = thresholdSwitch(QStringLiteral("t"), QStringLiteral("id"));
        QCOMPARE(value, thresholdSwitch(QStringLiteral("t"), QStringLiteral("id")));
        // Only the active flag differs in the copy, so equality has to take it into account.
        QVERIFY(!(value == value.copyWith(true)));
        QCOMPARE(
            value.toString(),
            QStringLiteral("ThresholdSwitch(name: t, id: id, hysteresis: 50, setLevel: 250, "
                           "switchOffSceneIds: [off], switchOnSceneIds: [on], active: false)"));
    }

    void activate()
    {
        test::FakeThresholdSwitchRepository repository;
        repository.store({thresholdSwitch(QStringLiteral("t"), QStringLiteral("id"))});

        // The switch is already inactive, so there is nothing to write. An unknown id on the next
        // line writes nothing either.
        test::runTask(repository.activateThresholdSwitch(QStringLiteral("id"), false));
        test::runTask(repository.activateThresholdSwitch(QStringLiteral("missing"), true));
        QCOMPARE(repository.writes.size(), std::size_t(0));

        test::runTask(repository.activateThresholdSwitch(QStringLiteral("id"), true));
        QCOMPARE(repository.writes.size(), std::size_t(1));
        // The whole switch is written, with its levels and scenes unchanged and just the active
        // flag turned on.
        QCOMPARE(repository.writes.front(),
                 thresholdSwitch(QStringLiteral("t"), QStringLiteral("id"), 50, 250, true));
    }
};

QTEST_GUILESS_MAIN(TestThresholdSwitches)
#include "tst_threshold_switches.moc"
