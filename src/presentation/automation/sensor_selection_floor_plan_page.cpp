/*
 * Lets the user choose a light sensor on a floor plan or in a sheet that lies over it. Both ways
 * change one shared sheet cubit. The page follows that cubit, hands a chosen sensor to the
 * threshold switch details and places the plan and the sheet by hand; device and filter changes
 * refresh the sensors on offer. The sheet draws itself from the same cubit and animates or drags
 * its height, but asks the page through a callback to be placed. Lookups run detached, so code
 * after a wait must allow for a page that is gone.
 */
#include "sensor_selection_floor_plan_page.h"

#include "page_window.h"
#include "sensor_tile_list.h"

#include "application/device_management/get_physical_devices_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_sheet_drag_handle.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orbilume::presentation {

using application::SensorSelectionSheetCubit;

namespace {

// Height of the collapsed sheet. It is also the lower limit of a drag and the end of the closing
// animation, and it is not multiplied by the inset scale.
constexpr int kCollapsedHeight = 190;

} // namespace

// The argument is moved into m_sources and m_sheet is made from that member, so m_sources must be
// declared before m_sheet. The followers are set up last because they use the title, the plan and
// the sheet built above them.
SensorSelectionFloorPlanPage::SensorSelectionFloorPlanPage(
    SensorSelectionSources sources, std::shared_ptr<PageContainerSources> page,
    QvConnectionErrorDialogs &errorDialogs, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_sheet(m_sources.makeSheet())
{
    setObjectName(QStringLiteral("SensorSelectionFloorPlanRoutePage"));
    QPointer<SensorSelectionFloorPlanPage> self(this);
    m_title = new QvAppBarTitle(texts.simple_text_constant_select_sensors(),
                                m_sources.filter->selectedFloorName());
    auto *filterButton = new QvFilterButton(m_sources.filterSources, true, false, true);
    filterButton->setObjectName(QStringLiteral("SensorSelectionFilterButton"));
    auto sheet = m_sheet;
    auto *appBar = new QvAppBar(QvAppBarOptions{.showBackButton = true,
                                                .onBack =
                                                    [self, sheet] {
                                                        // Collapses the sheet before leaving; the captured
                                                        // shared pointer lets this work without the page.
                                                        sheet->expansionStateChanged(false);
                                                        if (self) {
                                                            self->leave();
                                                        }
                                                    },
                                                .titleWidget = m_title,
                                                .actions = {filterButton}});

    m_body = new QWidget;
    auto *plan = new FloorPlanRenderer(
        m_sources.floorPlan(),
        FloorPlanRenderer::Parameters{
            .callback = [self](const application::FloorPlanRenderEvent &event)
                -> std::optional<core::OrderedSet<QString>> {
                return self ? self->handleFloorPlanEvent(event) : std::nullopt;
            },
            .renderMode = application::FloorPlanRenderMode::sensorValues,
            .showErrorBadges = false,
            .clearSelectionOnFocusLost = false,
            .currentGroupIds = {},
        },
        m_body);
    plan->setObjectName(QStringLiteral("floorPlanRenderer"));
    m_plan = plan;
    m_detailsSheet = new SensorSelectionDetailsSheet(m_sources, m_sheet, texts, m_body);
    // The sheet knows its wanted height but not the layout of the page, so each settled or
    // animated change of height comes back here.
    m_detailsSheet->setRelayout([self] {
        if (self) {
            self->placeSheet();
        }
    });

    const QSize window = pageWindowSize(this);
    const qreal scale = Insets::scale();
    // Outside phones the right padding is zero, so the sheet can reach the edge; placeSheet keeps
    // the plan away from it instead.
    const QMargins padding =
        QvResponsive::isPhone(window)
            ? QMargins(qRound(12 * scale), qRound(2 * scale), qRound(12 * scale),
                       qRound(12 * scale))
            : QMargins(qRound(40 * scale), qRound(2 * scale), 0, qRound(16 * scale));
    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = m_body, .padding = padding},
        std::move(page), errorDialogs, texts);
    container->setObjectName(QStringLiteral("SensorSelectionFloorPlanContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    m_sheetStates = follow(this, m_sheet->stream(), &SensorSelectionFloorPlanPage::followSheet);
    m_deviceStates = follow(this, m_sources.physicalDevices->stream(),
                            &SensorSelectionFloorPlanPage::refreshList);
    m_filterStates =
        follow(this, m_sources.filter->stream(), &SensorSelectionFloorPlanPage::followFilter);
    refreshList();
}

SensorSelectionFloorPlanPage::~SensorSelectionFloorPlanPage()
{
    // Cancelled before the cubit is closed, so that no state sent during closing reaches a page
    // that is being destroyed.
    m_sheetStates.cancel();
    core::detachClose(m_sheet, QStringLiteral("close the sensor selection"));
}

// A sheet state carries both the choice and the expansion, so both are handled each time.
// Expanding the sheet with a sensor chosen therefore hands the same sensor over again.
void SensorSelectionFloorPlanPage::followSheet()
{
    handOver();
    placeSheet();
}

void SensorSelectionFloorPlanPage::followFilter(const application::StructureFilterState &state)
{
    // A filter that no longer allows a floor plan closes the page; the title and the sensors are
    // then left as they are.
    if (!state.canDrawFloorPlan()) {
        leave();
        return;
    }
    m_title->setSubtitle(m_sources.filter->selectedFloorName());
    refreshList();
}

// Runs once at construction, on device states, and on filter states that still allow a plan.
void SensorSelectionFloorPlanPage::refreshList()
{
    offerSensors(m_sources, *m_sheet);
}

void SensorSelectionFloorPlanPage::handOver()
{
    // Only a choice goes over: clearing it here keeps the switch's sensor.
    const std::optional<domain::LightSensor> chosen = m_sheet->state().selectedSensor;
    if (!chosen) {
        return;
    }
    core::detach(handOverSensor(*chosen), QStringLiteral("hand the chosen sensor over"));
}

QCoro::Task<> SensorSelectionFloorPlanPage::handOverSensor(domain::LightSensor sensor)
{
    // The hand-over ends also when the page is gone: it keeps the holders
    // and touches nothing of the page after the wait.
    const auto details = m_sources.details;
    const auto devices = m_sources.physicalDevices;
    auto finding = devices->getPhysicalDeviceByLogicalDeviceId(sensor.id());
    const std::optional<domain::AnyPhysicalDevice> device = co_await finding;
    // If no physical device belongs to the sensor, the details keep what they had.
    if (device) {
        details->updateAssignedSensor(device, sensor.lightSensorType());
    }
}

// Accepts only a short tap on a device position that is a basic sensor with at least one device.
// The result is nullopt even for an accepted tap: the choice is kept in the sheet cubit and not
// returned to the plan.
std::optional<core::OrderedSet<QString>>
SensorSelectionFloorPlanPage::handleFloorPlanEvent(const application::FloorPlanRenderEvent &event)
{
    // The check for empty ids has to come before event.id() is used below.
    if (event.structureType != domain::StructureType::devicePosition || event.ids.isEmpty()
        || event.isLongPress) {
        return std::nullopt;
    }
    const std::optional<domain::DevicePosition> position =
        m_sources.groups->getDevicePosition(event.id());
    if (!position || position->info().type() != domain::DeviceType::basicSensor
        || position->deviceIds().isEmpty()) {
        return std::nullopt;
    }
    // A position may list several logical devices; only the first one is toggled.
    onSensorTap(position->deviceIds().first());
    return std::nullopt;
}

void SensorSelectionFloorPlanPage::onSensorTap(const QString &logicalDeviceId)
{
    core::detach(toggleSensor(logicalDeviceId),
                 QStringLiteral("choose a sensor on the floor plan"));
}

// The id is taken by value so that it outlives the tap that started the lookup.
QCoro::Task<> SensorSelectionFloorPlanPage::toggleSensor(QString logicalDeviceId)
{
    const QPointer<SensorSelectionFloorPlanPage> self(this);
    const auto devices = m_sources.physicalDevices;
    auto finding = devices->getPhysicalDeviceByLogicalDeviceId(std::move(logicalDeviceId));
    const std::optional<domain::AnyPhysicalDevice> device = co_await finding;
    // The page may have been deleted during the wait, and m_sheet belongs to it, so the pointer is
    // tested before any member is touched. Unlike handOverSensor, the result is dropped in that
    // case.
    if (self && device) {
        m_sheet->toggleSelectionByPhysicalDevice(**device);
    }
}

// Pops only while this page's own route is on top. Both the back button and a filter change can
// call it, and without the check a second call, or one made while another page lies above, would
// remove the wrong route.
void SensorSelectionFloorPlanPage::leave()
{
    if (StackRouter *router = StackRouter::of(this)) {
        if (router->topRoute() != nullptr
            && router->topRoute()->routeName()
                   == QString::fromLatin1(route_names::sensorSelectionFloorPlan)) {
            router->pop();
        }
    }
}

void SensorSelectionFloorPlanPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSheet();
}

// Gives the plan and the sheet their geometry inside m_body. It has to run after each change of
// the page size, the expansion or the drag extent.
void SensorSelectionFloorPlanPage::placeSheet()
{
    if (m_body == nullptr) {
        return;
    }
    const QSize window = pageWindowSize(this);
    const qreal scale = Insets::scale();
    const bool phone = QvResponsive::isPhone(window);
    const QRect area = m_body->rect();
    const int right = qRound((phone ? 12 : 40) * scale);
    // Room for the collapsed sheet; 70 is the width of the menu bar.
    const int bottom = phone ? qRound((window.height() - 70 * scale)
                                          * SensorSelectionDetailsSheet::getResponsiveRatio(window)
                                      + 30)
                             : 0;
    // With a phone window 800 high and scale 1 the ratio is 190 / 800 = 0.2375, so the plan gives
    // up 730 * 0.2375 + 30, rounded to 203, at the bottom and 12 on the right. In other windows it
    // gives up only 40 on the right, times the scale.
    m_plan->setGeometry(area.adjusted(0, 0, -right, -bottom));
    const int width = std::min(area.width(), SensorSelectionDetailsSheet::responsiveWidth(window));
    const int height = m_detailsSheet->extentIn(area.height());
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. In a body 400 wide,
    // right() is 399 and a sheet 300 wide starts at 100, flush with the edge.
    m_detailsSheet->setGeometry(area.right() + 1 - width, area.bottom() + 1 - height, width,
                                height);
    m_detailsSheet->raise();
}

SensorSelectionDetailsSheet::SensorSelectionDetailsSheet(
    SensorSelectionSources sources, std::shared_ptr<SensorSelectionSheetCubit> sheet,
    const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_sheet(std::move(sheet))
    , m_texts(texts)
    , m_resize(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("SensorSelectionDetailsSheet"));
    m_resize->setObjectName(QStringLiteral("SensorSelectionSheetResize"));
    m_resize->setDuration(QvSheetDragHandle::kMoveDuration);
    m_resize->setEasingCurve(QvSheetDragHandle::moveCurve());
    // Setting new start or end values can also change the value while the animation stands still;
    // such a change must not move the sheet.
    connect(m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_resize->state() == QAbstractAnimation::Running) {
            setDragExtent(value.toInt());
            relayout();
        }
    });
    // Qt sends this only when the animation reaches its end, not after stop(), so an interrupted
    // move never stores its target. The extent is cleared first, so that the height follows the
    // expansion state again.
    connect(m_resize, &QVariantAnimation::finished, this, [this] {
        setDragExtent(std::nullopt);
        m_sheet->expansionStateChanged(m_resizeTarget);
        relayout();
    });
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setBlurRadius(16);
    shadow->setOffset(-2, -2);
    setGraphicsEffect(shadow);
    // Installs itself as the widget's layout; render empties and refills this one and relies on it
    // being a QVBoxLayout.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    m_states = follow(this, m_sheet->stream(), &SensorSelectionDetailsSheet::render);
    render();
}

// The collapsed sheet's share of the window height: 190 / 760 gives 0.25. A window without height
// gives 1.0 and avoids the division by zero.
qreal SensorSelectionDetailsSheet::getResponsiveRatio(QSize window)
{
    return window.height() > 0 ? kCollapsedHeight / qreal(window.height()) : 1.0;
}

// Full width on a phone, a third in landscape and half otherwise: a landscape window 1200 wide
// gives 400.
int SensorSelectionDetailsSheet::responsiveWidth(QSize window)
{
    if (QvResponsive::isPhone(window)) {
        return window.width();
    }
    return QvResponsive::isLandscape(window) ? window.width() / 3 : window.width() / 2;
}

// A drag extent takes precedence over the expansion state and is held within the limits: in an
// area of 600, an extent of 100 becomes 190 and one of 700 becomes 600. The collapsed height is
// cut to the area first, since std::clamp needs a lower limit that is not above the upper one.
int SensorSelectionDetailsSheet::extentIn(int areaHeight) const
{
    const int collapsed = std::min(areaHeight, kCollapsedHeight);
    if (m_dragExtent) {
        return std::clamp(*m_dragExtent, collapsed, areaHeight);
    }
    return m_sheet->state().isExpanded ? areaHeight : collapsed;
}

// Only stores the value; the caller has to place the sheet afterwards. Nullopt gives the height
// back to the expansion state.
void SensorSelectionDetailsSheet::setDragExtent(std::optional<int> extent)
{
    m_dragExtent = extent;
}

void SensorSelectionDetailsSheet::setRelayout(std::function<void()> relayout)
{
    m_relayout = std::move(relayout);
}

void SensorSelectionDetailsSheet::relayout()
{
    if (m_relayout) {
        m_relayout();
    }
}

// Moves from the present height to the target; the cubit learns of the new state only when the
// animation finishes. A move stopped halfway leaves its drag extent behind, so a tap at height 350
// starts the next move from 350 and does not jump.
void SensorSelectionDetailsSheet::animateTo(bool expanded)
{
    m_resize->stop();
    // Without a parent there is no area to measure, so the state changes at once.
    if (!parentWidget()) {
        m_sheet->expansionStateChanged(expanded);
        return;
    }
    const int area = parentWidget()->height();
    m_resizeTarget = expanded;
    m_resize->setStartValue(extentIn(area));
    m_resize->setEndValue(expanded ? area : std::min(area, kCollapsedHeight));
    m_resize->start();
}

// Rebuilds the content only when the expansion has changed. For other states it just updates the
// count, which exists only in the collapsed form, so an open list is not torn down by a choice.
void SensorSelectionDetailsSheet::render()
{
    const bool expanded = m_sheet->state().isExpanded;
    if (m_shownExpanded == expanded) {
        // The tiles follow the choice by themselves; the count does not.
        if (auto *count = findChild<QvLabel *>(QStringLiteral("SensorSelectionChosenCount"))) {
            count->setText(m_sheet->state().selectedSensor ? QStringLiteral("1")
                                                           : QStringLiteral("0"));
        }
        return;
    }
    m_shownExpanded = expanded;
    clearLayout(layout());
    auto *column = static_cast<QVBoxLayout *>(layout());
    QPointer<SensorSelectionDetailsSheet> self(this);
    auto *handle = new QvSheetDragHandle(QvSheetDragHandle::Actions{
        .onTap =
            [self, expanded] {
                if (self) {
                    self->animateTo(!expanded);
                }
            },
        .onDrag =
            [self](int dy) {
                if (!self || !self->parentWidget()) {
                    return;
                }
                // A running animation would otherwise keep overwriting the dragged height.
                self->m_resize->stop();
                const int area = self->parentWidget()->height();
                // The distance is taken off the resting height, not the present one, so dy has to
                // be the whole way since the drag began. Upwards is negative: from 190, a dy of
                // -100 gives 290.
                const int current = self->m_sheet->state().isExpanded ? area : kCollapsedHeight;
                self->setDragExtent(current - dy);
                const int height = self->extentIn(area);
                // Changes only the sheet's own geometry and keeps its bottom edge on that of the
                // area.
                self->setGeometry(self->x(), area - height, self->width(), height);
            },
        .onRelease =
            [self] {
                if (!self || !self->parentWidget()) {
                    return;
                }
                const int area = self->parentWidget()->height();
                // Measured against half the window, not half the area: in a window 800 high, 401
                // expands and 400 collapses.
                const bool isExpanded =
                    self->extentIn(area) > QvResponsive::windowSize(self).height() / 2;
                // Cleared before the relayout, which would otherwise keep the dragged height. The
                // relayout is called directly because the sheet must also snap back when the
                // expansion ends up unchanged.
                self->setDragExtent(std::nullopt);
                self->m_sheet->expansionStateChanged(isExpanded);
                self->relayout();
            },
    });
    handle->setObjectName(QStringLiteral("SensorSelectionSheetHandle"));
    column->addWidget(handle);
    const qreal scale = Insets::scale();
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(qRound((expanded ? 12 : 16) * scale), 0, qRound(16 * scale),
                                     0);
    headerLayout->addWidget(new QvSideSheetHeader(m_texts.simple_text_constant_select_sensors()));
    column->addWidget(header);
    column->addWidget(qvDivider());
    if (!expanded) {
        auto *countRow = new QWidget;
        auto *line = new QHBoxLayout(countRow);
        const int inset = qRound(16 * scale);
        line->setContentsMargins(inset, qRound(8 * scale), inset, qRound(8 * scale));
        line->addWidget(new QvAppIcon(AppIcons::sensor, 20));
        auto *count =
            new QvLabel(m_sheet->state().selectedSensor ? QStringLiteral("1") : QStringLiteral("0"),
                        qvTheme().texts.tileFooter);
        // render finds the label by this name to update the count without a rebuild.
        count->setObjectName(QStringLiteral("SensorSelectionChosenCount"));
        line->addWidget(count);
        line->addStretch();
        column->addWidget(countRow);
        column->addWidget(qvDivider());
        column->addStretch();
        return;
    }
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    const int inset = qRound(12 * scale);
    listColumn->setContentsMargins(inset, 0, inset, 0);
    listColumn->addWidget(
        new SensorTileList(m_sources, m_sheet, m_texts, {.above = 4, .below = 4}));
    listColumn->addStretch();
    // The stretch gives the list all the height left under the header.
    column->addWidget(new QvScrollArea(list), 1);
}

void SensorSelectionDetailsSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The theme is read on each paint, so a repaint is enough to show a changed one.
    BoxDecorations::surface(qvTheme(), 0).paint(painter, rect());
}

} // namespace orbilume::presentation
