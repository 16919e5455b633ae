#include "device_assignments_page.h"

#include "blink_selection.h"
#include "device_assignment_sheet.h"
#include "device_interface_side_sheet.h"
#include "device_tiles_view.h"
#include "devices_of_room_section.h"
#include "edit_device_position_dialog.h"

#include "application/light_management/building_structure/room_details_cubit.h"
#include "application/light_management/device_assignment/device_assignments_cubit.h"
#include "application/light_management/device_assignment/device_assignment_sheet_cubit.h"
#include "application/light_management/device_assignment/remove_from_room_cubit.h"
#include "application/light_management/device_interfaces_management/device_interface_management_bloc.h"
#include "application/light_management/device_interfaces_management/get_device_interface_cubit.h"
#include "application/light_management/device_management/identify_devices_cubit.h"
#include "application/light_management/event_management/event_management_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/devices/interface_control_bottom_sheet.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/dali_line_text.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_autoplay_buttons.h"
#include "presentation/kit/qv_button.h"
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

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::AutoplayUpdateIndex;
using application::DeviceAssignmentsState;
using domain::AnyPhysicalDevice;
using domain::DevicePosition;
using domain::DeviceType;
using domain::StructureType;

namespace {

/// The kind of notice shown instead of the device lists.
enum class InfoTileType
{
    noDeviceInterface,
    noDevices,
    allDevicesAssigned,
    noInfoTile,
};

QCoro::Task<> stopIdentifying(std::shared_ptr<application::IdentifyDevicesCubit> identify)
{
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
}

/// Runs a write the user asked for. A refusal of the gateway reaches the
/// user as the session's error (the page container shows it); here it is
/// only logged, so that nothing is lost and taps go on working.
QCoro::Task<> runLogged(QCoro::Task<> work)
{
    try {
        co_await work;
    } catch (const domain::DomainErrorException &error) {
        core::QvLogger::instance().logData(QStringLiteral("Device assignment failed: ")
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::warning);
    }
}

} // namespace

DeviceAssignmentsPage::DeviceAssignmentsPage(DeviceAssignmentsSources sources,
                                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DeviceAssignmentsRoutePage"));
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
    // of devices still show at once.
    const QSize window = QvResponsive::hostWindowSize(this);
    m_halvedGaps = QvResponsive::isPhone(window) && QvResponsive::isLandscape(window);

    // The middle band: the title with the line choice, then the chosen line.
    auto *middle = new QWidget;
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
    auto *lineButton = new QvTextIconButton(
        tablet ? std::optional<QString>(texts.simple_text_constant_dali_lane()) : std::nullopt,
        AppIcons::filter, [self] {
            if (self) {
                self->openLineChoice();
            }
        });
    lineButton->setObjectName(QStringLiteral("DaliFilterButton"));
    m_lineButton = lineButton;
    titleRow->addWidget(lineButton);
    band->addLayout(titleRow);
    band->addSpacing(gap(Insets::xl()));
    m_lineSlot = makeSlot();
    band->addWidget(m_lineSlot);

    m_devicesSlot = makeSlot();
    m_devicesSlot->setObjectName(QStringLiteral("DeviceAssignmentsDevices"));
    auto *devicesScroll = new QvScrollArea(m_devicesSlot);

    // Each part keeps at least one row of its tiles; a window too short for
    // both scrolls the whole body rather than cutting them.
    m_structureSlot->setMinimumHeight(QvRoomTile::tileHeight() + Insets::px(Insets::med()));
    devicesScroll->setMinimumHeight(gap(Insets::xl()) + DeviceTilesView::firstRowHeight()
                                    + Insets::px(Insets::xs()));
    m_body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *sections = new QvSeparatedSections(m_structureSlot, middle, devicesScroll,
                                             window.width() > window.height() ? 70 : 60);
    auto *bodyScroll = new QvScrollArea(sections);
    bodyScroll->setObjectName(QStringLiteral("DeviceAssignmentsBody"));
    bodyLayout->addWidget(bodyScroll);
    auto assignments = m_sources.assignments;
    m_autoplay = new QvAutoplayButtons(
        false,
        QvAutoplayButtons::Actions{
            .onStart = [assignments] { assignments->setAutoplay(true); },
            .onPrevious =
                [assignments] { assignments->updateAutoplayIndex(AutoplayUpdateIndex::prev); },
            .onPause = [assignments] { assignments->setAutoplay(false); },
            .onNext =
                [assignments] { assignments->updateAutoplayIndex(AutoplayUpdateIndex::next); },
        },
        m_body);
    m_autoplay->setObjectName(QStringLiteral("DeviceAssignmentsAutoplay"));
    m_body->installEventFilter(this);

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
        m_showingPlan.reset();
        renderStructure();
        renderLine();
        renderDevices();
    });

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
            self->loseFocus();
        }
    });
    renderStructure();
    renderLine();
    renderDevices();
}

DeviceAssignmentsPage::~DeviceAssignmentsPage()
{
    core::detachClose(m_sources.assignments, QStringLiteral("closing device assignment"));
    core::detachClose(m_sources.events, QStringLiteral("closing device assignment"));
}

bool DeviceAssignmentsPage::showsFloorPlan() const
{
    return m_sources.filter.filter->state().isFloorPlanVisible
           && m_sources.filter.filter->shouldShowViewToggle();
}

void DeviceAssignmentsPage::followAssignments()
{
    renderRooms();
    renderLine();
    renderDevices();
    followIdentification();
}

void DeviceAssignmentsPage::followLines(const application::GetDeviceInterfaceState &state)
{
    renderLine();
    renderDevices();
    // The open control sheet works on the newest reading of its line.
    const auto &selected = m_sources.assignments->state().selectedDeviceInterface;
    if (m_controlSheet && selected && state.isLoaded()) {
        for (const auto &entry : state.usedInterfaceStates) {
            if (entry.deviceInterface.id() == selected->id()) {
                m_controlSheet->setDeviceInterface(entry.deviceInterface);
            }
        }
    }
}

void DeviceAssignmentsPage::renderStructure()
{
    const bool plan = showsFloorPlan();
    const auto &rooms = m_sources.filter.filter->state().rooms;
    if (m_showingPlan == plan && (plan || m_shownRooms == rooms)) {
        return;
    }
    m_showingPlan = plan;
    m_shownRooms = rooms;
    if (rooms.isEmpty()) {
        auto *none = QvEmptyListTiles::noRoomsWarning(m_texts);
        none->setObjectName(QStringLiteral("NoRoomsWarningLabel"));
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(none);
        column->addStretch();
        setSlot(m_structureSlot, holder);
        return;
    }
    if (plan) {
        const QPointer<DeviceAssignmentsPage> self(this);
        auto *renderer = new FloorPlanRenderer(
            m_sources.floorPlan(),
            FloorPlanRenderer::Parameters{
                .callback = [self](const application::FloorPlanRenderEvent &event)
                    -> std::optional<core::OrderedSet<QString>> {
                    if (!self) {
                        return std::nullopt;
                    }
                    return self->onFloorPlanEvent(event);
                },
                .renderMode = application::FloorPlanRenderMode::normal,
                .currentGroupIds = {},
            });
        renderer->setObjectName(QStringLiteral("floorPlanRenderer"));
        setSlot(m_structureSlot, renderer);
        return;
    }
    m_roomsSelectable = !m_sources.assignments->state().selectedDevices.isEmpty();
    const std::vector<domain::Room> shown = rooms.toVector();
    const QPointer<DeviceAssignmentsPage> self(this);
    const bool selectable = m_roomsSelectable;
    const int height = QvRoomTile::tileHeight();
    auto *wrap = new QvWrap(
        [self, shown, selectable](int index) -> QWidget * {
            const domain::Room room = shown.at(std::size_t(index));
            QvRoomTile::Options options{.isSelected = selectable};
            if (selectable) {
                options.onTap = [self, room] {
                    // A room takes the devices without the loading overlay.
                    if (self) {
                        core::detach(runLogged(self->m_sources.assignments->onTapped(
                                         StructureType::room, room.id())),
                                     QStringLiteral("device assignment: a room"));
                    }
                };
            }
            options.onLongPress = [self, room] {
                if (self) {
                    self->openRoomSheet(room);
                }
            };
            return new QvRoomTile(room.id(), self->m_sources.roomDetails(), options);
        },
        int(shown.size()), QSize(250, height), Insets::px(Insets::med()), true);
    wrap->setObjectName(QStringLiteral("DeviceAssignmentsRooms"));
    setSlot(m_structureSlot, new QvScrollArea(wrap));
}

void DeviceAssignmentsPage::renderRooms()
{
    // The room tiles are drawn selected exactly while devices are selected.
    const bool selectable = !m_sources.assignments->state().selectedDevices.isEmpty();
    if (m_showingPlan == false && selectable != m_roomsSelectable) {
        m_showingPlan.reset();
        renderStructure();
    }
}

void DeviceAssignmentsPage::renderLine()
{
    const DeviceAssignmentsState &state = m_sources.assignments->state();
    const bool loaded = m_sources.interfaces->state().isLoaded();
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
            self->openControlSheet();
        }
    });
    control->setObjectName(QStringLiteral("DeviceAssignmentsLineControl"));
    layout->addWidget(control);
    setSlot(m_lineSlot, row);
}

void DeviceAssignmentsPage::renderDevices()
{
    const DeviceAssignmentsState &state = m_sources.assignments->state();
    m_autoplay->setVisible(state.selectedDeviceInterface.has_value() && state.hasPhysicalDevices());
    m_autoplay->setActive(state.autoplayActive);
    m_autoplay->raise();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(gap(Insets::xl()));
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
            default:
                options.title = m_texts.device_assignment_all_devices_already_assigned_title();
                options.text = m_texts.device_assignment_select_different_dali_lane_text();
                break;
            }
            auto *select = new QvOutlineButton(m_texts.simple_text_constant_select(), [self] {
                if (self) {
                    self->openLineChoice();
                }
            });
            select->setObjectName(QStringLiteral("InfoTileButton"));
            select->setEnabled(m_sources.interfaces->state().isLoaded());
            options.action = select;
        }
        auto *tile = new QvInfoTile(options);
        tile->setObjectName(QStringLiteral("DeviceAssignmentInfoTile"));
        column->addWidget(tile);
    }
    column->addStretch();
    setSlot(m_devicesSlot, content);
}

void DeviceAssignmentsPage::followIdentification()
{
    const DeviceAssignmentsState &state = m_sources.assignments->state();
    // A page in the background makes nothing blink (it stopped all on leaving).
    if (state.isFloorPlanDeviceIdentifying || !isVisible()) {
        return;
    }
    // Exactly the selected devices blink; a deselected or placed one stops.
    core::OrderedSet<AnyPhysicalDevice> shown = state.assignedDevices;
    shown.insertAll(state.devices());
    blinkSelection(this, m_sources.identify, shown, state.selectedDevices,
                   QStringLiteral("device assignment: identify"));
}

void DeviceAssignmentsPage::openLineChoice()
{
    const auto &lines = m_sources.interfaces->state();
    if (!lines.isLoaded()) {
        return;
    }
    const auto &selected = m_sources.assignments->state().selectedDeviceInterface;
    auto assignments = m_sources.assignments;
    auto *sheet = new DeviceInterfaceSideSheet(
        lines, selected ? selected->id() : QString(),
        [assignments](domain::DeviceInterface line, bool on) {
            core::detach(assignments->triggerDaliBroadcast(std::move(line), on),
                         QStringLiteral("switching a DALI line"));
        },
        m_texts);
    auto identify = m_sources.identify;
    core::detach(SideSheetHandler::openSideSheet<QString>(
                     this, sheet,
                     [identify, assignments](QString id) -> QCoro::Task<> {
                         core::detach(stopIdentifying(identify),
                                      QStringLiteral("device assignment: another line"));
                         auto selecting = assignments->selectDeviceInterface(id);
                         co_await selecting;
                     }),
                 QStringLiteral("device assignment: line choice"));
}

void DeviceAssignmentsPage::openControlSheet()
{
    auto line = m_sources.assignments->state().selectedDeviceInterface;
    if (!line) {
        return;
    }
    const auto &lines = m_sources.interfaces->state();
    if (lines.isLoaded()) {
        for (const auto &entry : lines.usedInterfaceStates) {
            if (entry.deviceInterface.id() == line->id()) {
                line = entry.deviceInterface;
            }
        }
    }
    const QSize window = QvResponsive::windowSize(this);
    auto *content =
        new InterfaceControlBottomSheet(*line, *m_sources.commands, *m_sources.clock, m_texts);
    m_controlSheet = content;
    auto *sheet = new QvBottomSheet(content, nullptr,
                                    QvResponsive::bottomSheetHeightForLightControl(window), window);
    core::detach(QvBottomSheet::showModal(this, sheet),
                 QStringLiteral("device assignment: line control"));
}

std::optional<core::OrderedSet<QString>>
DeviceAssignmentsPage::onFloorPlanEvent(const application::FloorPlanRenderEvent &event)
{
    if (event.ids.isEmpty()) {
        return core::OrderedSet<QString>();
    }
    const QString id = event.id();
    const std::optional<DevicePosition> position = m_sources.assignments->findDevicePosition(id);
    if (event.isLongPress) {
        onLongPress(event, position);
        if (event.selectedIds.contains(id)) {
            return std::nullopt;
        }
    } else if (position && event.structureType == StructureType::devicePosition) {
        onPositionPressed(*position, event.isSelected());
    }
    // Only an occupied position is highlighted; a room tap clears the highlight.
    if (!position || !position->hasDevices()) {
        return core::OrderedSet<QString>();
    }
    return event.ids;
}

void DeviceAssignmentsPage::onPositionPressed(const DevicePosition &position, bool isSelected)
{
    auto assignments = m_sources.assignments;
    const DeviceAssignmentsState &state = assignments->state();
    if (position.hasDevices()) {
        if (!state.selectedDevices.isEmpty()) {
            assignments->clearSelectionAfterFloorPlanDeviceTapped();
        }
        if (isSelected) {
            core::detach(stopIdentifying(m_sources.identify),
                         QStringLiteral("device assignment: stop identify"));
        } else {
            switchIdentification(position.id());
        }
        return;
    }
    if (state.selectedDevices.isEmpty()) {
        return;
    }
    const DeviceType type = state.selectedDevices.first()->type();
    core::detach(assignRetypingFirst(position, type),
                 QStringLiteral("device assignment: a position"));
}

QCoro::Task<> DeviceAssignmentsPage::assignRetypingFirst(DevicePosition position, DeviceType type)
{
    const QPointer<DeviceAssignmentsPage> self(this);
    if (type != position.info().type()) {
        // The position is retyped first; another choice ends here.
        auto asking = showEditDevicePositionDialog(this, &m_texts, m_sources.editDevicePosition(),
                                                   position.id(), type);
        const std::optional<DeviceType> chosen = co_await asking;
        if (!self || chosen != type) {
            co_return;
        }
    }
    assignToPosition(position.id());
}

void DeviceAssignmentsPage::assignToPosition(QString positionId)
{
    core::detach(assignUnderLoader(std::move(positionId)), QStringLiteral("device assignment"));
}

QCoro::Task<> DeviceAssignmentsPage::assignUnderLoader(QString positionId)
{
    // The holder and the window's overlay finish the work, also once the
    // page is gone.
    const auto assignments = m_sources.assignments;
    const QPointer<QvOverlayHost> host = QvOverlayHost::of(this);
    if (host) {
        host->showLoader();
    }
    auto assigning = assignments->onTapped(StructureType::devicePosition, std::move(positionId));
    try {
        co_await assigning;
    } catch (...) {
        // The overlay goes, and the failure travels on to whoever started
        // the work.
        if (host) {
            host->hideLoader();
        }
        throw;
    }
    if (host) {
        host->hideLoader();
    }
}

void DeviceAssignmentsPage::switchIdentification(const QString &positionId)
{
    core::detach(identifyOnly(positionId),
                 QStringLiteral("device assignment: identify a position"));
}

QCoro::Task<> DeviceAssignmentsPage::identifyOnly(QString positionId)
{
    const QPointer<DeviceAssignmentsPage> self(this);
    const auto identify = m_sources.identify;
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
    if (!self) {
        co_return;
    }
    const auto devices = m_sources.assignments->getFirstLogicalDeviceOfDevicePosition(positionId);
    auto starting = identify->identifyLogicalDevices(devices, {});
    co_await starting;
}

void DeviceAssignmentsPage::onLongPress(const application::FloorPlanRenderEvent &event,
                                        const std::optional<DevicePosition> &position)
{
    if (event.structureType != StructureType::devicePosition) {
        askNewPosition(event.id(), event.origin);
        return;
    }
    if (position && position->hasDevices()) {
        switchIdentification(position->id());
        m_sources.assignments->clearSelectionAfterFloorPlanDeviceTapped();
    }
    openPositionSheet(event.id());
}

void DeviceAssignmentsPage::askNewPosition(QString roomId, QPointF origin)
{
    auto assignments = m_sources.assignments;
    QvDialogOptions<DeviceType> options;
    options.onResult = [assignments, roomId, origin](DeviceType type) {
        return runLogged(assignments->addDevicePosition(roomId, origin, type));
    };
    core::detach(showNewPositionChoice(std::move(options)),
                 QStringLiteral("device assignment: a new position"));
}

QCoro::Task<> DeviceAssignmentsPage::showNewPositionChoice(QvDialogOptions<DeviceType> options)
{
    const l10n::AppLocalizations *texts = &m_texts;
    auto asking = showQvDialog<DeviceType>(
        this,
        [texts] {
            std::vector<QvSelectionOption<DeviceType>> choices;
            for (const auto &[label, value] : devicePositionTypeOptions(*texts)) {
                choices.push_back({label, value});
            }
            auto *dialog = new QvSelectionDialog<DeviceType>(
                *texts, texts->device_editor_add_device_position_title(),
                texts->device_editor_add_device_position_subtitle(), std::move(choices),
                QvButtonData<DeviceType>{.text = std::nullopt, .value = DeviceType::light});
            dialog->setObjectName(QStringLiteral("AddDevicePositionDialog"));
            return dialog;
        },
        std::move(options));
    co_await asking;
}

void DeviceAssignmentsPage::openPositionSheet(const QString &positionId)
{
    auto *sheet = new DeviceAssignmentSheet(m_sources.positionSheet(positionId),
                                            m_sources.editDevicePosition, m_texts);
    core::detach(showPositionSheet(sheet), QStringLiteral("device assignment: position sheet"));
}

QCoro::Task<> DeviceAssignmentsPage::showPositionSheet(QWidget *sheet)
{
    const QPointer<DeviceAssignmentsPage> self(this);
    auto showing = SideSheetHandler::openSideSheet<bool>(this, sheet);
    co_await showing;
    // However it closed: no highlight, nothing blinking.
    if (!self) {
        co_return;
    }
    m_sources.assignments->clearFloorPlanSelection();
    auto stopping = stopIdentifying(m_sources.identify);
    co_await stopping;
}

void DeviceAssignmentsPage::openRoomSheet(const domain::Room &room)
{
    // A room without devices has nothing to take out.
    const auto current = room;
    if (current.deviceIds().isEmpty()) {
        return;
    }
    auto *sheet = new DevicesOfRoomSection(
        DevicesOfRoomSection::Holders{
            .removal = m_sources.removeFromRoom(current),
            .events = m_sources.makeEvents(),
            .identify = m_sources.identify,
        },
        m_texts);
    core::detach(SideSheetHandler::openSideSheet<bool>(this, sheet),
                 QStringLiteral("device assignment: room sheet"));
}

void DeviceAssignmentsPage::loseFocus()
{
    core::detach(stopIdentifyingAndEvents(), QStringLiteral("device assignment: focus lost"));
}

QCoro::Task<> DeviceAssignmentsPage::stopIdentifyingAndEvents()
{
    const QPointer<DeviceAssignmentsPage> self(this);
    const auto identify = m_sources.identify;
    const auto events = m_sources.events;
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
    if (!self) {
        co_return;
    }
    auto ending = events->unsubscribeAll();
    co_await ending;
}

int DeviceAssignmentsPage::gap(qreal length) const
{
    return Insets::px(m_halvedGaps ? length / 2 : length);
}

bool DeviceAssignmentsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize) {
        placeAutoplay();
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceAssignmentsPage::placeAutoplay()
{
    const int margin = Insets::px(Insets::xl());
    const QSize size(5 * 40 + margin, 40 + margin);
    m_autoplay->setGeometry(
        QRect(QPoint(m_body->width() - size.width(), m_body->height() - size.height()), size));
    m_autoplay->raise();
}

} // namespace orbilume::presentation
