/*
 * Checks the core's small helpers for lists, geometry, times, colours, strings and json, mostly as
 * plain calls compared with expected values or as tables of rows. The logger, the stopwatch and
 * the state holder work on a sequence of calls or on shared state, so their tests collect the
 * output in a list or recorder and compare it afterwards.
 */
#include "core/collection_extensions.h"
#include "core/geometric_extensions.h"
#include "core/qv_logger.h"
#include "core/state_holder.h"
#include "core/stopwatch_printer.h"
#include "core/string_extensions.h"
#include "core/value_extensions.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::core;
using namespace Qt::StringLiterals;
using orbilume::test::FakeClock;
using orbilume::test::flushEvents;
using orbilume::test::runTask;
using orbilume::test::StreamRecorder;

namespace {

class Holder : public StateHolder<int>
{
public:
    Holder()
        : StateHolder(0)
    {}
    using StateHolder::emit;
};

} // namespace

class TestExtensions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loggerWritesOnlyMessagesWithoutSection_data()
    {
        QTest::addColumn<std::optional<LogLevel>>("level");
        QTest::addColumn<std::optional<QString>>("section");
        QTest::addColumn<bool>("written");
        QTest::newRow("no level, no section")
            << std::optional<LogLevel>() << std::optional<QString>() << true;
        QTest::newRow("verbose") << std::optional(LogLevel::verbose) << std::optional<QString>()
                                 << true;
        QTest::newRow("exception")
            << std::optional(LogLevel::exception) << std::optional<QString>() << true;
        // With this section even a message of exception level is not written.
        QTest::newRow("communication section")
            << std::optional(LogLevel::exception) << std::optional(u"communication"_s) << false;
    }
    void loggerWritesOnlyMessagesWithoutSection()
    {
        QFETCH(std::optional<LogLevel>, level);
        QFETCH(std::optional<QString>, section);
        QFETCH(bool, written);
        QStringList lines;
        auto previous = QvLogger::instance().setSink([&lines](const QString &m) { lines << m; });
        QvLogger::instance().logData(u"message"_s, level, section);
        QvLogger::instance().setSink(previous);
        QCOMPARE(lines.size(), written ? 1 : 0);
    }

    void stopwatchPrintsTheDifference()
    {
        FakeClock clock;
        QStringList lines;
        StopwatchPrinter printer(clock, [&lines](const QString &line) { lines << line; });
        clock.advance(Milliseconds(10));
        printer.printTime(u"first"_s);
        clock.advance(Milliseconds(5));
        printer.printTime(u"second"_s);
        // Resets both numbers: the clock stands at 15, so the third line at 17 reads 2 (+2), not
        // 17 (+2).
        printer.resetTime();
        clock.advance(Milliseconds(2));
        printer.printTime(u"third"_s);
        QCOMPARE(lines, (QStringList{u"10 (+10) >>> first"_s, u"15 (+5) >>> second"_s,
                                     u">>>>>>> TIME RESET!!! <<<<<<<<<"_s, u"2 (+2) >>> third"_s}));
    }

    void uniqueKeepsFirstOccurrences()
    {
        QCOMPARE(unique(std::vector<QString>{u"a"_s, u"b"_s, u"a"_s, u"c"_s}),
                 (std::vector<QString>{u"a"_s, u"b"_s, u"c"_s}));
        std::vector<int> list{1, 2, 3};
        // The second argument gives the key to compare. Here each element gets key 0, so all but
        // the first count as duplicates.
        uniqueInPlace<int, int>(list, [](const int &) { return 0; });
        QCOMPARE(list, std::vector<int>{1});
        std::vector<int> moved{1, 2, 3, 4};
        // Takes the element at 0 out, leaving {2, 3, 4}, and puts it back at index 2 of what is
        // left: {2, 3, 1, 4}.
        move(moved, 0, 2);
        QCOMPARE(moved, (std::vector<int>{2, 3, 1, 4}));
    }

    void rotateByRightAngle_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<QPointF>("expected");
        // The offset (3, 1) around the centre (1, 1): d = (2, 0).
        QTest::newRow("none") << 0 << false << QPointF(3, 1);
        // One turn takes an offset (x, y) to (y, -x): (2, 0) becomes (0, -2), which from the
        // centre (1, 1) is (1, -1).
        QTest::newRow("one") << 1 << false << QPointF(1, -1);
        // Flipped turns the other way: (0, 2) from the centre is (1, 3), the same point as three
        // plain turns.
        QTest::newRow("one flipped") << 1 << true << QPointF(1, 3);
        QTest::newRow("two") << 2 << false << QPointF(-1, 1);
        QTest::newRow("two flipped") << 2 << true << QPointF(-1, 1);
        QTest::newRow("three") << 3 << false << QPointF(1, 3);
        QTest::newRow("four") << 4 << false << QPointF(3, 1);
    }
    void rotateByRightAngle()
    {
        QFETCH(int, turns);
        QFETCH(bool, flipped);
        QFETCH(QPointF, expected);
        // The qualified name is needed because this slot has the same name and would hide the
        // function.
        QCOMPARE(orbilume::core::rotateByRightAngle(QPointF(3, 1), turns, QPointF(1, 1), flipped),
                 expected);
    }

    void boundingRectAndTimes()
    {
        QCOMPARE(toBoundingRect({}), QRectF(0, 0, 0, 0));
        QCOMPARE(toBoundingRect({QPointF(2, 5), QPointF(-1, 3), QPointF(4, 4)}),
                 QRectF(QPointF(-1, 3), QPointF(4, 5)));
        // The comparison is strict: 10:30 is not after 10:30.
        QVERIFY(!isAfter(QTime(10, 30), 10, 30));
        QVERIFY(isAfter(QTime(10, 31), 10, 30));
        QVERIFY(isBefore(QTime(9, 59), 10, 30));
        QCOMPARE(getChangedOrNull(1, 1), std::optional<int>());
        QCOMPARE(getChangedOrDefault(1, 2), 2);
        QCOMPARE(toColor(0x80ff0000u).alpha(), 0x80);
        QCOMPARE(toOffset(QSizeF(3, 4)), QPointF(3, 4));
        QCOMPARE(toSet(std::optional<int>()), OrderedSet<int>());
        QCOMPARE(toSet(std::optional(2)), OrderedSet<int>{2});
    }

    void stringHelpers()
    {
        QVERIFY(equalsIgnoreCase(u"Gateway"_s, u"gATEWAY"_s));
        QVERIFY(containsIgnoreCase(u"OrbiLume Premium"_s, u"premium"_s));
        // The keys keep the order of the text, b before a; a map sorted by key would dump a first.
        QCOMPARE(toJsonObject(u"{\"b\":1,\"a\":2}"_s).dump(), std::string("{\"b\":1,\"a\":2}"));
        QVERIFY_THROWS_EXCEPTION(nlohmann::ordered_json::exception, toJsonObject(u"[1]"_s));
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Compared character by character, 10 would come first, since 1 sorts before 9.
        QTest::newRow("numbers by value") << u"Room 9"_s << u"Room 10"_s;
        QTest::newRow("case ignored") << u"attic"_s << u"Basement"_s;
        QTest::newRow("case ignored around a number") << u"room 2"_s << u"Room 10"_s;
        QTest::newRow("number inside a name") << u"Floor 2 east"_s << u"Floor 12 east"_s;
    }

    void naturalOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QCollator order = orbilume::core::naturalOrder();
        // Both directions are compared, so an order that calls the two equal or always answers
        // with the same sign fails.
        QVERIFY(order.compare(first, second) < 0);
        QVERIFY(order.compare(second, first) > 0);
    }

    void withoutControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain, outside ASCII too") << u"Büro 2.OG"_s << u"Büro 2.OG"_s;
        QTest::newRow("NUL cuts a name") << u"a"_s + QChar(0) + u"b"_s << u"ab"_s;
        QTest::newRow("line breaks and tabs") << u"a\nb\r\tc"_s << u"abc"_s;
        // The override makes the rest of the name run backwards on screen, so that it would read
        // "photoexe.pdf".
        QTest::newRow("right-to-left override") << u"photo\u202Efdp.exe"_s << u"photofdp.exe"_s;
        QTest::newRow("zero-width and byte-order mark") << u"\uFEFFa\u200Bb"_s << u"ab"_s;
        QTest::newRow("line separator") << u"a\u2028b"_s << u"ab"_s;
        // Half of a surrogate pair stands for no character by itself and is dropped.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"x"_s << u"x"_s;
        // Stored as two surrogates, so a filter looking at single units would lose it along with
        // the lone ones.
        QTest::newRow("a character beyond the basic plane")
            << QString::fromUcs4(U"a\U0001F4A1") << QString::fromUcs4(U"a\U0001F4A1");
        // Here both halves of the pair have to go, so the decision must be made on the whole code
        // point.
        QTest::newRow("a format character beyond the basic plane")
            << QString::fromUcs4(U"a\U000E0001b") << u"ab"_s;
    }

    void withoutControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(orbilume::core::withoutControlCharacters(text), kept);
    }

    void stateHolderPublishesNewStatesUntilClosed()
    {
        Holder holder;
        StreamRecorder recorder(holder.stream());
        // 0 is already the initial state, yet the first emit publishes it; the second is dropped
        // as a repeat.
        holder.emit(0);
        holder.emit(0);
        holder.emit(1);
        flushEvents();
        QCOMPARE(recorder.values(), (std::vector<int>{0, 1}));
        runTask(holder.close());
        // After closing, an emit no longer changes the state, which stays 1.
        holder.emit(2);
        QCOMPARE(holder.state(), 1);
        QVERIFY(recorder.isDone());
    }
};

QTEST_GUILESS_MAIN(TestExtensions)
#include "tst_extensions.moc"
