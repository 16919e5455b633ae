/*
 * Shows one DALI line with its state, its devices and the actions on it. The interface, physical
 * device and logical device streams all lead to the same handler, which derives the shown line
 * anew, reports a search that has just ended and redraws the header and the list. Drawing reads
 * the holders' current states, so m_line has to be derived before it. Actions start from buttons,
 * tiles or the settings menu and mostly run as detached coroutines. These can outlast the page, so
 * they check a guarded pointer after waiting before they touch it.
 */
#include "device_interface_details_page.h"

#include "delete_device_interface_dialog.h"
#include "device_failure_side_sheet.h"
#include "drop_result.h"
#include "full_scan_dialog.h"
#include "interface_control_bottom_sheet.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/delete_devices_cubit.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/bus_scan_progress_indicator.h"
#include "presentation/kit/dali_line_text.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_wrap.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::AnyPhysicalDevice;
using domain::DeviceInterface;

namespace {

// An absent line counts as not scanning. A true result therefore also proves that the optional
// holds a value, which callers rely on before they dereference it.
bool scanning(const std::optional<DeviceInterface> &line)
{
    return line && line->scanInformation().active;
}

// An Ethernet line without details is titled like a UART line, with the text for no lane. An
// absent line gives an empty title.
QString lineTitle(const std::optional<DeviceInterface> &line, const l10n::AppLocalizations &texts)
{
    if (!line) {
        return {};
    }
    switch (line->type()) {
    case domain::DeviceInterfaceType::daliUart:
        return daliLaneToString(domain::DaliLane::none, texts);
    case domain::DeviceInterfaceType::daliEthernet:
        return daliLaneToString(line->details() ? line->details()->lane : domain::DaliLane::none,
                                texts);
    case domain::DeviceInterfaceType::unknown: return texts.simple_text_constant_zigbee();
    }
    return {};
}

} // namespace

// Builds the widgets first, then subscribes, requests data and draws once. The order matters
// because the stream handlers and render() use the widget members.
DeviceInterfaceDetailsPage::DeviceInterfaceDetailsPage(
    Holders holders, bool isPremium, std::optional<DeviceInterface> selectedInterface,
    std::optional<AnyPhysicalDevice> selectedPhysicalDevice, Navigation navigation,
    const Frame &frame, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_isPremium(isPremium)
    , m_selectedInterface(std::move(selectedInterface))
    , m_selectedPhysicalDevice(std::move(selectedPhysicalDevice))
    , m_navigation(std::move(navigation))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DeviceInterfaceDetailsRoutePage"));
    // Decides the app bar title from the interface handed in, not from the line derived later, so
    // the title stays the same while the page lives. The check for details comes last and protects
    // the access to the MAC address below.
    const bool ethernetRoute =
        m_selectedInterface
        && m_selectedInterface->type() == domain::DeviceInterfaceType::daliEthernet
        && m_selectedInterface->details();
    auto *settings = new QvAppBarActionButton(QString(), AppIcons::cog, [this] { openSettings(); });
    settings->button()->setObjectName(QStringLiteral("DevicesSettingsAction"));
    m_assignment = new QvAppBarActionButton(texts.simple_text_constant_device_assignment(),
                                            AppIcons::floorplanAssign, [this] {
                                                // The line is read at the moment of the press, since
                                                // m_line can change after the button was made. The
                                                // navigation callback is optional and is tested too,
                                                // as calling an empty std::function throws.
                                                if (m_line && m_navigation.deviceAssignment) {
                                                    m_navigation.deviceAssignment(m_line->id());
                                                }
                                            });
    m_assignment->button()->setObjectName(QStringLiteral("DevicesAssignmentAction"));
    // The back button needs both the premium flag and a back callback; either one missing hides
    // it.
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = m_isPremium && static_cast<bool>(m_navigation.back),
        .onBack = m_navigation.back,
        .title = ethernetRoute ? m_selectedInterface->details()->mac.address()
                               : texts.simple_text_constant_devices(2),
        .actions = {settings, m_assignment},
    });

    // The header: line information at the left, the buttons at the right;
    // on phones the buttons go below the information (see resizeEvent).
    auto *headerContent = new QWidget;
    m_headerRow = new QBoxLayout(QBoxLayout::LeftToRight, headerContent);
    const int pad = Insets::px(Insets::lg());
    m_headerRow->setContentsMargins(pad, pad, pad, pad);
    auto *information = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    m_title = new QvLabel({}, qvTheme().texts.sectionHeader.withSize(20));
    m_title->setObjectName(QStringLiteral("DevicesLineTitle"));
    titleRow->addWidget(m_title);
    titleRow->addSpacing(Insets::px(Insets::sm()));
    m_bubbles = new QWidget;
    // A layout constructed with a widget installs itself there and belongs to it, so the pointer
    // need not be kept. renderHeader() refills it through m_bubbles->layout().
    new QHBoxLayout(m_bubbles);
    m_bubbles->layout()->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_bubbles);
    titleRow->addStretch();
    information->addLayout(titleRow);
    m_headerRow->addLayout(information, 1);
    m_search = new QvFilledButton(texts.device_management_button_scan(), [this] { startSearch(); });
    m_search->setObjectName(QStringLiteral("DevicesDaliSearch"));
    m_control = new QvFilledButton(texts.device_management_button_control(),
                                   [this] { openControlSheet(); });
    m_control->setObjectName(QStringLiteral("DevicesDaliControl"));
    m_headerButtons = new QHBoxLayout;
    m_headerButtons->addWidget(m_search);
    m_headerButtons->addSpacing(Insets::px(Insets::med()));
    m_headerButtons->addWidget(m_control);
    m_headerRow->addLayout(m_headerButtons);
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("DevicesHeader"));
    // Without this the plain widget would not paint the Window colour that renderHeader() puts
    // into its palette.
    m_header->setAutoFillBackground(true);
    auto *headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(headerContent);

    m_progress = new BusScanProgressIndicator({});
    auto *listContent = new QWidget;
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    auto *scroll = new QvScrollArea(listContent);
    scroll->setObjectName(QStringLiteral("DevicesList"));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Dimmed and inert while there is no line.
    m_headerShimmer = new QvShimmer(m_header, true);
    column->addWidget(m_headerShimmer);
    column->addWidget(m_progress);
    column->addWidget(scroll, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame(QvPageContainerOptions{.appBar = appBar, .body = body}));

    const QPointer<DeviceInterfaceDetailsPage> self(this);
    // Device data from three sources decides what the page shows, so all three streams share one
    // handler that works from the current states and not from the event. The subscriptions are
    // kept in a member, so they last beyond this constructor.
    m_subscriptions.push_back(
        follow(this, m_holders.interfaces->stream(), &DeviceInterfaceDetailsPage::followDevices));
    m_subscriptions.push_back(follow(this, m_holders.physicalDevices->stream(),
                                     &DeviceInterfaceDetailsPage::followDevices));
    m_subscriptions.push_back(follow(this, m_holders.logicalDevices->stream(),
                                     &DeviceInterfaceDetailsPage::followDevices));
    m_subscriptions.push_back(follow(this, m_holders.deleteDevices->stream(),
                                     &DeviceInterfaceDetailsPage::followDeletion));
    // Colours and text styles are copied into the widgets when they are drawn, so a theme change
    // becomes visible through a new drawing.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { render(); });

    // With the premium flag set, neither of these two loads is requested here and the page shows
    // what the holders already have or later deliver. The logical devices are requested in both
    // cases.
    if (!m_isPremium) {
        core::detach(m_holders.physicalDevices->getDevices(), QStringLiteral("devices page"));
        core::detach(m_holders.interfaces->loadDeviceInterfaces(), QStringLiteral("devices page"));
    }
    core::detach(m_holders.logicalDevices->getDevices(), QStringLiteral("devices page"));
    // The detailed scan is followed only while the page is in front and the
    // application is not paused.
    new FocusDetector(
        this,
        [self] {
            if (self) {
                // Reads m_line when the page comes to the front, so the check concerns the line
                // shown then. It can be empty if no line is in use.
                core::detach(self->m_holders.interfaces->checkDetailedScanProgress(self->m_line),
                             QStringLiteral("following the detailed scan"));
            }
        },
        [self] {
            if (self) {
                core::detach(self->m_holders.interfaces->stopDetailedScanProgresses(),
                             QStringLiteral("stopping the detailed scan"));
            }
        });
    // render() reads m_line, so the line is derived first. This also gives the page its first
    // content from states that were present before the subscriptions.
    deriveLine();
    render();
    if (m_selectedPhysicalDevice) {
        const AnyPhysicalDevice device = *m_selectedPhysicalDevice;
        // The zero timer postpones opening the sheet until control is back in the event loop. By
        // then the constructor has finished and the caller has had the chance to place the page in
        // a window. Passing this as the context cancels the call if the page is destroyed first.
        QTimer::singleShot(0, this, [self, device] {
            if (self) {
                self->openDevice(device);
            }
        });
    }
}

DeviceInterfaceDetailsPage::~DeviceInterfaceDetailsPage()
{
    // The holder stays alive until it has closed.
    core::detachClose(m_holders.deleteDevices, QStringLiteral("closing the device deletion"));
}

// The size of the whole window, not of the page, decides between the two arrangements. On a phone
// the buttons stand left-aligned below the line information; otherwise they stand beside it.
void DeviceInterfaceDetailsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool phone = QvResponsive::isPhone(window()->size());
    m_headerRow->setDirection(phone ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_headerRow->setSpacing(phone ? Insets::px(Insets::med()) : 0);
    // Item 0 is the line information. Beside the buttons it takes the spare width and pushes them
    // to the right; stacked, it must not take spare height.
    m_headerRow->setStretch(0, phone ? 0 : 1);
    m_headerRow->setAlignment(m_headerButtons, phone ? Qt::AlignLeft : Qt::Alignment());
}

// The previous line is copied before deriveLine() overwrites it, because the end of a search shows
// only in the comparison of old and new. The report and the drawing then both use the new line.
void DeviceInterfaceDetailsPage::followDevices()
{
    const std::optional<DeviceInterface> before = m_line;
    deriveLine();
    reportEndedSearch(before);
    render();
}

// Reacts to failures alone. A finished deletion is announced by deleteWhenConfirmed(), which knows
// the device's label.
void DeviceInterfaceDetailsPage::followDeletion(
    const application::UpdateStateValue<AnyPhysicalDevice> &state)
{
    if (state.as<application::UpdateFailure<AnyPhysicalDevice>>() == nullptr) {
        return;
    }
    // The dialog builder captures this pointer and not the page, so the texts have to outlive the
    // dialog.
    const l10n::AppLocalizations *texts = &m_texts;
    core::detach(dropResult(showQvDialog<bool>(this,
                                               [texts] {
                                                   QvAlertDialogOptions options;
                                                   options.title =
                                                       texts->simple_text_constant_error_occurred();
                                                   options.text =
                                                       texts->error_dialog_info_unknown_error();
                                                   return new QvAlertDialog(*texts, options);
                                               })),
                 QStringLiteral("device deletion failure"));
}

// Picks the line to show from those in use. With lines A, B and C and B selected, the result is B;
// with nothing selected, or a selected line that is no longer in use, it is A, the first.
void DeviceInterfaceDetailsPage::deriveLine()
{
    const auto &state = m_holders.interfaces->state();
    // Clearing first means that an unloaded state or an empty list leaves no line, and the header
    // then shows as loading.
    m_line.reset();
    if (!state.isLoaded() || state.usedInterfaceStates.isEmpty()) {
        return;
    }
    for (const auto &entry : state.usedInterfaceStates) {
        if (m_selectedInterface && entry.deviceInterface.id() == m_selectedInterface->id()) {
            // A copy is stored, so the line stays valid when the holder moves on to its next
            // state.
            m_line = entry.deviceInterface;
            return;
        }
    }
    m_line = state.usedInterfaceStates.first().deviceInterface;
}

// Speaks up when the same line was scanning before and is not scanning now. If line A was scanning
// and the page now shows B, or no line, nothing is said.
void DeviceInterfaceDetailsPage::reportEndedSearch(const std::optional<DeviceInterface> &before)
{
    // The search of the shown line has just ended: say what it found.
    if (!scanning(before) || scanning(m_line) || !m_line || m_line->id() != before->id()) {
        return;
    }
    // The count comes from the new state of the line, so it is the one that belongs to the
    // finished search.
    QvSnackBar::showSnackBar(this, {.title = m_texts.device_management_search_finished_title(),
                                    .message = m_texts.device_management_search_finished_text(
                                        m_line->scanInformation().deviceCount),
                                    .key = QStringLiteral("DaliSearchFinishedSnackBar")});
}

void DeviceInterfaceDetailsPage::render()
{
    renderHeader();
    renderDevices();
}

// Brings every header element in line with m_line and the current theme. It has to cope with an
// absent line throughout, because it also runs before any line has loaded.
void DeviceInterfaceDetailsPage::renderHeader()
{
    QPalette palette = m_header->palette();
    const auto &scheme = qvTheme().colorScheme;
    // A colour scheme may come without a valid secondary container colour; the secondary colour
    // then stands in.
    palette.setColor(QPalette::Window, scheme.secondaryContainer.isValid()
                                           ? scheme.secondaryContainer
                                           : scheme.secondary);
    m_header->setPalette(palette);
    m_title->setText(lineTitle(m_line, m_texts));
    m_title->setStyle(qvTheme().texts.sectionHeader.withSize(20));
    // The bubbles are created anew on each drawing, so the previous pair has to go first or they
    // would pile up.
    clearLayout(m_bubbles->layout());
    // Without a line the bubble says offline, since a connection is claimed only for a line that
    // reports itself connected.
    const bool online =
        m_line && m_line->connectionState() == domain::DeviceInterfaceConnectionState::connected;
    auto *connection = new QvInfoBubble(online ? m_texts.simple_text_constant_online()
                                               : m_texts.simple_text_constant_offline(),
                                        !online);
    connection->setObjectName(QStringLiteral("DevicesOnlineBubble"));
    // A short circuit is the one condition treated as a bus error here; any other value, and an
    // absent line, gives the normal bubble.
    const bool shorted = m_line && m_line->interfaceError() == domain::InterfaceScanError::shorted;
    auto *bus = new QvInfoBubble(shorted ? m_texts.device_management_bus_error()
                                         : m_texts.device_management_bus_ok(),
                                 shorted);
    bus->setObjectName(QStringLiteral("DevicesBusBubble"));
    m_bubbles->layout()->addWidget(connection);
    m_bubbles->layout()->addWidget(bus);
    m_headerShimmer->setLoading(!m_line.has_value());
    m_search->setEnabled(m_line && !scanning(m_line));
    // A partial search leaves the control button usable, while a full scan blocks it. scanning()
    // is tested first because it guarantees that m_line can be dereferenced. An absent line does
    // not disable the button here; openControlSheet() handles that case.
    m_control->setEnabled(
        !(scanning(m_line) && m_line->scanInformation().type == domain::InterfaceScanType::full));
    m_assignment->setVisible(m_line.has_value());
    m_assignment->setEnabled(!scanning(m_line));
    // Without a line the indicator gets a neutral value with progress 100, so the progress of an
    // earlier line does not remain on display.
    m_progress->setScanInformation(m_line ? m_line->scanInformation()
                                          : domain::InterfaceScanInformation{.progress = 100});
}

// Rebuilds the list in one of two forms. With all data present and no scan running it shows the
// luminaires, sensors and push buttons of the line; otherwise it shows a heading with the number
// found so far and placeholder tiles.
void DeviceInterfaceDetailsPage::renderDevices()
{
    clearLayout(m_list);
    const auto &physical = m_holders.physicalDevices->state();
    const auto &logical = m_holders.logicalDevices->state();
    // All three sources are needed together: the line to filter by, the logical devices to sort by
    // and the physical devices to show. If one is absent, the placeholder form is used.
    const bool ready =
        m_line && logical.kind == application::DeviceListKind::loaded && physical.isLoaded();
    if (ready && !scanning(m_line)) {
        // Collects the lights among the logical devices, because the sorting below takes them
        // beside the physical lights of the line.
        std::vector<domain::Light> lights;
        for (const auto &device : logical.devices) {
            if (const auto *light = device.as<domain::Light>()) {
                lights.push_back(*light);
            }
        }
        const QString id = m_line->id();
        const auto lineLights = physical.filterLightsByDeviceInterfaceId(id).toVector();
        const auto sortedLights = domain::sortLightsByType(lineLights, lights);
        const auto sensors = physical.filterSensorsByDeviceInterfaceId(id).toVector();
        const auto switches = physical.filterSwitchesByDeviceInterfaceId(id).toVector();
        QSet<QString> lineLogicalIds;
        // Looping over pointers avoids copying the three vectors. The braced list needs one common
        // element type, so all three must stay vectors of the same kind.
        for (const auto *shown : {&lineLights, &sensors, &switches}) {
            for (const AnyPhysicalDevice &device : *shown) {
                for (const QString &logicalId : device->logicalDeviceIds()) {
                    lineLogicalIds.insert(logicalId);
                }
            }
        }
        // deviceTile() hands this set to every tile, so it has to be complete before the sections
        // are created.
        m_lineLogicalDevices.clear();
        // Keeps the logical devices that a physical device of this line refers to. If the line's
        // devices name L1 and L2 and the state holds L1, L2 and L3, the set receives L1 and L2.
        for (const auto &device : logical.devices) {
            if (lineLogicalIds.contains(device.id())) {
                m_lineLogicalDevices.insert(device);
            }
        }
        m_list->addWidget(section(QStringLiteral("devicesRecognizedLuminairesSection"),
                                  m_texts.simple_text_constant_lights(int(sortedLights.size())),
                                  sortedLights.toVector()));
        m_list->addWidget(section(QStringLiteral("devicesRecognizedSensorsSection"),
                                  m_texts.simple_text_constant_sensors_plural(int(sensors.size())),
                                  sensors));
        m_list->addWidget(section(QStringLiteral("devicesRecognizedPushButtonsSection"),
                                  m_texts.simple_text_constant_couplers(int(switches.size())),
                                  switches));
        if (!physical.hasDevices()) {
            m_list->addSpacing(Insets::px(Insets::med()));
            auto *none = new QvInfoTile(QvInfoTileOptions{
                .title = m_texts.device_management_no_devices_found_title(),
                .text = m_texts.device_management_no_devices_found_text(),
            });
            none->setObjectName(QStringLiteral("DevicesNoDevicesFound"));
            m_list->addWidget(none);
        }
    } else {
        // While the line is scanning, this is the number of devices the scan has reported so far,
        // so the heading and the tiles grow with it.
        const int count = m_line ? m_line->scanInformation().deviceCount : 0;
        auto *heading = new QvLabel(m_texts.device_management_found_devices() + QStringLiteral(" (")
                                        + QString::number(count) + QStringLiteral(")"),
                                    qvTheme().texts.sectionHeader);
        heading->setObjectName(QStringLiteral("DevicesFoundHeading"));
        m_list->addSpacing(Insets::px(Insets::med() + Insets::xxl()));
        m_list->addWidget(heading);
        m_list->addSpacing(Insets::px(Insets::med()));
        // Without a line a single placeholder stands below the heading "(0)". With a line the
        // number of tiles follows the count: 3 found devices give 3 placeholders, and 0 give none.
        const int tiles = m_line ? count : 1;
        if (tiles > 0) {
            m_list->addWidget(new QvWrap([this](int) { return deviceTile(std::nullopt, true); },
                                         tiles, QSize(41, 41), Insets::px(Insets::xs())));
        }
    }
    // Takes up the remaining height, so a short list stays at the top.
    m_list->addStretch();
}

// Builds a heading with the count and, below it, the tiles. An empty list still gets its heading
// with "(0)", so the three kinds keep their places.
QWidget *DeviceInterfaceDetailsPage::section(const QString &key, const QString &heading,
                                             const std::vector<AnyPhysicalDevice> &devices)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, Insets::px(Insets::med() + Insets::xxl()), 0, 0);
    column->setSpacing(0);
    auto *title = new QvLabel(heading + QStringLiteral(" (") + QString::number(devices.size())
                                  + QStringLiteral(")"),
                              qvTheme().texts.sectionHeader);
    title->setObjectName(key);
    column->addWidget(title);
    column->addSpacing(Insets::px(Insets::med()));
    if (!devices.empty()) {
        // The callback holds its own copy of the devices, because the vector passed in belongs to
        // renderDevices() or is a temporary there. The index has to stay below the count given
        // alongside.
        column->addWidget(
            new QvWrap([this, devices](
                           int index) { return deviceTile(devices.at(std::size_t(index)), false); },
                       int(devices.size()), QSize(41, 41), Insets::px(Insets::xs())));
    }
    return box;
}

// Serves real devices and placeholders alike. A placeholder comes without a device, shows no error
// badge and does not react to a tap.
QWidget *DeviceInterfaceDetailsPage::deviceTile(const std::optional<AnyPhysicalDevice> &device,
                                                bool loading)
{
    const QPointer<DeviceInterfaceDetailsPage> self(this);
    QvDeviceTile::Options options{
        .logicalLights = m_lineLogicalDevices,
        .loading = loading,
        .showErrorBadge = device && (*device)->status() != domain::DeviceStatus::ok,
    };
    if (device && !loading) {
        // The parameter is a reference that may be gone by the time of the tap, so the handler
        // captures this copy.
        const AnyPhysicalDevice shown = *device;
        // Every device opens its side sheet, also one without error.
        options.onTapped = [self, shown] {
            if (self) {
                self->openDevice(shown);
            }
        };
    }
    return new QvDeviceTile(device, options, m_texts);
}

// The condition is tested again although the button follows it, since the line is read anew at the
// press.
void DeviceInterfaceDetailsPage::startSearch()
{
    if (!m_line || scanning(m_line)) {
        return;
    }
    // This button starts the partial scan; the full scan has its own entry in the settings menu
    // and its own dialog.
    startLineScan(*m_line, domain::InterfaceScanType::partial, *m_holders.commands,
                  *m_holders.interfaces);
}

// Needs its own check, because the control button can be enabled while there is no line.
void DeviceInterfaceDetailsPage::openControlSheet()
{
    if (!m_line) {
        return;
    }
    // The window's size is measured once here; it sets the sheet's height and is also passed to
    // the sheet.
    const QSize window = QvResponsive::windowSize(this);
    auto *content =
        new InterfaceControlBottomSheet(*m_line, *m_holders.commands, *m_holders.clock, m_texts);
    auto *sheet = new QvBottomSheet(content, nullptr,
                                    QvResponsive::bottomSheetHeightForLightControl(window), window);
    core::detach(QvBottomSheet::showModal(this, sheet), QStringLiteral("line control sheet"));
}

// Reached from a tapped tile and, for a device handed to the constructor, from the delayed first
// opening. The sheet's delete row leads back here through a guarded pointer, so a page that has
// gone is not called.
void DeviceInterfaceDetailsPage::openDevice(AnyPhysicalDevice device)
{
    const QPointer<DeviceInterfaceDetailsPage> self(this);
    auto *sheet = new DeviceFailureSideSheet(device, m_texts, [self](AnyPhysicalDevice chosen) {
        if (self) {
            self->confirmDelete(chosen);
        }
    });
    core::detach(SideSheetHandler::openSideSheet<bool>(this, sheet),
                 QStringLiteral("device side sheet"));
}

void DeviceInterfaceDetailsPage::confirmDelete(AnyPhysicalDevice device)
{
    // Deleting takes the device out of its groups and the structure: ask first.
    core::detach(deleteWhenConfirmed(std::move(device)), QStringLiteral("deleting a device"));
}

// Runs in two waits: first for the answer, then for the deletion. The page may vanish during
// either, so self is checked after each one before the page is used.
QCoro::Task<> DeviceInterfaceDetailsPage::deleteWhenConfirmed(AnyPhysicalDevice device)
{
    const QPointer<DeviceInterfaceDetailsPage> self(this);
    const l10n::AppLocalizations *texts = &m_texts;
    // The deletion runs on once asked for, also when the page goes.
    const auto deleting = m_holders.deleteDevices;
    // The builder captures the device by value, so the question can still name it whenever the
    // dialog is built.
    auto asking = showQvDialog<bool>(this, [texts, device] {
        QvAlertDialogOptions question;
        question.title = texts->device_management_delete_device_dialog_title();
        question.text = texts->device_management_delete_device_dialog_text(
            DeviceFailureSideSheet::label(*device, *texts));
        // Cancel carries an empty value and Delete carries true. Together with value_or(false)
        // below, Cancel and a dialog ended without an answer both mean that nothing is deleted.
        question.buttonData = QvButtonData<bool>{texts->simple_text_constant_cancel(), {}};
        question.secondButtonData = QvButtonData<bool>{texts->simple_text_constant_delete(), true};
        return new QvAlertDialog(*texts, std::move(question));
    });
    const std::optional<bool> confirmed = co_await asking;
    if (!self || !confirmed.value_or(false)) {
        co_return;
    }
    // The device sheet stays open beneath the question and is taken away only now, so cancelling
    // leads back to it. window() belongs to the page, which is why the check above has to come
    // first.
    QvOverlayHost::popRouteOf(window()->findChild<DeviceFailureSideSheet *>());
    auto removing = deleting->deleteDevices({device});
    co_await removing;
    // The end of the wait does not by itself mean success, so the holder's state is consulted. A
    // failure is shown by followDeletion().
    if (self && deleting->state().is<application::DeletePhysicalDevicesFinished>()) {
        QvSnackBar::showSnackBar(self.data(),
                                 {.title = texts->device_management_device_deleted_title(),
                                  .message = texts->device_management_device_deleted_text(
                                      DeviceFailureSideSheet::label(*device, *texts)),
                                  .key = QStringLiteral("DeviceDeletedSnackBar")});
    }
}

// Collects the menu entries for the current line and opens the menu at the right. Whether an entry
// is enabled is settled at this moment; the actions check m_line again when they run.
void DeviceInterfaceDetailsPage::openSettings()
{
    const QPointer<DeviceInterfaceDetailsPage> self(this);
    // Every entry but Delete closes the menu before its dialog opens.
    const auto closingFirst = [self](void (DeviceInterfaceDetailsPage::*action)()) {
        // Wraps a member function so that it can serve as a tap handler. The page is looked up
        // when the entry is tapped, and the open menu is found as a child of the same window.
        return [self, action] {
            if (!self) {
                return;
            }
            QvOverlayHost::popRouteOf(self->window()->findChild<QvContextMenu *>());
            (self.data()->*action)();
        };
    };
    // A full scan is offered only for a line that is not already being scanned, whichever type of
    // scan that is.
    const bool idle = m_line && !scanning(m_line);
    QvContextMenuList list{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("DevicesFullScanEntry"),
                    .label = m_texts.simple_text_constant_full_scan(),
                    .icon = AppIcons::searchReset,
                    .onTap = closingFirst(&DeviceInterfaceDetailsPage::askFullScan),
                    .enabled = idle,
                },
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("DevicesPowerSupplyEntry"),
                    .label = m_texts.device_interface_dali_power(),
                    .icon = AppIcons::flash,
                    .onTap = closingFirst(&DeviceInterfaceDetailsPage::askPowerSupply),
                    .enabled = m_line && m_line->powerSupplyMode().has_value(),
                },
            },
    };
    // Deleting the line belongs to the premium form of the page. This entry leaves the menu open
    // under its question; deleteInterfacesWhenConfirmed() removes it afterwards.
    if (m_isPremium) {
        list.entries.push_back(QvContextMenuEntryInformation{
            .key = QStringLiteral("DevicesDeleteInterfaceEntry"),
            .label = m_texts.simple_text_constant_delete(),
            .icon = AppIcons::deleteBin,
            .onTap =
                [self] {
                    if (self) {
                        self->askDeleteInterface();
                    }
                },
            .destructive = true,
        });
    }
    core::detach(QvContextMenu::right(this, {std::move(list)}), QStringLiteral("devices menu"));
}

void DeviceInterfaceDetailsPage::askFullScan()
{
    if (!m_line) {
        return;
    }
    const l10n::AppLocalizations *texts = &m_texts;
    // The dialog gets a copy of the line and shares ownership of both holders, so it keeps working
    // with the line it was opened for even if the page switches to another.
    const DeviceInterface line = *m_line;
    auto commands = m_holders.commands;
    auto interfaces = m_holders.interfaces;
    core::detach(dropResult(QvDialogs::showPlain<bool>(this,
                                                       [texts, line, commands, interfaces] {
                                                           return new FullScanDialog(
                                                               line, commands, interfaces, *texts);
                                                       })),
                 QStringLiteral("full scan dialog"));
}

// Prepares the current mode and the write for the choice dialog. The line is copied, so the write
// goes to the line the question was about and not to one derived meanwhile.
void DeviceInterfaceDetailsPage::askPowerSupply()
{
    if (!m_line) {
        return;
    }
    const DeviceInterface line = *m_line;
    auto interfaces = m_holders.interfaces;
    // The menu entry is enabled only when the line reported a mode, but m_line may have changed
    // since. Without a mode the automatic one is preselected.
    const domain::DaliBusPower current =
        line.powerSupplyMode().value_or(domain::DaliBusPower::auto_);
    QvDialogOptions<domain::DaliBusPower> options;
    // The line and the holder are captured by value, so the write does not need the page. The
    // closure itself must stay alive while this coroutine uses them.
    options.onResult = [line, interfaces](domain::DaliBusPower mode) -> QCoro::Task<> {
        // A refused write is logged; the loading overlay goes all the same.
        try {
            auto changing = interfaces->changePowerSupplyMode(mode, line);
            co_await changing;
        } catch (const domain::DomainErrorException &) {
            core::QvLogger::instance().logData(
                QStringLiteral("The DALI power supply was not changed"), core::LogLevel::warning);
        }
    };
    core::detach(showPowerSupplyChoice(current, std::move(options)),
                 QStringLiteral("power supply dialog"));
}

// The chosen mode is not returned, because options.onResult already does the writing. Waiting for
// the dialog keeps this coroutine, and the objects in its frame, alive until it has ended.
QCoro::Task<>
DeviceInterfaceDetailsPage::showPowerSupplyChoice(domain::DaliBusPower current,
                                                  QvDialogOptions<domain::DaliBusPower> options)
{
    const l10n::AppLocalizations *texts = &m_texts;
    auto asking = showQvDialog<domain::DaliBusPower>(
        this,
        [texts, current] {
            return new QvSelectionDialog<domain::DaliBusPower>(
                *texts, texts->device_interface_dali_power_title(),
                texts->device_interface_dali_power_sub_title(),
                {{texts->device_interface_dali_power_automatic(), domain::DaliBusPower::auto_},
                 {texts->device_interface_dali_power_on(), domain::DaliBusPower::on},
                 {texts->simple_text_constant_off(), domain::DaliBusPower::off}},
                QvButtonData<domain::DaliBusPower>{.text = std::nullopt, .value = current});
        },
        std::move(options));
    co_await asking;
}

// Passes the shown line on as a list, the form the shared question takes. Without a line the list
// is empty.
void DeviceInterfaceDetailsPage::askDeleteInterface()
{
    std::vector<DeviceInterface> lines;
    if (m_line) {
        lines.push_back(*m_line);
    }
    core::detach(deleteInterfacesWhenConfirmed(std::move(lines)),
                 QStringLiteral("delete interface dialog"));
}

// The question itself starts the command that takes the lines out of use. What remains here is to
// remove the menu and, after a confirmation, to leave for the overview without waiting for that
// command.
QCoro::Task<>
DeviceInterfaceDetailsPage::deleteInterfacesWhenConfirmed(std::vector<DeviceInterface> lines)
{
    const QPointer<DeviceInterfaceDetailsPage> self(this);
    auto asking = showDeleteDeviceInterfaceDialog(this, &m_texts, m_holders.commands, lines);
    const bool deleted = co_await asking;
    // Both window() and the navigation callbacks belong to the page, so nothing below may run once
    // it is gone.
    if (!self) {
        co_return;
    }
    // The menu stayed open under the question.
    QvOverlayHost::popRouteOf(window()->findChild<QvContextMenu *>());
    // After a refusal the page stays where it is. The overview callback is optional and is tested
    // before it is called.
    if (deleted && m_navigation.overview) {
        m_navigation.overview();
    }
}

} // namespace orbilume::presentation
