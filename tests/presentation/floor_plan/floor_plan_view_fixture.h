#pragma once

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/floor_plan_service.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "support/fake_clock.h"

#include <memory>

namespace orbilume::presentation::test {

/// What a floor-plan view needs, as the session scope would provide it:
/// one floor-plan service, the shared structure state and a clock.
struct FloorPlanViewFixture
{
    std::shared_ptr<application::FloorPlanService> service =
        std::make_shared<application::FloorPlanService>();
    std::shared_ptr<application::StructureNotifier> structure =
        std::make_shared<application::StructureNotifier>();
    orbilume::test::FakeClock clock;

    FloorPlanRendererSources sources()
    {
        auto floors = service;
        auto shared = structure;
        return FloorPlanRendererSources{
            [floors, shared](application::FloorPlanRendererState initial) {
                return std::make_shared<application::FloorPlanRendererCubit>(floors, shared,
                                                                             std::move(initial));
            },
            structure, &clock};
    }
};

} // namespace orbilume::presentation::test
