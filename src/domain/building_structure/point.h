#pragma once

#include <QHashFunctions>
#include <QPointF>

namespace orbilume::domain {

/// A point of the floor plan in metres. Compares exactly (unlike `QPointF`,
/// whose comparison is fuzzy), so that the virtual-position marker and value
/// equality mean what they say.
struct Point
{
    double x = 0.0;
    double y = 0.0;

    QPointF toQPointF() const { return QPointF(x, y); }
    bool operator==(const Point &) const = default;
};

inline size_t qHash(const Point &point, size_t seed = 0)
{
    return qHashMulti(seed, point.x, point.y);
}

} // namespace orbilume::domain
