/*
 * Answers the standard UTC offset of a position through the nearest reference point in a zone
 * table. The constructor parses the table's rows into `m_zones`, which does not change afterwards.
 * A lookup scans all zones for the smallest distance and passes the name found to `QTimeZone`.
 * Rows that cannot be parsed are skipped, and a lookup that ends without a usable zone gives an
 * offset of 0.
 */
#include "time_zone_service.h"

#include <QFile>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <numbers>

namespace orbilume::infrastructure {

namespace {

const auto kSystemTable = QStringLiteral("/usr/share/zoneinfo/zone1970.tab");

/// "+DDMM" / "+DDDMM", optionally with seconds, as degrees; none when malformed.
std::optional<double> isoDegrees(QByteArrayView text, int degreeDigits)
{
    // The sign, the degrees and two or four more digits give 5 or 7 characters for a latitude and
    // 6 or 8 for a longitude. Fixing the length here keeps every `sliced` call below within the
    // text.
    if (text.size() != 1 + degreeDigits + 2 && text.size() != 1 + degreeDigits + 4) {
        return std::nullopt;
    }
    if (text.front() != '+' && text.front() != '-') {
        return std::nullopt;
    }
    bool ok = false;
    const int degrees = text.sliced(1, degreeDigits).toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    const int minutes = text.sliced(1 + degreeDigits, 2).toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    int seconds = 0;
    if (text.size() == 1 + degreeDigits + 4) {
        seconds = text.sliced(1 + degreeDigits + 2, 2).toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    // The sign is applied to the finished sum: "-0330" becomes -(3 + 30/60) = -3.5. Taking it from
    // the degrees alone would lose it for "-0030", whose degree part is 0.
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return text.front() == '-' ? -value : value;
}

/// The position column: latitude with 2 degree digits, then longitude with 3.
std::optional<std::pair<double, double>> isoPosition(QByteArrayView text)
{
    qsizetype split = -1;
    // The search starts at 1 because index 0 holds the latitude's own sign. "+5230+01322" splits
    // at 5 into 52.5 and about 13.37 degrees.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == '+' || text[i] == '-') {
            split = i;
            break;
        }
    }
    if (split < 0) {
        return std::nullopt;
    }
    const auto latitude = isoDegrees(text.first(split), 2);
    const auto longitude = isoDegrees(text.sliced(split), 3);
    if (!latitude || !longitude) {
        return std::nullopt;
    }
    return std::pair{*latitude, *longitude};
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

/// The central angle between two positions (haversine), enough to compare.
double angularDistance(double latitudeA, double longitudeA, double latitudeB, double longitudeB)
{
    // The longitude difference needs no wrapping: 179 and -179 differ by 358 degrees, and the
    // squared sine of half of that equals the one for 2 degrees.
    const double dLatitude = radians(latitudeB - latitudeA);
    const double dLongitude = radians(longitudeB - longitudeA);
    const double h = std::pow(std::sin(dLatitude / 2), 2)
                     + std::cos(radians(latitudeA)) * std::cos(radians(latitudeB))
                           * std::pow(std::sin(dLongitude / 2), 2);
    // This is half the central angle in radians, which orders positions just as the full angle
    // does. The cap at 1 matters because rounding can push `h` slightly above it, where `asin`
    // gives NaN.
    return std::asin(std::sqrt(std::min(1.0, h)));
}

QByteArray readSystemTable()
{
    QFile file(kSystemTable);
    // An unreadable file gives an empty table, so construction succeeds and later lookups find no
    // zone.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TimeZoneService::TimeZoneService()
    : TimeZoneService(readSystemTable())
{}

TimeZoneService::TimeZoneService(QByteArray table)
{
    for (const QByteArray &line : table.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QList<QByteArray> columns = line.split('\t');
        // Position and name are the second and third columns; the first is not read and later ones
        // are ignored.
        if (columns.size() < 3) {
            continue;
        }
        if (const auto position = isoPosition(columns[1])) {
            // Trimming removes a carriage return left at the end of the name when the table has
            // Windows line ends.
            m_zones.push_back({position->first, position->second, columns[2].trimmed()});
        }
    }
}

std::optional<QString> TimeZoneService::zoneNameAt(double latitude, double longitude) const
{
    const Zone *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Zone &zone : m_zones) {
        const double distance = angularDistance(latitude, longitude, zone.latitude, zone.longitude);
        // The strict comparison keeps the earlier row when two zones are equally far away.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &zone;
        }
    }
    if (nearest == nullptr) {
        return std::nullopt;
    }
    return QString::fromLatin1(nearest->name);
}

std::chrono::seconds TimeZoneService::getUtcOffsetByCoordinates(double latitude,
                                                                double longitude) const
{
    const auto name = zoneNameAt(latitude, longitude);
    if (!name) {
        return std::chrono::seconds(0);
    }
    const QTimeZone zone(name->toLatin1());
    // A name the system's zone data does not know gives 0, as does an empty table, so callers
    // cannot tell either case from a site at UTC.
    if (!zone.isValid()) {
        return std::chrono::seconds(0);
    }
    // The standard offset does not change within the year; a fixed instant
    // keeps the answer independent of today's date.
    return std::chrono::seconds(
        zone.standardTimeOffset(QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC)));
}

} // namespace orbilume::infrastructure
