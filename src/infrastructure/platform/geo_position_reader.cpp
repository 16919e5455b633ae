/*
 * Reads positions from a Qt source that is created on first use and then kept. The last known
 * position is answered at once from that source, while the current one is awaited by a free
 * coroutine that holds the source itself and does not touch the reader. That wait ends with the
 * first usable update, an error from the source or the timeout, and the last two become
 * exceptions.
 */
#include "geo_position_reader.h"

#include "signal_wait.h"

#include <QGeoPositionInfoSource>

#include <stdexcept>

namespace orbilume::infrastructure {

namespace {

// Nothing for an invalid info, which is what a Qt source returns when it knows no last position.
std::optional<domain::LocationCoords> coordsOf(const QGeoPositionInfo &info)
{
    if (!info.isValid() || !info.coordinate().isValid()) {
        return std::nullopt;
    }
    return domain::LocationCoords{info.coordinate().latitude(), info.coordinate().longitude()};
}

// Holds its own share of the source, so that releasing the reader while a
// request waits is safe.
QCoro::Task<domain::LocationCoords> awaitPosition(std::shared_ptr<QGeoPositionInfoSource> source,
                                                  core::Clock &clock)
{
    // Thrown inside the coroutine, so the caller meets the failure when awaiting the task, not
    // when calling currentPosition().
    if (!source) {
        throw std::runtime_error("This computer has no positioning service");
    }
    // Shared between this coroutine and the update handler, which fills it before it ends the
    // wait.
    auto found = std::make_shared<std::optional<domain::LocationCoords>>();
    auto waiting = detail::waitForOutcome(
        clock, GeoPositionReader::kPositionTimeout,
        [source, found](QObject *context, std::function<void(bool)> finish) {
            // Both handlers are attached before requestUpdate, since a source may report an error
            // from within that call.
            QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, context,
                             [found, finish](const QGeoPositionInfo &info) {
                                 *found = coordsOf(info);
                                 // An update without valid coordinates does not end the wait.
                                 if (*found) {
                                     finish(true);
                                 }
                             });
            QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, context,
                             [finish](QGeoPositionInfoSource::Error) { finish(false); });
            // The clock bounds the wait; the source's own limit only backs it up.
            source->requestUpdate(int(GeoPositionReader::kPositionTimeout.count()));
        });
    const bool reported = co_await waiting;
    if (!reported) {
        throw std::runtime_error("The positioning service reported no position");
    }
    co_return **found;
}

} // namespace

GeoPositionReader::GeoPositionReader(core::Clock &clock, SourceFactory makeSource)
    : m_clock(clock)
    , m_makeSource(std::move(makeSource))
{
    if (!m_makeSource) {
        m_makeSource = [] {
            return std::unique_ptr<QGeoPositionInfoSource>(
                QGeoPositionInfoSource::createDefaultSource(nullptr));
        };
    }
}

GeoPositionReader::~GeoPositionReader() = default;

std::shared_ptr<QGeoPositionInfoSource> GeoPositionReader::source()
{
    // Made on first use: opening the system's service costs a bus connection.
    if (!m_sourceMade) {
        // A separate flag, because a null source is a valid result: testing the pointer instead
        // would call the factory again on each request on a computer without a positioning
        // service.
        m_sourceMade = true;
        m_source = std::shared_ptr<QGeoPositionInfoSource>(m_makeSource());
    }
    return m_source;
}

std::optional<domain::LocationCoords> GeoPositionReader::lastKnownPosition()
{
    const std::shared_ptr<QGeoPositionInfoSource> positions = source();
    return positions ? coordsOf(positions->lastKnownPosition()) : std::nullopt;
}

QCoro::Task<domain::LocationCoords> GeoPositionReader::currentPosition()
{
    // source() runs during this call, while the reader surely exists; the task then needs only its
    // share of the source and the clock, which must outlive it.
    return awaitPosition(source(), m_clock);
}

} // namespace orbilume::infrastructure
