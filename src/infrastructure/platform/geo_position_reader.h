#pragma once

#include "core/clock.h"
#include "domain/site_location/location_coords.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QGeoPositionInfoSource;

namespace orbilume::infrastructure {

/// Reads the computer's position from a Qt position source (by default the
/// system's: GeoClue on Linux, or a GPS receiver on a serial port). It lives
/// in a library of its own, so that only it is built against Qt Positioning.
class GeoPositionReader
{
public:
    /// Makes the source of positions (it returns null: this computer has
    /// none); an empty factory takes the system's default source.
    using SourceFactory = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    /// How long the current position is awaited.
    static constexpr core::Milliseconds kPositionTimeout{30'000};

    explicit GeoPositionReader(core::Clock &clock, SourceFactory makeSource = {});
    ~GeoPositionReader();

    /// The last position the source reported; none before the first.
    std::optional<domain::LocationCoords> lastKnownPosition();
    /// Waits for the next position, at most `kPositionTimeout`; fails when
    /// there is no source, it reports an error or the time runs out.
    /// Releasing the reader meanwhile is safe.
    QCoro::Task<domain::LocationCoords> currentPosition();

private:
    std::shared_ptr<QGeoPositionInfoSource> source();

    core::Clock &m_clock;
    SourceFactory m_makeSource;
    bool m_sourceMade = false;
    std::shared_ptr<QGeoPositionInfoSource> m_source;
};

} // namespace orbilume::infrastructure
