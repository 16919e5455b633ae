/*
 * Runs PolyChecker::isPointInPolygon over a table of polygons and points and compares the answers
 * with fixed ones. QTest calls the slot with the `_data` suffix first to fill the table, then runs
 * the test slot once per row. Besides clear inside and outside cases, the rows fix the answers for
 * points on the outline and for lists of fewer than three corners.
 */
#include "infrastructure/structure_import/poly_checker.h"

#include <QTest>

using orbilume::domain::Point;
using orbilume::infrastructure::PolyChecker;

using Corners = std::vector<Point>;
// QTest keeps column values by meta type, so both types need this before addColumn and QFETCH can
// use them. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Corners)
Q_DECLARE_METATYPE(Point)

namespace {

const Corners kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The corners of kSquare in the opposite order. The area is the same, but the answer for a point
// on the outline may differ: (0.5, 0) counts as inside for kSquare and as outside here.
const Corners kReversedSquare{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
/// An L: the square (1..2, 1..2) is cut out.
const Corners kConcave{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

} // namespace

class TestPolyChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isPointInPolygon_data()
    {
        QTest::addColumn<Corners>("corners");
        QTest::addColumn<Point>("point");
        QTest::addColumn<bool>("inside");

        // Too few corners to enclose anything must give false, not an error. That holds even for a
        // point equal to the single corner.
        QTest::newRow("no corners") << Corners{} << Point{0, 0} << false;
        QTest::newRow("one corner, the corner itself") << Corners{{1, 1}} << Point{1, 1} << false;
        QTest::newRow("one corner, left of it") << Corners{{1, 1}} << Point{0, 1} << false;

        QTest::newRow("square: centre") << kSquare << Point{0.5, 0.5} << true;
        QTest::newRow("square: right of it") << kSquare << Point{1.5, 0.5} << false;
        QTest::newRow("square: above it") << kSquare << Point{0.5, 1.5} << false;
        QTest::newRow("square: level with the bottom, right") << kSquare << Point{2, 0} << false;

        // Points on the outline fall where the crossing rule puts them.
        QTest::newRow("square: bottom edge") << kSquare << Point{0.5, 0} << true;
        QTest::newRow("square: right edge") << kSquare << Point{1, 0.5} << true;
        QTest::newRow("square: corner (0,0)") << kSquare << Point{0, 0} << true;
        QTest::newRow("square: corner (1,0)") << kSquare << Point{1, 0} << true;
        QTest::newRow("square: corner (0,1)") << kSquare << Point{0, 1} << true;
        QTest::newRow("square: top edge") << kSquare << Point{0.5, 1} << false;
        QTest::newRow("square: left edge") << kSquare << Point{0, 0.5} << false;
        QTest::newRow("square: corner (1,1)") << kSquare << Point{1, 1} << false;
        QTest::newRow("square: left, level with the bottom") << kSquare << Point{-1, 0} << true;
        QTest::newRow("square: left, level with the top") << kSquare << Point{-1, 1} << true;

        QTest::newRow("reversed: bottom edge") << kReversedSquare << Point{0.5, 0} << false;
        QTest::newRow("reversed: top edge") << kReversedSquare << Point{0.5, 1} << true;
        QTest::newRow("reversed: right edge") << kReversedSquare << Point{1, 0.5} << true;
        QTest::newRow("reversed: left, level with the bottom")
            << kReversedSquare << Point{-1, 0} << true;
        QTest::newRow("reversed: left, level with the top")
            << kReversedSquare << Point{-1, 1} << true;

        QTest::newRow("two corners, left level with the end")
            << Corners{{0, 0}, {1, 1}} << Point{-1, 1} << true;

        QTest::newRow("concave: lower arm") << kConcave << Point{1.5, 0.5} << true;
        QTest::newRow("concave: upper arm") << kConcave << Point{0.5, 1.5} << true;
        // (1.5, 1.5) lies within the bounding box of the L, so a test of the box alone would
        // wrongly accept it.
        QTest::newRow("concave: the notch") << kConcave << Point{1.5, 1.5} << false;
        // At y = 1.75 the L reaches from x = 0 to x = 1. A ray from x = 1.25 meets two edges to
        // the left and none to the right, an even number either way.
        QTest::newRow("concave: right of the upper arm, left of the notch edge")
            << kConcave << Point{1.25, 1.75} << false;
    }

    void isPointInPolygon()
    {
        QFETCH(Corners, corners);
        QFETCH(Point, point);
        QFETCH(bool, inside);
        QCOMPARE(PolyChecker::isPointInPolygon(point, corners), inside);
    }
};

QTEST_GUILESS_MAIN(TestPolyChecker)
#include "tst_poly_checker.moc"
