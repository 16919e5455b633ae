/*
 * Shows the rooms or the floor plan above, the chosen line in the middle and that line's devices
 * below, and lets the user place the devices. The constructor builds the frame with three slots;
 * the render methods then refill these slots from the assignments, interfaces and filter cubits
 * whenever one of them reports a state. Taps go to the cubits or to the placement and sheets
 * helpers, and their effect comes back as a new state. The structure slot is rebuilt only when its
 * content changes, so code that must force a redraw first resets m_showingPlan.
 */
#include "device_assignments_page.h"

#include "device_assignment_autoplay.h"
#include "device_assignment_identification.h"
#include "device_assignment_placement.h"
#include "device_assignment_sheets.h"
#include "device_tiles_view.h"

#include "application/building_structure/room_details_cubit.h"
#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/dali_line_text.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_room_tile.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_wrap.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::DeviceAssignmentsState;
using domain::AnyPhysicalDevice;

namespace {

/// The kind of notice shown instead of the device lists.
enum class InfoTileType
{
    // No line is selected.
    noDeviceInterface,
    // A line is selected, but its scan counted no lights, sensors or switches.
    noDevices,
    // The scan counted devices, but the state has none left to list.
    allDevicesAssigned,
    // There are devices to list, so no notice is shown.
    noInfoTile,
};

} // namespace

DeviceAssignmentsPage::DeviceAssignmentsPage(DeviceAssignmentsSources sources,
                                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DeviceAssignmentsRoutePage"));
    // The order matters: the sheets take the identification, and the placement takes both, so each
    // must exist before the next one is built.
    m_identification = new DeviceAssignmentIdentification(m_sources.assignments, m_sources.identify,
                                                          m_sources.events, this);
    m_sheets = new DeviceAssignmentSheets(m_sources, m_identification, texts, this);
    m_placement = new DeviceAssignmentPlacement(m_sources.assignments, m_sources.editDevicePosition,
                                                m_identification, m_sheets, texts, this);
    const QPointer<DeviceAssignmentsPage> self(this);
    auto *filterAction =
        new QvAppBarActionButton(texts.simple_text_constant_filter(), AppIcons::structure, [self] {
            if (self) {
                openStructureFilter(self.data(), self->m_sources.filter, false, true);
            }
        });
    filterAction->button()->setObjectName(QStringLiteral("DeviceAssignmentsFilterAction"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .title = texts.simple_text_constant_device_assignment(),
        .actions = {filterAction},
    });

    m_structureSlot = makeSlot();
    m_structureSlot->setObjectName(QStringLiteral("DeviceAssignmentsStructure"));

    // A phone-sized window lying on its side is short: the vertical gaps
    // are halved there, so that a row of room tiles (or the plan) and a row
    // of devices still show at once, and the body scrolls as one, with the
    // rooms and the devices at their full heights.
    const QSize window = QvResponsive::hostWindowSize(this);
    // Decided once and before the first call of gap(), which reads it for every vertical distance
    // below.
    m_shortWindow = QvResponsive::isPhone(window) && QvResponsive::isLandscape(window);

    // The middle band: the title with the line choice, then the chosen line.
    auto *middle = new QWidget;
    m_middle = middle;
    auto *band = new QVBoxLayout(middle);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    band->addSpacing(gap(Insets::lg()));
    band->addWidget(qvDivider());
    band->addSpacing(gap(Insets::sm()));
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QvLabel(texts.device_assignment_select_devices_title(),
                                    qvTheme().texts.body.withSize(16)),
                        1);
    const bool tablet = QvResponsive::isTablet(window);
    // Only a tablet has room for the button's text; other windows show the icon alone.
    auto *lineButton = new QvTextIconButton(
        tablet ? std::optional<QString>(texts.simple_text_constant_dali_lane()) : std::nullopt,
        AppIcons::filter, [self] {
            if (self) {
                self->m_sheets->openLineChoice();
            }
        });
    lineButton->setObjectName(QStringLiteral("DaliFilterButton"));
    // Kept because renderLine() shows, hides and enables the button as the states change.
    m_lineButton = lineButton;
    titleRow->addWidget(lineButton);
    band->addLayout(titleRow);
    band->addSpacing(gap(Insets::xl()));
    m_lineSlot = makeSlot();
    band->addWidget(m_lineSlot);

    m_devicesSlot = makeSlot();
    m_devicesSlot->setObjectName(QStringLiteral("DeviceAssignmentsDevices"));
    QWidget *devices = m_devicesSlot;
    // A short window scrolls as a whole, so there the slot goes in bare. Otherwise the devices
    // scroll in an area of their own.
    if (!m_shortWindow) {
        devices = new QvScrollArea(m_devicesSlot);
        // Each part keeps at least one row of its tiles; a window too short
        // for both scrolls the whole body rather than cutting them.
        devices->setMinimumHeight(gap(Insets::xl()) + DeviceTilesView::firstRowHeight()
                                  + Insets::px(Insets::xs()));
    }
    m_body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The percentage of the height meant for the rooms or the plan. A 1200 by 800 window gets 70,
    // while 800 by 1200 and also a square window get 60.
    m_structureShare = window.width() > window.height() ? 70 : 60;
    // Scrolling as one, the rooms keep their height and any room left goes
    // to the devices at the foot.
    auto *sections = new QvSeparatedSections(m_structureSlot, middle, devices,
                                             m_shortWindow ? 0 : m_structureShare);
    auto *bodyScroll = new QvScrollArea(sections);
    bodyScroll->setObjectName(QStringLiteral("DeviceAssignmentsBody"));
    bodyLayout->addWidget(bodyScroll);
    // Must exist before the first renderDevices(), which hands it each state.
    m_autoplay = new DeviceAssignmentAutoplay(m_sources.assignments, m_body);
    // fitStructure() computes from the heights of the body and the middle band, so a resize of
    // either has to run it again.
    m_body->installEventFilter(this);
    m_middle->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvPageContainer(QvPageContainerOptions{.appBar = appBar, .body = m_body},
                                          m_sources.page, *m_sources.errorDialogs, texts));

    m_subscriptions.push_back(
        follow(this, m_sources.assignments->stream(), &DeviceAssignmentsPage::followAssignments));
    m_subscriptions.push_back(
        follow(this, m_sources.interfaces->stream(), &DeviceAssignmentsPage::followLines));
    m_subscriptions.push_back(
        follow(this, m_sources.filter.filter->stream(), &DeviceAssignmentsPage::renderStructure));
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        // Tiles and labels take their colours when they are built, so all three slots are built
        // again. The rooms and the mode have not changed, and without the reset renderStructure()
        // would return early and keep the old colours.
        m_showingPlan.reset();
        renderStructure();
        renderLine();
        renderDevices();
    });

    // Only an interfaces cubit that has not loaded yet is asked to load; one already past that
    // stage keeps the lines it has.
    if (m_sources.interfaces->state().kind
        == application::GetDeviceInterfaceState::Kind::initialLoading) {
        core::detach(m_sources.interfaces->loadDeviceInterfaces(),
                     QStringLiteral("device assignment: lines"));
    }
    core::detach(m_sources.assignments->init(m_sources.deviceInterfaceSelected,
                                             m_sources.deviceInterfaceId.value_or(QString())),
                 QStringLiteral("device assignment: the line"));
    // Covered, left or the application paused: nothing blinks on, and the
    // live events end at the gateway.
    new FocusDetector(this, {}, [self] {
        if (self) {
            self->m_identification->loseFocus();
        }
    });
    // Draws the states as they stand, so that the page is not empty until the streams report.
    renderStructure();
    renderLine();
    renderDevices();
}

// The page closes the assignments and events holders, started here without waiting because a
// destructor cannot await. The interfaces and filter cubits are used by the page but not closed by
// it.
DeviceAssignmentsPage::~DeviceAssignmentsPage()
{
    core::detachClose(m_sources.assignments, QStringLiteral("closing device assignment"));
    core::detachClose(m_sources.events, QStringLiteral("closing device assignment"));
}

// The choice of the plan counts only while the filter also offers the toggle between the views;
// otherwise the rooms are shown even if the plan is marked visible.
bool DeviceAssignmentsPage::showsFloorPlan() const
{
    return m_sources.filter.filter->state().isFloorPlanVisible
           && m_sources.filter.filter->shouldShowViewToggle();
}

// Runs for every new assignments state. The line and the devices are always redrawn, but the rooms
// only when their selectable look flips.
void DeviceAssignmentsPage::followAssignments()
{
    renderRooms();
    renderLine();
    renderDevices();
    m_identification->followSelection();
}

// Loading changes more than the line's reading: the line button and the notice's button are
// enabled only once the lines are loaded, so both parts are redrawn too.
void DeviceAssignmentsPage::followLines(const application::GetDeviceInterfaceState &state)
{
    renderLine();
    renderDevices();
    m_sheets->followLines(state);
}

void DeviceAssignmentsPage::renderStructure()
{
    const bool plan = showsFloorPlan();
    const auto &rooms = m_sources.filter.filter->state().rooms;
    // Skips the rebuild when nothing visible here has changed. With the plan shown, new rooms
    // alone do not rebuild it; with the room tiles shown, they do. An empty m_showingPlan equals
    // neither true nor false, so after a reset this test always fails and the slot is rebuilt.
    if (m_showingPlan == plan && (plan || m_shownRooms == rooms)) {
        return;
    }
    m_showingPlan = plan;
    m_shownRooms = rooms;
    // Checked before the plan, so without rooms the warning is shown in either mode.
    if (rooms.isEmpty()) {
        auto *none = QvEmptyListTiles::noRoomsWarning(m_texts);
        none->setObjectName(QStringLiteral("NoRoomsWarningLabel"));
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(none);
        column->addStretch();
        setSlot(m_structureSlot, holder);
        fitStructure();
        return;
    }
    if (plan) {
        // The renderer keeps the callback, so it holds a guarded pointer; once the page is gone, a
        // plan event is answered with nothing to highlight.
        const QPointer<DeviceAssignmentsPage> self(this);
        auto *renderer = new FloorPlanRenderer(
            m_sources.floorPlan(),
            FloorPlanRenderer::Parameters{
                .callback = [self](const application::FloorPlanRenderEvent &event)
                    -> std::optional<core::OrderedSet<QString>> {
                    if (!self) {
                        return std::nullopt;
                    }
                    return self->m_placement->onFloorPlanEvent(event);
                },
                .renderMode = application::FloorPlanRenderMode::normal,
                .currentGroupIds = {},
            });
        renderer->setObjectName(QStringLiteral("floorPlanRenderer"));
        setSlot(m_structureSlot, renderer);
        fitStructure();
        return;
    }
    // Remembers how the tiles are drawn now, so that renderRooms() can tell when this no longer
    // fits the selection.
    m_roomsSelectable = !m_sources.assignments->state().selectedDevices.isEmpty();
    // A copy that the tile builder captures, so a tile built later still matches the index and
    // count given here, even if the filter's rooms have changed since.
    const std::vector<domain::Room> shown = rooms.toVector();
    const QPointer<DeviceAssignmentsPage> self(this);
    const bool selectable = m_roomsSelectable;
    const int height = QvRoomTile::tileHeight();
    auto *wrap = new QvWrap(
        [self, shown, selectable](int index) -> QWidget * {
            const domain::Room room = shown.at(std::size_t(index));
            // The selected look belongs to the whole set and not to one room: while devices are
            // selected, every tile is marked as a possible target.
            QvRoomTile::Options options{.isSelected = selectable};
            // Without selected devices there is nothing to assign, so the tile gets no tap action.
            // The long press below works in both cases.
            if (selectable) {
                options.onTap = [self, room] {
                    // A room takes the devices without the loading overlay.
                    if (self) {
                        self->m_placement->assignToRoom(room.id());
                    }
                };
            }
            options.onLongPress = [self, room] {
                if (self) {
                    self->m_sheets->openRoomSheet(room);
                }
            };
            return new QvRoomTile(room.id(), self->m_sources.roomDetails(), options);
        },
        int(shown.size()), QSize(250, height), Insets::px(Insets::med()), true);
    wrap->setObjectName(QStringLiteral("DeviceAssignmentsRooms"));
    // In a short window the body scrolls as one, so the tiles go in bare at their full height;
    // otherwise they scroll on their own.
    setSlot(m_structureSlot, m_shortWindow ? static_cast<QWidget *>(wrap) : new QvScrollArea(wrap));
    // The height rule depends on m_showingPlan, which may have just changed.
    fitStructure();
}

void DeviceAssignmentsPage::renderRooms()
{
    // The room tiles are drawn selected exactly while devices are selected.
    const bool selectable = !m_sources.assignments->state().selectedDevices.isEmpty();
    // Compares with false on purpose: the test also fails while m_showingPlan is empty or the plan
    // is shown, since only room tiles have this look. Selecting a first device takes the selection
    // from 0 to 1 and redraws the tiles; going from 1 to 2 leaves them as they are.
    if (m_showingPlan == false && selectable != m_roomsSelectable) {
        // The rooms themselves are unchanged, so without the reset renderStructure() would skip
        // the redraw.
        m_showingPlan.reset();
        renderStructure();
    }
}

// Rebuilds the middle band's line row and updates the line button; without a selected line the
// slot is left without content.
void DeviceAssignmentsPage::renderLine()
{
    const DeviceAssignmentsState &state = m_sources.assignments->state();
    const bool loaded = m_sources.interfaces->state().isLoaded();
    // With a single line there is nothing to choose. The button is also disabled until the lines
    // are loaded, because openLineChoice() would do nothing before that.
    m_lineButton->setVisible(state.deviceInterfacesCount > 1);
    m_lineButton->setEnabled(loaded);
    if (!state.selectedDeviceInterface) {
        setSlot(m_lineSlot, nullptr);
        return;
    }
    const domain::DeviceInterface &line = *state.selectedDeviceInterface;
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    // Only a line with details has an address and a lane. It shows its MAC address with the lane
    // below; a line without details shows the general lane title and no second text.
    const bool ethernet = line.details().has_value();
    const QString title =
        ethernet ? line.details()->mac.address() : m_texts.simple_text_constant_dali_lane();
    auto *first = new QvLabel(title, QvTextStyles::medium(16));
    first->setObjectName(QStringLiteral("DeviceAssignmentsLineTitle"));
    text->addWidget(first);
    const QString lane = ethernet ? daliLaneToString(line.details()->lane, m_texts) : QString();
    if (!lane.isEmpty()) {
        // The gap only stands between two texts.
        if (!title.isEmpty()) {
            text->addSpacing(Insets::px(Insets::xs()));
        }
        text->addWidget(new QvLabel(lane, QvTextStyles::regular(12)));
    }
    layout->addLayout(text, 1);
    layout->addSpacing(Insets::px(Insets::med()));
    const QPointer<DeviceAssignmentsPage> self(this);
    auto *control = new QvFilledButton(m_texts.device_management_button_control(), [self] {
        if (self) {
            self->m_sheets->openControlSheet();
        }
    });
    control->setObjectName(QStringLiteral("DeviceAssignmentsLineControl"));
    layout->addWidget(control);
    setSlot(m_lineSlot, row);
}

void DeviceAssignmentsPage::renderDevices()
{
    const DeviceAssignmentsState &state = m_sources.assignments->state();
    // Comes before the choice of content, so the autoplay also gets the states that end in a
    // notice.
    m_autoplay->render(state);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(gap(Insets::xl()));
    // Starts from the case without a line and is narrowed below. The scan counts are tested before
    // the list: 0 + 0 + 0 gives noDevices, while 3 + 1 + 0 = 4 with an empty list gives
    // allDevicesAssigned. In the other order, a line without any devices would be reported as
    // fully assigned.
    InfoTileType kind = InfoTileType::noDeviceInterface;
    if (state.selectedDeviceInterface) {
        const auto &scan = state.selectedDeviceInterface->scanInformation();
        if (scan.lightCount + scan.sensorCount + scan.switchCount == 0) {
            kind = InfoTileType::noDevices;
        } else if (!state.devices().isEmpty()) {
            kind = InfoTileType::noInfoTile;
        } else {
            kind = InfoTileType::allDevicesAssigned;
        }
    }
    const QPointer<DeviceAssignmentsPage> self(this);
    if (kind == InfoTileType::noInfoTile) {
        auto assignments = m_sources.assignments;
        // A tap only tells the cubit. The tile's selected look comes back with the next state,
        // when followAssignments() builds the view again from selectedDevices.
        column->addWidget(new DeviceTilesView(
            DeviceTilesInputs{
                .lights = state.lights,
                .sensors = state.sensors,
                .switches = state.switches,
                .logicalLights = state.logicalLights,
                .logicalSwitches = state.logicalSwitches,
                .selectedDevices = state.selectedDevices,
                .onTap =
                    [assignments](AnyPhysicalDevice device) {
                        assignments->selectPhysicalDevice(device);
                    },
                .events = m_sources.events,
                .listener = this,
            },
            m_texts));
    } else {
        QvInfoTileOptions options;
        // With fewer than two lines there is no other line to switch to, so the notice has no
        // select button, whatever the kind.
        if (state.deviceInterfacesCount < 2) {
            options.title = m_texts.device_assignment_all_devices_already_assigned_title();
            options.text = m_texts.device_assignment_no_dali_lanes_available_text();
        } else {
            switch (kind) {
            case InfoTileType::noDeviceInterface:
                options.title = m_texts.device_assignment_select_dali_lane_title();
                options.text = m_texts.device_assignment_select_dali_lane_text();
                break;
            case InfoTileType::noDevices:
                options.title = m_texts.device_assignment_dali_lane_without_devices_title();
                options.text = m_texts.device_assignment_select_different_dali_lane_text();
                break;
            // Stands for allDevicesAssigned; noInfoTile has already taken the other branch.
            default:
                options.title = m_texts.device_assignment_all_devices_already_assigned_title();
                options.text = m_texts.device_assignment_select_different_dali_lane_text();
                break;
            }
            auto *select = new QvOutlineButton(m_texts.simple_text_constant_select(), [self] {
                if (self) {
                    self->m_sheets->openLineChoice();
                }
            });
            select->setObjectName(QStringLiteral("InfoTileButton"));
            // Follows the same condition as openLineChoice(), so the button is not offered while a
            // tap would do nothing. renderDevices() runs again from followLines() and enables it
            // after loading.
            select->setEnabled(m_sources.interfaces->state().isLoaded());
            options.action = select;
        }
        auto *tile = new QvInfoTile(options);
        tile->setObjectName(QStringLiteral("DeviceAssignmentInfoTile"));
        column->addWidget(tile);
    }
    // Keeps the tiles or the notice at the top when the slot is higher than they are.
    column->addStretch();
    setSlot(m_devicesSlot, content);
}

// Halves the length before the conversion to pixels: a length of 24 becomes px(12) in a short
// window and px(24) in all others.
int DeviceAssignmentsPage::gap(qreal length) const
{
    return Insets::px(m_shortWindow ? length / 2 : length);
}

// Only looks at the resize and then returns the base class's answer, so the body and the band
// still handle the event themselves.
bool DeviceAssignmentsPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_body || watched == m_middle) && event->type() == QEvent::Resize) {
        fitStructure();
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the least height of the structure slot. The room tiles, and the plan outside a short
// window, need one tile row plus a gap; the plan in a short window has no height of its own to
// rely on there, so it gets a share of the body.
void DeviceAssignmentsPage::fitStructure()
{
    // In the short window's one scroll area the plan keeps its share of
    // what the middle band leaves of the body; the devices follow under it.
    int least = QvRoomTile::tileHeight() + Insets::px(Insets::med());
    if (m_shortWindow && m_showingPlan == true) {
        // The band as laid out: its texts wrap, so its height follows the width.
        const int free = m_body->height() - m_middle->height();
        // With a body of 360 and a band of 100, 260 is free; at an effective share of 70 this
        // gives 182. Multiplying before dividing keeps the integer result from dropping to 0.
        // While the body is still lower than the band, the value is negative and std::max keeps
        // the height of one tile row.
        least = std::max(least, free * QvSeparatedSections::effectiveFlex(m_structureShare) / 100);
    }
    m_structureSlot->setMinimumHeight(least);
}

} // namespace orbilume::presentation
