/*
 * Hosts a floor-plan renderer and turns its taps into navigation. The renderer's callback answers
 * synchronously with an empty selection and starts open() detached. That coroutine waits for the
 * tap holder's answer, then calls showDevice or shows the light control sheet; an answer that is
 * neither a device nor a group ends it silently.
 */
#include "dashboard_floor_plan.h"

#include "core/detach.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

DashboardFloorPlan::DashboardFloorPlan(DashboardFloorPlanSources sources,
                                       const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DashboardFloorPlan"));
    QPointer<DashboardFloorPlan> self(this);
    FloorPlanRenderer::Parameters parameters{
        .callback =
            [self](const application::FloorPlanRenderEvent &event) {
                // The dashboard selects nothing on its plan; what the tap
                // opens is decided afterwards.
                if (self && !event.ids.isEmpty()) {
                    core::detach(self->open(event.id()), QStringLiteral("floor-plan tap"));
                }
                // An optional that holds an empty set, which is not the same as std::nullopt.
                return std::optional<core::OrderedSet<QString>>(core::OrderedSet<QString>());
            },
        .renderMode = application::FloorPlanRenderMode::lightValues,
        .showErrorBadges = true,
        .clearSelectionOnFocusLost = false,
        .currentGroupIds = {},
    };
    m_renderer = new FloorPlanRenderer(m_sources.renderer, std::move(parameters));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_renderer);
}

DashboardFloorPlan::~DashboardFloorPlan()
{
    // The tap holder lives as long as this presentation.
    core::detachClose(std::move(m_sources.taps), QStringLiteral("closing the floor-plan taps"));
}

// Takes the id by value: a coroutine keeps its parameters over a wait, where a reference into the
// tap event could dangle.
QCoro::Task<> DashboardFloorPlan::open(QString devicePositionId)
{
    QPointer<DashboardFloorPlan> self(this);
    // This copy keeps the holder alive during the evaluation, even if the destructor moves the
    // member away meanwhile.
    auto taps = m_sources.taps;
    auto evaluating = taps->handleFloorPlanTapEvent(std::move(devicePositionId));
    const application::DashboardFloorPlanTap tap = co_await evaluating;
    // The answer acts only on the plan that asked.
    if (!self) {
        co_return;
    }
    if (const auto *device = std::get_if<domain::AnyPhysicalDevice>(&tap)) {
        self->m_sources.showDevice(*device);
    } else if (const auto *group = std::get_if<domain::Group>(&tap)) {
        auto showing = showLightControlSheet(QPointer<QWidget>(self.data()), *group,
                                             self->m_sources.control, self->m_texts);
        // `tap` lives in the coroutine's frame, so *group stays valid here, and nothing of the
        // widget is touched afterwards.
        co_await showing;
    }
}

} // namespace orbilume::presentation
