/*
 * Lets the user choose groups by tapping luminaires on a floor plan or from a list in a side
 * sheet, and hands back the chosen ids. Two cubits hold the choice: m_selection has the groups the
 * list works on, m_assign the ids from which the plan's highlight and the page's result are read.
 * A tap updates both, and a change in the list is copied from m_selection to m_assign through the
 * stream. When the structure filter has no rooms, showGroupsAssignment() skips the page and runs
 * the sheet alone on a selection of its own.
 */
#include "assign_groups_page.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/assign_groups_cubit.h"
#include "application/scenes/assigned_groups_handler.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_page_route.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/selection/group_selection_side_sheet.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/utils/close_with.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using application::FloorPlanRenderEvent;
using domain::Group;

namespace {

core::OrderedSet<QString> idsOf(const core::OrderedSet<Group> &groups)
{
    core::OrderedSet<QString> ids;
    for (const Group &group : groups) {
        ids.insert(group.id());
    }
    return ids;
}

} // namespace

QCoro::Task<> showGroupSelectionSideSheet(
    QPointer<QWidget> context, SceneScreenSources sources, const l10n::AppLocalizations &texts,
    std::shared_ptr<application::SelectedGroupsCubit> selection,
    std::optional<core::OrderedSet<Group>> offered, std::function<void(QWidget *)> opened)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("GroupSelectionSideSheetContent"));
    auto *header = new QvSideSheetFilterHeader(texts.simple_text_constant_select_deselect_groups(),
                                               {}, false, sources.filter);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addWidget(new GroupSelectionSideSheet(
                          GroupSelectionSideSheetSources{
                              .selection = std::move(selection),
                              .groups = sources.groups,
                              .filter = sources.filter.filter,
                              .offered = std::move(offered),
                              .onCreateGroup = sources.openInputsTab,
                          },
                          texts),
                      1);
    // The content is handed out before the sheet is shown, so the caller already knows it while
    // the sheet is open; toggleList() closes the sheet by it.
    if (opened) {
        opened(content);
    }
    // The coroutine waits here until the sheet closes. The sheet's own result is dropped, since
    // the choice lives in the selection that the caller shares.
    auto showing = QvSideSheet::right<bool>(context, content);
    co_await showing;
}

// The members are initialised in the order of their declaration, so m_request is ready when
// m_assign takes its first state from it. The request parameter has been moved from by then; use
// m_request instead.
AssignGroupsPage::AssignGroupsPage(const SceneScreenSources &sources,
                                   GroupsAssignmentRequest request,
                                   const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_request(std::move(request))
    , m_texts(texts)
    , m_assign(m_sources.makeAssignGroups(application::AssignGroupsState::create(
          m_request.readOnlyGroupIds, m_request.selectedGroupIds)))
    , m_selection(m_sources.makeGroupSelection())
{
    setObjectName(QStringLiteral("AssignGroupsPage"));
    closeWith(this, m_assign, m_selection);
    // Here the selected ids come first and the read-only ids second, the reverse of
    // AssignGroupsState::create() above. Both sets have the same type, so the compiler would not
    // notice a swap.
    m_selection->init(m_request.selectedGroupIds, m_request.readOnlyGroupIds);

    // The callbacks below test this guarded pointer, so one that runs after the page is destroyed
    // does nothing.
    QPointer<AssignGroupsPage> self(this);
    auto *listButton = new QvAssignEntitiesHeader(
        AssignedEntitiesType::groups,
        [self] {
            if (self) {
                self->toggleList();
            }
        },
        true, texts, QvResponsive::isPhone(QvResponsive::hostWindowSize(this)));
    listButton->setObjectName(QStringLiteral("AssignGroupsPageListButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self] {
                if (self) {
                    // The result is read from m_assign at the moment of the press, so it includes
                    // taps on the plan as well as choices from the list.
                    QvOverlayHost::popRouteOf(self, self->m_assign->state().selectedGroupIds);
                }
            },
        .title = m_request.title,
        .subtitle = m_request.subTitle,
        .actions = {listButton},
    });

    QWidget *body = nullptr;
    // The filter is asked once, while the page is built; the body is not exchanged afterwards.
    if (m_sources.filter.filter->state().hasNoRooms()) {
        body = QvEmptyListTiles::noRoomsWarning(texts);
    } else {
        auto *plan = new FloorPlanRenderer(
            m_sources.floorPlan(),
            FloorPlanRenderer::Parameters{
                .callback = [self](const FloorPlanRenderEvent &event)
                    -> std::optional<core::OrderedSet<QString>> {
                    if (!self) {
                        return std::nullopt;
                    }
                    // Only a device position can change the choice. An event for another structure
                    // type gets the present highlight back.
                    if (event.structureType != domain::StructureType::devicePosition) {
                        return self->m_assign->selectedDevicePositionIds();
                    }
                    // The first selected id counts; the event's own id is used when nothing is
                    // listed as selected.
                    const QString position =
                        event.selectedIds.isEmpty() ? event.id() : event.selectedIds.first();
                    return self->tapped(position);
                },
                .renderMode = application::FloorPlanRenderMode::sceneGroups,
                .showErrorBadges = false,
                .clearSelectionOnFocusLost = true,
                .currentGroupIds = m_request.availableGroupIds,
            });
        plan->setObjectName(QStringLiteral("floorPlanRenderer"));
        body = plan;
    }
    auto *container = new QvPageContainer(QvPageContainerOptions{.appBar = appBar, .body = body},
                                          m_sources.page, *m_sources.errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    // The list and the plan keep one choice: every change of the list
    // reaches the plan's highlight and the page's result.
    m_selectionStates = follow(this, m_selection->stream(), &AssignGroupsPage::followSelection);
}

AssignGroupsPage::~AssignGroupsPage() = default;

void AssignGroupsPage::followSelection()
{
    // Replaces the whole id set instead of toggling, so a group that tapped() has already changed
    // in m_assign is not toggled a second time.
    m_assign->setSelections(idsOf(m_selection->selection()));
}

// Toggles the group of the tapped position in both cubits and returns the positions to highlight.
// A position without a group leaves the choice as it is and still gets the current highlight.
std::optional<core::OrderedSet<QString>> AssignGroupsPage::tapped(const QString &devicePositionId)
{
    if (const std::optional<Group> group =
            m_sources.assignedGroups->findGroupByDevicePosition(devicePositionId)) {
        m_assign->updateSelection(group->id());
        m_selection->toggleSelection(*group);
    }
    return m_assign->selectedDevicePositionIds();
}

void AssignGroupsPage::toggleList()
{
    // m_sheet is set by the callback below and becomes null by itself once the content is
    // destroyed, so the next press opens a new sheet.
    if (m_sheet) {
        QvSideSheet::close(m_sheet);
        return;
    }
    QPointer<AssignGroupsPage> self(this);
    // Nothing waits for this task: the choices made in the sheet reach the page through
    // m_selection's stream while the sheet is still open.
    core::detach(showGroupSelectionSideSheet(this, m_sources, m_texts, m_selection,
                                             m_assign->getGroups(m_request.availableGroupIds),
                                             [self](QWidget *content) {
                                                 if (self) {
                                                     self->m_sheet = content;
                                                 }
                                             }),
                 QStringLiteral("Assign groups list"));
}

QCoro::Task<std::optional<core::OrderedSet<QString>>>
showGroupsAssignment(QPointer<QWidget> context, SceneScreenSources sources,
                     const l10n::AppLocalizations &texts, GroupsAssignmentRequest request)
{
    // Without rooms there is no plan to tap, so the list alone makes the choice. This branch
    // returns a set however the sheet is closed, and an empty set means that nothing is chosen.
    if (sources.filter.filter->state().hasNoRooms()) {
        auto selection = sources.makeGroupSelection();
        selection->init(request.selectedGroupIds, request.readOnlyGroupIds);
        auto showing = showGroupSelectionSideSheet(context, sources, texts, selection,
                                                   selection->getGroups(request.availableGroupIds));
        co_await showing;
        // The ids are copied out before the selection is closed, so the answer does not depend on
        // its state afterwards.
        const core::OrderedSet<QString> chosen = idsOf(selection->selection());
        auto closing = selection->close();
        co_await closing;
        co_return chosen;
    }
    auto showing = QvPageRoute::show<core::OrderedSet<QString>>(
        context, new AssignGroupsPage(sources, std::move(request), texts));
    co_return co_await showing;
}

} // namespace orbilume::presentation
