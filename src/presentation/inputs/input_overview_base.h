#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::application {
class StructureFilterCubit;
}

namespace orbilume::presentation {

/// The page of the inputs tab ("InputOverviewRoutePage"): the floor-plan
/// view while the structure filter shows the floor plan, else the logical
/// view, each made anew at every switch.
class InputOverviewBase : public QWidget
{
    Q_OBJECT

public:
    InputOverviewBase(std::shared_ptr<application::StructureFilterCubit> filter,
                      std::function<QWidget *()> makeFloorPlan,
                      std::function<QWidget *()> makeLogical, QWidget *parent = nullptr);

    bool showsFloorPlan() const { return m_showsFloorPlan.value_or(false); }

private:
    void render();

    std::shared_ptr<application::StructureFilterCubit> m_filter;
    std::function<QWidget *()> m_makeFloorPlan;
    std::function<QWidget *()> m_makeLogical;
    std::optional<bool> m_showsFloorPlan;
    QWidget *m_slot;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
