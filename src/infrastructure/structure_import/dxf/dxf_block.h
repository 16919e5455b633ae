#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace orbilume::infrastructure {

class GroupCodeCategories;

/// A block definition as the room outlines need it: the end points of its
/// LINE elements, in drawing units relative to the block.
struct DxfBlock
{
    struct Point3
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;

        bool operator==(const Point3 &) const = default;
    };

    /// The handle of the block's record in the "BLOCK_RECORD" table.
    QString ownerHandle;
    /// The block's name (its code 2), by which INSERTs place it.
    QString name;
    std::vector<Point3> lineEnds;

    /// The blocks by the handle of the INSERT that references them. A block
    /// record names only its first referencing INSERT, so only that one gets
    /// an entry. Throws `DxfImportError` for a block record without a block.
    static QHash<QString, DxfBlock> parseByInsertHandle(const GroupCodeCategories &categories);
    /// The named blocks by their name; of two with one name the first.
    static QHash<QString, DxfBlock> parseByName(const GroupCodeCategories &categories);
};

} // namespace orbilume::infrastructure
