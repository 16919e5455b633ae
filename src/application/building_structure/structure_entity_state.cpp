/*
 * Turns domain entities into the entries of a selection tree, asking the caller's functions for
 * the selection and badge of each one. The recursion goes down `depth` levels and hands the same
 * functions and control kind on.
 */
#include "structure_entity_state.h"

namespace orbilume::application {

std::vector<StructureEntityState>
StructureEntityState::parse(const std::vector<domain::AnyStructureEntity> &entities,
                            const Selection &selection, int depth, BackgroundType backgroundType,
                            const Badge &getBadge)
{
    std::vector<StructureEntityState> entries;
    for (const domain::AnyStructureEntity &entity : entities) {
        // The explicit return type gives each alternative the same result type, a reference to the
        // entity in place, so nothing is copied or sliced.
        const auto &base =
            std::visit([](const auto &e) -> const domain::IStructureEntity & { return e; }, entity);
        StructureEntityState entry;
        entry.id = base.id();
        entry.type = base.type();
        entry.name = base.name().text();
        entry.selectionState = selection(entry.type, entry.id);
        entry.badge = getBadge ? getBadge(entry.type, entry.id) : BadgeState::none;
        entry.backgroundType = backgroundType;
        // Depth 0 leaves the children empty; depth 2 on a building yields its floors and their
        // rooms.
        if (depth >= 1) {
            entry.children =
                parse(domain::childrenOf(entity), selection, depth - 1, backgroundType, getBadge);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace orbilume::application
