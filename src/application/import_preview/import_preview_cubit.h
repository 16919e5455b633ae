#pragma once

#include "core/state_holder.h"
#include "domain/building_structure/building.h"
#include "domain/structure_import/import_result.h"

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

class FloorPlanService;

/// The building-plan preview: nothing parsed yet (`initial`), or the file
/// last parsed (`parsed`).
struct ImportPreviewState
{
    std::optional<domain::ImportResult> result;

    static ImportPreviewState initial() { return {}; }
    static ImportPreviewState parsed(domain::ImportResult result) { return {std::move(result)}; }
    bool isParsed() const { return result.has_value(); }
    bool operator==(const ImportPreviewState &) const = default;
};

/// Shows a parsed plan file as a floor plan without any gateway: its rooms
/// go to the floor-plan service the preview draws from.
class ImportPreviewCubit : public core::StateHolder<ImportPreviewState>
{
public:
    explicit ImportPreviewCubit(std::shared_ptr<FloorPlanService> floorPlan);

    /// Puts the rooms of every floor of `building` into the floor-plan
    /// service, then publishes `parsed(result)`.
    void render(domain::ImportResult result, const domain::Building &building);

private:
    std::shared_ptr<FloorPlanService> m_floorPlan;
};

} // namespace orbilume::application
