/*
 * Builds a page around a floor-plan renderer and turns taps on device positions into navigation.
 * The renderer's callback enters through handleFloorPlanEvent, which answers at once and leaves
 * the lookup to the coroutine openPosition. That coroutine ends in one of the two navigation
 * callbacks from the sources, or does nothing when a step finds no target. Separately, the
 * filter's stream keeps the subtitle on the selected floor.
 */
#include "input_overview_floor_plan.h"

#include "application/device_management/get_physical_devices_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

InputOverviewFloorPlan::InputOverviewFloorPlan(InputFloorPlanSources sources,
                                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_title(new QvAppBarTitle(texts.simple_text_constant_groups(2)))
{
    setObjectName(QStringLiteral("InputOverviewFloorPlan"));
    auto *filter = new QvFilterButton(m_sources.structureFilter, true, true, false);
    auto *appBar = new QvAppBar(QvAppBarOptions{.titleWidget = m_title, .actions = {filter}});
    appBar->setObjectName(QStringLiteral("InputOverviewAppBar"));
    QPointer<InputOverviewFloorPlan> self(this);
    auto *renderer = new FloorPlanRenderer(
        m_sources.floorPlan, FloorPlanRenderer::Parameters{
                                 .callback = [self](const application::FloorPlanRenderEvent &event)
                                     -> std::optional<core::OrderedSet<QString>> {
                                     // The callback holds a guarded pointer, so a call that comes
                                     // after the page is gone gets an empty selection and doesn't
                                     // touch the destroyed object.
                                     if (!self) {
                                         return core::OrderedSet<QString>();
                                     }
                                     return self->handleFloorPlanEvent(event);
                                 },
                                 .renderMode = application::FloorPlanRenderMode::groupOverview,
                                 .showErrorBadges = false,
                                 .clearSelectionOnFocusLost = false,
                                 .currentGroupIds = {},
                             });
    renderer->setObjectName(QStringLiteral("floorPlanRenderer"));
    // The button works on its own copy of the callback, not on the page's members; with no
    // callback set, a press does nothing.
    auto create = m_sources.createGroup;
    auto *fab = new QvFloatingActionButton([create] {
        if (create) {
            create();
        }
    });
    fab->setObjectName(QStringLiteral("FloatingActionButton"));
    renderer->keepClearOf(fab);
    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = renderer, .floatingActionButton = fab},
        m_sources.page, *m_sources.errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    m_filterStates = follow(this, m_sources.structureFilter.filter->stream(),
                            &InputOverviewFloorPlan::renderSubtitle);
    // Fills in the first subtitle directly, so that it doesn't depend on the stream sending a
    // state on subscription.
    renderSubtitle();
}

void InputOverviewFloorPlan::renderSubtitle()
{
    m_title->setSubtitle(m_sources.structureFilter.filter->selectedFloorName());
}

std::optional<core::OrderedSet<QString>>
InputOverviewFloorPlan::handleFloorPlanEvent(const application::FloorPlanRenderEvent &event)
{
    // The check for empty ids has to come before event.id() is read. Long presses and other
    // structure types fall through to the empty selection. The task is detached because the
    // renderer needs its answer now, while the device lookup may still be waiting.
    if (event.structureType == domain::StructureType::devicePosition && !event.ids.isEmpty()
        && !event.isLongPress) {
        core::detach(openPosition(m_sources.groups->getDevicePosition(event.id()), event.id()),
                     QStringLiteral("Inputs plan tap"));
    }
    return core::OrderedSet<QString>();
}

QCoro::Task<> InputOverviewFloorPlan::openPosition(std::optional<domain::DevicePosition> position,
                                                   QString firstId)
{
    QPointer<InputOverviewFloorPlan> self(this);
    // An id without a known position is treated like a light: its groups are looked up by the id
    // alone. If it is in several groups, the first one opens; if it is in none, the tap has no
    // effect.
    if (!position || position->info().type() == domain::DeviceType::light) {
        const core::OrderedSet<domain::Group> groups =
            m_sources.groups->getGroupsOfDevicePosition(firstId);
        if (!groups.isEmpty() && m_sources.openGroup) {
            m_sources.openGroup(groups.first());
        }
        co_return;
    }
    // Guards the first() call on the device ids below.
    if (!position->hasDevices()) {
        co_return;
    }
    // This copy of the shared pointer keeps the cubit alive while the coroutine waits, even if the
    // page and its sources are destroyed in the meantime.
    auto devices = m_sources.physicalDevices;
    auto looking = devices->getPhysicalDeviceByLogicalDeviceId(position->deviceIds().first());
    // The page may be gone once this line resumes, so the condition below tests self first and
    // reads m_sources only after that.
    const std::optional<domain::AnyPhysicalDevice> device = co_await looking;
    // Left meanwhile: nothing is opened.
    if (!self || !self->isVisible() || !device || !m_sources.openInput) {
        co_return;
    }
    m_sources.openInput(*device);
}

} // namespace orbilume::presentation
