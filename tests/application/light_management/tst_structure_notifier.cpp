/*
 * Exercises the StructureNotifier, which holds one StructureState and publishes it on a stream.
 * Two of the tests set the floor and the view through showFloor, then call update or reset and
 * compare the whole state, so a value wrongly kept or dropped fails. The other two record the
 * stream and count what arrives, with the event loop flushed between the change and the check.
 */
#include "application/building_structure/structure_notifier.h"
#include "support/fake_clock.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::StructureNotifier;
using application::StructureState;

namespace {

/// A notifier that shows floor F1, focused on R1, zoomed, panned, turned
/// and with p1 highlighted.
void showFloor(StructureNotifier &notifier)
{
    // The floor comes first: an update to another floor drops the view, so values set before it
    // would be lost.
    notifier.update(u"F1"_s, u"R1"_s, true);
    notifier.setScale(2.5);
    notifier.setOffset({10, 20});
    notifier.setRotation(1);
    notifier.setSelectedIds({u"p1"_s});
}

} // namespace

class TestStructureNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateKeepsTheViewOfTheSameFloorOnly_data()
    {
        QTest::addColumn<QString>("floorId");
        QTest::addColumn<bool>("keepsView");
        QTest::newRow("same floor, another room") << u"F1"_s << true;
        QTest::newRow("another floor") << u"F2"_s << false;
    }

    void updateKeepsTheViewOfTheSameFloorOnly()
    {
        QFETCH(QString, floorId);
        QFETCH(bool, keepsView);
        StructureNotifier notifier;
        showFloor(notifier);

        notifier.update(floorId, u"R2"_s, false);

        // Starting from the defaults makes the F2 row demand that scale, offset, rotation and
        // highlight are all back at their initial values.
        StructureState expected;
        expected.floorId = floorId;
        expected.focusedId = u"R2"_s;
        if (keepsView) {
            expected.scale = 2.5;
            expected.offset = {10, 20};
            expected.rotation = 1;
            expected.selectedIds = {u"p1"_s};
        }
        QCOMPARE(notifier.state(), expected);
    }

    void resetReturnsToTheInitialState()
    {
        StructureNotifier notifier;
        showFloor(notifier);
        notifier.reset();
        QCOMPARE(notifier.state(), StructureState());
    }

    void anUnchangedValueIsNotPublished()
    {
        StructureNotifier notifier;
        notifier.setScale(1.5);
        // Delivers the first change before the recorder listens, so it is not counted.
        test::flushEvents();
        test::StreamRecorder<StructureState> published(notifier.stream());

        notifier.setScale(1.5);
        // Empty ids and false equal the state of a notifier that was never updated.
        notifier.update(QString(), QString(), false);
        test::flushEvents();
        QVERIFY(published.values().empty());
    }

    void resettingTheHighlightAlwaysPublishesAFreshToken()
    {
        StructureNotifier notifier;
        test::StreamRecorder<StructureState> published(notifier.stream());
        notifier.resetSelectedIds();
        notifier.resetSelectedIds();
        test::flushEvents();

        QCOMPARE(published.values().size(), size_t(2));
        const auto &first = published.values()[0].selectedIds;
        const auto &second = published.values()[1].selectedIds;
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(first != second);
    }
};

QTEST_GUILESS_MAIN(TestStructureNotifier)
#include "tst_structure_notifier.moc"
