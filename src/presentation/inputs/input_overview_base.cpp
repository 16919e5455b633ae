/*
 * Keeps one child view in a slot and replaces it through the matching factory when the filter's
 * stream brings a state with the other mode.
 */
#include "input_overview_base.h"

#include "application/structure_filter/structure_filter_cubit.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

InputOverviewBase::InputOverviewBase(std::shared_ptr<application::StructureFilterCubit> filter,
                                     std::function<QWidget *()> makeFloorPlan,
                                     std::function<QWidget *()> makeLogical, QWidget *parent)
    : QWidget(parent)
    , m_filter(std::move(filter))
    , m_makeFloorPlan(std::move(makeFloorPlan))
    , m_makeLogical(std::move(makeLogical))
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("InputOverviewRoutePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot);
    m_filterStates = follow(this, m_filter->stream(), &InputOverviewBase::render);
    render();
}

void InputOverviewBase::render()
{
    const bool floorPlan = m_filter->showingFloorPlan();
    // The stored mode is empty until the first call, so the constructor's call builds a view;
    // later states with an unchanged mode leave the current view in place instead of rebuilding
    // it.
    if (m_showsFloorPlan == floorPlan) {
        return;
    }
    m_showsFloorPlan = floorPlan;
    setSlot(m_slot, floorPlan ? m_makeFloorPlan() : m_makeLogical());
}

} // namespace orbilume::presentation
