/*
 * Checks that two events wrapped in AnyDomainEvent compare equal when their type and contents
 * match, and unequal otherwise. The data function supplies pairs of events with the expected
 * answer, and the test compares each pair in both directions. The events travel through QTest's
 * data table as values, so the wrapper has to be declared as a metatype.
 */
#include "domain/events/domain_event.h"

#include <QTest>

using namespace orbilume::domain;

Q_DECLARE_METATYPE(orbilume::domain::AnyDomainEvent)

class TestDomainEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equality_data()
    {
        QTest::addColumn<AnyDomainEvent>("first");
        QTest::addColumn<AnyDomainEvent>("second");
        QTest::addColumn<bool>("equal");
        const QString sensor = QStringLiteral("rest/devices/controls/sensors/1");
        QTest::newRow("same measurement")
            << AnyDomainEvent(LightSensorMeasureUpdated(sensor, 420))
            << AnyDomainEvent(LightSensorMeasureUpdated(sensor, 420)) << true;
        QTest::newRow("other measurement")
            << AnyDomainEvent(LightSensorMeasureUpdated(sensor, 420))
            << AnyDomainEvent(LightSensorMeasureUpdated(sensor, 421)) << false;
        QTest::newRow("other sensor")
            << AnyDomainEvent(LightSensorMeasureUpdated(sensor, 420))
            << AnyDomainEvent(LightSensorMeasureUpdated(sensor + QLatin1Char('0'), 420)) << false;
        // Both events carry the same id, so the event type is what must keep them apart; comparing
        // ids alone would fail this row.
        QTest::newRow("switch and motion with the same id")
            << AnyDomainEvent(SwitchStateUpdated(sensor, ButtonState::pressed))
            << AnyDomainEvent(MotionSensorDetectionUpdated(sensor, true)) << false;
        QTest::newRow("same button state")
            << AnyDomainEvent(SwitchStateUpdated(sensor, ButtonState::released))
            << AnyDomainEvent(SwitchStateUpdated(sensor, ButtonState::released)) << true;
    }
    void equality()
    {
        QFETCH(AnyDomainEvent, first);
        QFETCH(AnyDomainEvent, second);
        QTEST(first == second, "equal");
        // The swapped comparison catches an operator whose answer depends on which side comes
        // first.
        QTEST(second == first, "equal");
    }
};

QTEST_GUILESS_MAIN(TestDomainEvents)
#include "tst_domain_events.moc"
