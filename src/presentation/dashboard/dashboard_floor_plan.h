#pragma once

#include "light_control_bottom_sheet.h"

#include "application/dashboard/dashboard_floor_plan_cubit.h"
#include "presentation/floor_plan/floor_plan_renderer.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::presentation {

/// What the dashboard's floor plan draws with and where its taps lead.
struct DashboardFloorPlanSources
{
    FloorPlanRendererSources renderer;
    /// Decides what a tap on a device position opens; one per presentation.
    std::shared_ptr<application::DashboardFloorPlanCubit> taps;
    /// A tapped device that reports a fault.
    std::function<void(domain::AnyPhysicalDevice)> showDevice;
    /// The light control that a tapped light of a group opens.
    LightControlSources control;
};

/// The selected floor with the current light values and error badges
/// ("floorPlanRenderer"). It selects nothing: a tap answers the view at once
/// and is then evaluated, leading to a faulty device's page, to the light
/// control of the tapped light's group, or nowhere.
class DashboardFloorPlan : public QWidget
{
    Q_OBJECT

public:
    DashboardFloorPlan(DashboardFloorPlanSources sources, const l10n::AppLocalizations &texts,
                       QWidget *parent = nullptr);
    ~DashboardFloorPlan() override;

    FloorPlanRenderer *renderer() const { return m_renderer; }

private:
    QCoro::Task<> open(QString devicePositionId);

    DashboardFloorPlanSources m_sources;
    const l10n::AppLocalizations &m_texts;
    FloorPlanRenderer *m_renderer = nullptr;
};

} // namespace orbilume::presentation
