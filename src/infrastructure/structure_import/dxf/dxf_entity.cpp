/*
 * Splits the drawing's entities section into one range of pairs per entity and turns each range
 * into a `DxfEntity`. `forEach` finds the boundaries and passes each range to `parseEntity`, which
 * goes over the codes once, notes where the wanted ones first occur and then reads their values
 * according to the entity's type. `parseAll` collects the same sequence into a vector.
 */
#include "dxf_entity.h"

#include "group_code_categories.h"

#include <array>
#include <string_view>
#include <utility>

namespace orbilume::infrastructure {

namespace {

DxfEntityType typeOf(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, DxfEntityType>, 13> kTypes{{
        {"ARC", DxfEntityType::arc},
        {"CIRCLE", DxfEntityType::circle},
        {"ELLIPSE", DxfEntityType::ellipse},
        {"LINE", DxfEntityType::line},
        {"MTEXT", DxfEntityType::mtext},
        {"POINT", DxfEntityType::point},
        {"LWPOLYLINE", DxfEntityType::polyline},
        {"SOLID", DxfEntityType::solid},
        {"TEXT", DxfEntityType::text},
        {"SPLINE", DxfEntityType::spline},
        {"INSERT", DxfEntityType::insert},
        {"ATTRIB", DxfEntityType::attribute},
        {"SEQEND", DxfEntityType::sequenceEnd},
    }};
    // The match is exact, including case. A name not in the table becomes `other`, and such an
    // entity is still parsed and passed on.
    for (const auto &[text, type] : kTypes) {
        if (text == name) {
            return type;
        }
    }
    return DxfEntityType::other;
}

// Decides whether `parseEntity` fills x, y and z; for the types excluded here they keep their
// defaults, even if the entity has codes 10, 20 or 30.
bool hasPoint(DxfEntityType type)
{
    return type != DxfEntityType::other && type != DxfEntityType::spline
           && type != DxfEntityType::attribute && type != DxfEntityType::sequenceEnd;
}

// Only attributes with these exact tags are kept. Case matters: "Label" matches, "LABEL" does not.
bool isAttributeTag(std::string_view tag)
{
    return tag == "Label" || tag == "ROOMNAME" || tag == "ROOMHEIGHT" || tag == "MOUNTINGHEIGHT";
}

DxfEntity parseEntity(const GroupCodeCategories &categories, GroupCodeCategories::Range range)
{
    DxfEntity entity;
    // The range must start at the pair that names the entity, because its value decides the type.
    entity.type = typeOf(categories.rawValue(range.begin));
    const bool withPoint = hasPoint(entity.type);
    const bool withVertices = entity.type == DxfEntityType::polyline;
    qsizetype handle = GroupCodeCategories::kMissing;
    qsizetype layer = GroupCodeCategories::kMissing;
    qsizetype owner = GroupCodeCategories::kMissing;
    qsizetype tag = GroupCodeCategories::kMissing;
    qsizetype text = GroupCodeCategories::kMissing;
    qsizetype x = GroupCodeCategories::kMissing;
    qsizetype y = GroupCodeCategories::kMissing;
    qsizetype z = GroupCodeCategories::kMissing;
    // Keeps the first occurrence of a code, so repeated ones do not replace it. Only indexes are
    // noted, and values are read after the loop once it is clear which are needed.
    const auto first = [](qsizetype &slot, qsizetype pair) {
        if (slot == GroupCodeCategories::kMissing) {
            slot = pair;
        }
    };
    // Holds a vertex's x until its y arrives, as the two come in separate pairs. Codes 10, 20, 10,
    // 20 with the values 1, 2, 3, 4 give the vertices (1, 2) and (3, 4).
    double pendingX = 0.0;
    for (qsizetype pair = range.begin; pair < range.end; ++pair) {
        switch (categories.code(pair)) {
        case 1: first(text, pair); break;
        case 2: first(tag, pair); break;
        case 5: first(handle, pair); break;
        case 8: first(layer, pair); break;
        case 10:
            first(x, pair);
            if (withVertices) {
                pendingX = categories.valueAsDouble(pair);
            }
            break;
        case 20:
            first(y, pair);
            // Code 20 completes a vertex, so an x with no y after it adds none.
            if (withVertices) {
                // The pending x carries over to a vertex without code 10.
                entity.vertices.push_back({pendingX, categories.valueAsDouble(pair)});
            }
            break;
        case 30: first(z, pair); break;
        case 330: first(owner, pair); break;
        default: break;
        }
    }
    // A code that did not occur is still `kMissing` here and below, so `rawValue` and
    // `valueAsDouble` must accept that index.
    entity.handle = categories.rawValue(handle);
    entity.layer = categories.rawValue(layer);
    entity.ownerHandle = categories.rawValue(owner);
    // Code 2 has two meanings: the block's name for an INSERT, and otherwise possibly an
    // attribute's tag. The second branch tests the tag and not the type, so any other entity with
    // a known tag gets the attribute fields, and one with an unknown tag gets neither.
    if (entity.type == DxfEntityType::insert) {
        entity.blockName = categories.rawValue(tag);
    } else if (isAttributeTag(categories.rawValue(tag))) {
        entity.attributeTag = categories.rawValue(tag);
        entity.attributeText = categories.rawValue(text);
    }
    // For a polyline this is the first x and the first y found, normally its first vertex, in
    // addition to the full `vertices` list.
    if (withPoint) {
        entity.x = categories.valueAsDouble(x);
        entity.y = categories.valueAsDouble(y);
        entity.z = categories.valueAsDouble(z);
    }
    return entity;
}

} // namespace

void DxfEntity::forEach(const GroupCodeCategories &categories,
                        const std::function<void(const DxfEntity &)> &onEntity)
{
    // The section's "SECTION" and name pairs come first.
    const qsizetype begin = categories.entities.begin + 2;
    const qsizetype end = categories.entities.end;
    qsizetype start = GroupCodeCategories::kMissing;
    for (qsizetype pair = begin; pair < end; ++pair) {
        if (!categories.isEntity(pair)) {
            continue;
        }
        // An entity's end is known only when the next one begins, so each is delivered one step
        // late, with the new entity's first pair as its excluded end.
        if (start != GroupCodeCategories::kMissing) {
            onEntity(parseEntity(categories, {start, pair}));
        }
        start = pair;
    }
}

std::vector<DxfEntity> DxfEntity::parseAll(const GroupCodeCategories &categories)
{
    std::vector<DxfEntity> entities;
    // The callback gets a reference to a temporary, so whatever should outlast the call has to be
    // copied, as here. Calling `forEach` directly avoids holding all entities at once.
    forEach(categories, [&entities](const DxfEntity &entity) { entities.push_back(entity); });
    return entities;
}

} // namespace orbilume::infrastructure
