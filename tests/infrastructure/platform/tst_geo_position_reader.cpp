// The position reader against a real Qt position source: an NMEA receiver
// read from a buffer, so that the test decides when a fix arrives. The wait
// for the current position is bounded by the injected clock.

#include "infrastructure/platform/geo_position_reader.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QTest>

using namespace orbilume;
using infrastructure::GeoPositionReader;

namespace {

// A fix at 48°07.038' N, 11°31.000' E.
const QByteArray kFix = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// Connects the reader to a receiver that reads from `device`, or to no receiver at all. The
// factory captures `this`, so a Fixture must stay where it was made. `reader` is declared last and
// therefore destroyed first, while the clock and the buffer it works with still exist.
struct Fixture
{
    explicit Fixture(bool withReceiver = true)
    {
        device.open(QIODevice::ReadWrite);
        GeoPositionReader::SourceFactory make;
        if (withReceiver) {
            make = [this] {
                // Real-time mode reports a sentence when it arrives; the simulation mode would
                // pace the sentences by their time stamps.
                auto nmea = std::make_unique<QNmeaPositionInfoSource>(
                    QNmeaPositionInfoSource::RealTimeMode);
                nmea->setDevice(&device);
                // Noted before the ownership moves on to the reader. The pointer only observes and
                // turns null when the source is destroyed.
                made = nmea.get();
                return std::unique_ptr<QGeoPositionInfoSource>(std::move(nmea));
            };
        } else {
            // A null source stands for a computer without positioning.
            make = [] { return std::unique_ptr<QGeoPositionInfoSource>(); };
        }
        reader = std::make_unique<GeoPositionReader>(clock, std::move(make));
    }

    /// The receiver's next sentence arrives.
    void send(const QByteArray &sentence)
    {
        // Reader and writer share the buffer's one position. The sentence is appended at the end
        // and the position put back, otherwise the source would stand behind the new data and read
        // nothing.
        const qint64 at = device.pos();
        device.seek(device.size());
        device.write(sentence);
        device.seek(at);
    }

    QBuffer device;
    test::FakeClock clock;
    QPointer<QGeoPositionInfoSource> made;
    std::unique_ptr<GeoPositionReader> reader;
};

/// Starts `task`; its outcome is read once it is done.
template<typename T>
std::shared_ptr<test::detail::TaskOutcome<T>> start(QCoro::Task<T> task,
                                                    std::vector<QCoro::Task<>> &keep)
{
    // The outcome is shared between the collecting coroutine and the test, so either may end
    // first. The coroutine itself is kept in `keep` until the caller clears it.
    auto outcome = std::make_shared<test::detail::TaskOutcome<T>>();
    keep.push_back(test::detail::collect<T>(std::move(task), outcome));
    return outcome;
}

} // namespace

class TestGeoPositionReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theReceiversFixIsTheCurrentAndThenTheLastKnownPosition()
    {
        Fixture fixture;
        QVERIFY(!fixture.reader->lastKnownPosition());
        std::vector<QCoro::Task<>> keep;
        auto current = start(fixture.reader->currentPosition(), keep);
        test::flushEvents();
        // The buffer is still empty, so the request has to be waiting here.
        QVERIFY(!current->done);
        fixture.send(kFix);
        QVERIFY(test::runUntil([&] { return current->done; }));
        QVERIFY(!current->error);
        // 48°07.038' is 48 + 7.038 / 60 = 48.1173 degrees, and 11°31' is 11.51667, rounded to
        // 115167. Four decimals keep floating-point noise out of the comparison.
        QCOMPARE(qRound(current->value->latitude * 1e4), 481173);
        QCOMPARE(qRound(current->value->longitude * 1e4), 115167);

        const auto last = fixture.reader->lastKnownPosition();
        QVERIFY(last.has_value());
        QCOMPARE(qRound(last->latitude * 1e4), 481173);
    }

    void noFixWithinTheTimeOutFails()
    {
        Fixture fixture;
        std::vector<QCoro::Task<>> keep;
        auto current = start(fixture.reader->currentPosition(), keep);
        // One millisecond before the limit the request still waits, and the next one ends it. The
        // clock moves without a flush after the start, so the time must count from the call
        // itself.
        fixture.clock.advance(GeoPositionReader::kPositionTimeout - core::Milliseconds(1));
        test::flushEvents();
        QVERIFY(!current->done);
        fixture.clock.advance(core::Milliseconds(1));
        QVERIFY(test::runUntil([&] { return current->done; }));
        QVERIFY(current->error != nullptr);
    }

    void aComputerWithoutPositioningHasNoPosition()
    {
        Fixture fixture(false);
        QVERIFY(!fixture.reader->lastKnownPosition());
        // Without a source the request fails at once; the clock is not advanced here.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::runTask(fixture.reader->currentPosition()));
    }

    void releasedWhileWaitingForAFix()
    {
        Fixture fixture;
        std::vector<QCoro::Task<>> keep;
        auto current = start(fixture.reader->currentPosition(), keep);
        test::flushEvents();
        QVERIFY(fixture.made);
        // The reader goes while its request waits. The request still gets the fix and ends without
        // an error.
        fixture.reader.reset();
        // The request keeps the receiver's source until it ends.
        QVERIFY(fixture.made);
        fixture.send(kFix);
        QVERIFY(test::runUntil([&] { return current->done; }));
        QVERIFY(!current->error);
        // The finished task was the last to hold the source, so clearing it must destroy the
        // source as well.
        keep.clear();
        QVERIFY(fixture.made.isNull());
    }
};

QTEST_GUILESS_MAIN(TestGeoPositionReader)
#include "tst_geo_position_reader.moc"
