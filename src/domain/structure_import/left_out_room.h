#pragma once

#include "domain/building_structure/point.h"

#include <QString>

namespace orbilume::domain {

/// A room the drawing holds that gives no room, with what identifies it: its
/// name when it has one, its layer, the point of its element (the first
/// corner of an outline, the insertion point of a block) and its handle
/// (empty in drawings without handles).
struct LeftOutRoom
{
    enum class Reason
    {
        /// An outline without a label inside it and without a name of its own.
        noLabel,
        /// The label inside the outline gives an empty room name.
        emptyName,
        /// A label that lies inside no outline.
        noOutline,
        /// A label inside an outline that another label names.
        outlineNamedByAnotherLabel,
        /// A block outline whose block the drawing does not define.
        missingBlock,
        /// An outline of fewer than three corners.
        tooFewCorners,
    };

    QString name;
    QString layer;
    Point position;
    QString handle;
    Reason reason = Reason::noLabel;

    bool operator==(const LeftOutRoom &) const = default;
};

} // namespace orbilume::domain
