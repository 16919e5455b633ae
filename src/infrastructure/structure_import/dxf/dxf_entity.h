#pragma once

#include "domain/building_structure/point.h"

#include <functional>
#include <string_view>
#include <vector>

namespace orbilume::infrastructure {

class GroupCodeCategories;

/// The kinds of drawing elements the reader tells apart; every other element
/// (the old POLYLINE with its VERTEX records, ...) is `other`. ATTRIB and
/// SEQEND are told apart because an INSERT's attributes follow it up to its
/// SEQEND.
enum class DxfEntityType
{
    other,
    arc,
    circle,
    ellipse,
    line,
    mtext,
    point,
    polyline,
    solid,
    text,
    spline,
    insert,
    attribute,
    sequenceEnd,
};

/// One drawing element with the few values the structure import needs, in
/// drawing units. The texts are UTF-8 views into the pairs they were read
/// from, which must outlive the element; tens of thousands of elements thus
/// cost no allocation of their own. `x`, `y`, `z` are the first codes 10, 20,
/// 30 of point-like elements (0 for `other` and `spline`); `vertices` only
/// for polylines.
struct DxfEntity
{
    DxfEntityType type = DxfEntityType::other;
    std::string_view handle;
    std::string_view layer;
    std::string_view ownerHandle;
    /// The one attribute an ATTRIB carries (tag "Label", "ROOMNAME",
    /// "ROOMHEIGHT" or "MOUNTINGHEIGHT"); empty tag for none.
    std::string_view attributeTag;
    std::string_view attributeText;
    /// The name of the block an INSERT places (its code 2).
    std::string_view blockName;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::vector<domain::Point> vertices;

    /// The elements of the ENTITIES section in file order. An element starts
    /// at each code-0 pair whose name is written in upper case; a name in
    /// lower case does not start one, its pairs join the element before. The
    /// last element, the one that closes the section, is left out.
    static std::vector<DxfEntity> parseAll(const GroupCodeCategories &categories);
    /// The same elements handed one by one to `onEntity`, none kept.
    static void forEach(const GroupCodeCategories &categories,
                        const std::function<void(const DxfEntity &)> &onEntity);
    /// The elements would point into the pairs after they are gone.
    static std::vector<DxfEntity> parseAll(const GroupCodeCategories &&) = delete;
};

} // namespace orbilume::infrastructure
