/*
 * Draws the page that lists DALI lines in two groups, in use and available, and starts searching,
 * adding, deleting and the gateway update from there. The cubits' streams, a theme change and the
 * page's own actions lead to render(), which rebuilds the content from the current states and
 * keeps the two grid views for reuse. render() hands the filtered lists to grid(), which turns
 * each entry into a ShownLine that lineTile() draws. The selected ids are shared state: after
 * changing them a method calls render() or followSelection(), so that the sheet with the delete
 * button appears or goes. Dialogs run as detached coroutines, so code after a wait checks that the
 * page still exists.
 */
#include "device_interface_overview_page.h"

#include "add_device_interface_manually_dialog.h"
#include "delete_device_interface_dialog.h"
#include "drop_result.h"
#include "gateway_update_dialog.h"

#include "application/device_interfaces_management/device_interface_filter.h"
#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_device_interface_tile.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_mac_filter_input_field.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::DeviceInterfaceState;
using application::GetDeviceInterfaceState;
using domain::DeviceInterface;

namespace {

/// A grid no longer shown goes (later, as the rest of the old content).
void dropGrid(QPointer<QvGridView> &view)
{
    // deleteLater() leaves the view alive until the event loop gets to it, so the pointer is
    // cleared by hand. Otherwise the next grid() would find it set and reuse a view about to be
    // deleted.
    if (view) {
        view->deleteLater();
        view = nullptr;
    }
}

/// One placeholder line while the list loads.
DeviceInterfaceState loadingPlaceholder(const l10n::AppLocalizations &texts)
{
    // The validating constructors are bypassed because the loading text is neither a real name nor
    // a real MAC address.
    DeviceInterface line(
        {.id = {},
         .name = domain::Name::withoutValidation(texts.simple_text_constant_loading().trimmed()),
         .details =
             domain::EthernetDeviceInterfaceDetails{
                 domain::MAC::withoutValidation(texts.simple_text_constant_loading()),
                 domain::IP::withoutValidation(), domain::DaliLane::none},
         .scanInformation = {.progress = 100}});
    DeviceInterfaceState entry(line);
    // Makes the tile show as loading. In render() it also keeps "Add all" disabled, since that
    // button needs at least one entry that is not updating.
    entry.isUpdating = true;
    return entry;
}

// Builds a section title with its count: the word "Available" and 3 give "Available (3)".
QString counted(const QString &word, std::size_t count)
{
    return word + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
}

} // namespace

// Builds the fixed parts once (app bar, search field, scroll area), then subscribes, starts the
// loads still needed and draws. The two item members differ only in the flag they pass to
// lineTile(), which decides what a tap on a tile does.
DeviceInterfaceOverviewPage::DeviceInterfaceOverviewPage(Holders holders, OpenDetails openDetails,
                                                         const Frame &frame,
                                                         const l10n::AppLocalizations &texts,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_openDetails(std::move(openDetails))
    , m_texts(texts)
    , m_usedItems([this](const ShownLine &shown, int) { return lineTile(shown, true); })
    , m_availableItems([this](const ShownLine &shown, int) { return lineTile(shown, false); })
{
    setObjectName(QStringLiteral("DeviceInterfaceOverviewRoutePage"));
    // Must exist before the first render(), which enables or disables it.
    m_update = new QvAppBarActionButton(texts.simple_text_constant_update(), AppIcons::refresh,
                                        [this] { reload(); });
    m_update->setObjectName(QStringLiteral("DeviceInterfaceOverviewUpdate"));
    auto *add = new QvAppBarActionButton(texts.device_interface_management_add_manually(),
                                         AppIcons::addGateway, [this] { addManually(); });
    add->setObjectName(QStringLiteral("DeviceInterfaceOverviewAddManually"));
    auto *appBar = new QvAppBar(QvAppBarOptions{.title = texts.simple_text_constant_devices(2),
                                                .actions = {m_update, add}});

    auto *search = new QvMacFilterInputField(
        texts.simple_text_constant_mac_address(), [](const QString &) {},
        [this](const QString &text) { setSearchText(text); });
    search->setObjectName(QStringLiteral("MacSearchTextField"));
    search->setFixedWidth(300);

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(search);
    column->addSpacing(Insets::px(Insets::med()));
    // The changing content has a widget and layout of its own below the search field. render() can
    // therefore clear it on each keystroke while the field keeps its text and focus.
    auto *content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    column->addWidget(content);
    column->addStretch();
    auto *scroll = new QvScrollArea(inner);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame(QvPageContainerOptions{.appBar = appBar, .body = scroll}));

    using Page = DeviceInterfaceOverviewPage;
    // Lines, gateway update and physical devices all feed the drawing: the devices supply the
    // error badges, the update state the tile at the top.
    m_subscriptions.push_back(follow(this, m_holders.interfaces->stream(), &Page::render));
    m_subscriptions.push_back(follow(this, m_holders.gatewayUpdate->stream(), &Page::render));
    m_subscriptions.push_back(follow(this, m_holders.physicalDevices->stream(), &Page::render));
    // A request to show a device can arrive before the lines are loaded or after. Listening to
    // both the lines and the navigation covers either order.
    m_subscriptions.push_back(
        follow(this, m_holders.interfaces->stream(), &Page::showRequestedDevice));
    // Navigation is optional; without it the page works but takes no requests to open a device.
    if (m_holders.navigation) {
        m_subscriptions.push_back(
            follow(this, m_holders.navigation->stream(), &Page::showRequestedDevice));
    }
    // The section titles take their text style from the theme when they are built, so a new theme
    // needs a new drawing.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { render(); });

    core::detach(m_holders.physicalDevices->getDevices(), QStringLiteral("devices overview"));
    // The gateway state and the lines are loaded only if nobody has done so yet, because the
    // holders are shared and may already carry a result. The devices are requested each time the
    // page is built.
    if (m_holders.gatewayUpdate->state().kind == application::GatewayUpdateState::Kind::init) {
        core::detach(m_holders.gatewayUpdate->load(), QStringLiteral("devices overview"));
    }
    if (m_holders.interfaces->state().kind == GetDeviceInterfaceState::Kind::initialLoading) {
        core::detach(m_holders.interfaces->loadDeviceInterfaces(),
                     QStringLiteral("devices overview"));
    }
    // Draws whatever the states hold now, without waiting for one of the loads to report.
    render();
}

void DeviceInterfaceOverviewPage::setSearchText(const QString &text)
{
    // Only the drawn lists are narrowed by the search. The selection is kept by id and is not
    // touched here.
    m_search = text;
    render();
}

void DeviceInterfaceOverviewPage::toggleSelection(const DeviceInterface &line)
{
    // remove() tells whether the id was there, so one call both tests and deselects. The first id
    // inserted brings up the sheet through render(), and removing the last one takes it away.
    if (!m_selected.remove(line.id())) {
        m_selected.insert(line.id());
    }
    render();
}

void DeviceInterfaceOverviewPage::reload()
{
    core::detach(m_holders.physicalDevices->reloadDevices(), QStringLiteral("devices overview"));
    m_holders.interfaces->reloadAllDeviceInterfaces();
    // The selection ends with a reload, and the render() below then drops the sheet.
    m_selected.clear();
    core::detach(m_holders.gatewayUpdate->load(), QStringLiteral("devices overview"));
    render();
}

void DeviceInterfaceOverviewPage::addManually()
{
    // Ends the selection and redraws first, so that the sheet is gone before the dialog opens.
    m_selected.clear();
    render();
    // The dialog's builder captures the shared commands and the texts instead of the page, so it
    // reads no page member when it runs.
    auto commands = m_holders.commands;
    const l10n::AppLocalizations *texts = &m_texts;
    core::detach(
        dropResult(showQvDialog<bool>(
            this,
            [commands, texts] { return new AddDeviceInterfaceManuallyDialog(commands, *texts); })),
        QStringLiteral("add a DALI line by hand"));
}

void DeviceInterfaceOverviewPage::startGatewayUpdate()
{
    // The update is started first and the dialog then follows the same cubit. Neither call is
    // awaited, so this method does not wait for the update to end.
    core::detach(m_holders.gatewayUpdate->startUpdate(), QStringLiteral("coupler firmware update"));
    core::detach(showGatewayUpdate(), QStringLiteral("coupler firmware update dialog"));
}

QCoro::Task<> DeviceInterfaceOverviewPage::showGatewayUpdate()
{
    // The page can be destroyed while the dialog is open. The weak pointer shows that afterwards,
    // and the local shared pointers keep both cubits alive across the wait.
    const QPointer<DeviceInterfaceOverviewPage> self(this);
    const auto update = m_holders.gatewayUpdate;
    const auto interfaces = m_holders.interfaces;
    const l10n::AppLocalizations *texts = &m_texts;
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    auto showing = showQvDialog<bool>(
        this, [update, texts] { return new GatewayUpdateDialog(update, *texts); }, options);
    co_await showing;
    // Once the dialog has closed, lines and update state are read again so that the page shows the
    // gateway as it is after the update. If the page is gone, nothing is reloaded.
    if (self) {
        core::detach(interfaces->loadDeviceInterfaces(), QStringLiteral("after the update"));
        core::detach(update->load(), QStringLiteral("after the update"));
    }
}

// Brings the sheet in line with the selection: none selected removes it, a first selection builds
// it, and further ones leave it as it is. render() ends with this call, so changing m_selected and
// rendering is enough.
void DeviceInterfaceOverviewPage::followSelection()
{
    if (m_selected.isEmpty()) {
        // Deleting the sheet from inside its own button's click is not safe.
        if (m_sheet) {
            m_sheet->hide();
            m_sheet->deleteLater();
            // Cleared at once, as the old sheet lives on until the event loop deletes it; a new
            // selection can then build its own.
            m_sheet = nullptr;
        }
        return;
    }
    // The open sheet can stay as more lines are selected, because its button reads the selection
    // only when pressed.
    if (m_sheet) {
        return;
    }
    const QPointer<DeviceInterfaceOverviewPage> self(this);
    // The tap is given at construction: a button without one is disabled.
    auto *remove =
        new QvTextIconButton(m_texts.simple_text_constant_delete(), AppIcons::deleteBin, [self] {
            if (self) {
                core::detach(askToDelete(self), QStringLiteral("delete DALI lines"));
            }
        });
    remove->setObjectName(QStringLiteral("QvDialogConfirm"));
    if (QvAppIcon *icon = remove->iconView()) {
        icon->setObjectName(QStringLiteral("DeleteButtonIcon"));
    }
    // Closing the sheet ends the selection.
    m_sheet = new QvBottomSheetForMenu(m_texts, {remove}, QvResponsive::windowSize(this), [self] {
        if (self) {
            self->m_selected.clear();
            self->render();
        }
    });
    m_sheet->setObjectName(QStringLiteral("DeviceInterfaceManagementBottomSheet"));
    // Goes into the page's outer layout, below the frame, and not into m_content, which each
    // render() clears.
    layout()->addWidget(m_sheet);
}

// The page must be alive on entry, since it is read before the first wait; the delete button
// checks that. It is passed as a weak pointer because it may be gone by the time the dialog is
// answered.
QCoro::Task<> DeviceInterfaceOverviewPage::askToDelete(QPointer<DeviceInterfaceOverviewPage> page)
{
    std::vector<DeviceInterface> lines;
    // The ids are matched against the current list of lines in use, so a selected id that has left
    // the list is skipped.
    for (const auto &entry : page->m_holders.interfaces->state().usedInterfaceStates) {
        if (page->m_selected.contains(entry.deviceInterface.id())) {
            lines.push_back(entry.deviceInterface);
        }
    }
    auto asking = showDeleteDeviceInterfaceDialog(page.data(), &page->m_texts,
                                                  page->m_holders.commands, lines);
    const bool deleted = co_await asking;
    // A cancelled dialog keeps the selection and the sheet, so the user can go on from there.
    if (deleted && page) {
        page->m_selected.clear();
        page->render();
    }
}

// Opens the details of a device that another part of the app asked for. It runs on each change of
// the lines or the navigation and does nothing unless a fitting request is waiting.
void DeviceInterfaceOverviewPage::showRequestedDevice()
{
    // Returning here leaves the request in the navigation cubit, so it is picked up by a later
    // change, once the lines are loaded.
    if (!m_holders.navigation || !m_holders.interfaces->state().isLoaded() || !m_openDetails) {
        return;
    }
    const application::MenubarNavigationState &request = m_holders.navigation->state();
    // The type check has to come before the cast below, which reads the stored data as a device
    // without checking it.
    if (request.kind != application::MenubarNavigationState::Kind::didNavigate
        || request.pageId != application::MenubarPageId::devices
        || request.data.metaType() != QMetaType::fromType<domain::AnyPhysicalDevice>()) {
        return;
    }
    // A copy, because the request it comes from is cleared before the details open.
    const domain::AnyPhysicalDevice device =
        *static_cast<const domain::AnyPhysicalDevice *>(request.data.constData());
    // Stays empty if the device's line is not among those in use; the details are then opened with
    // the device alone.
    std::optional<DeviceInterface> line;
    for (const auto &entry : m_holders.interfaces->state().usedInterfaceStates) {
        if (entry.deviceInterface.id() == device->deviceInterfaceId()) {
            line = entry.deviceInterface;
        }
    }
    // Cleared before opening, so that the next change of state does not open the same device
    // again.
    m_holders.navigation->clearData();
    m_openDetails(line, device);
}

void DeviceInterfaceOverviewPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_selected.clear();
    // Only the sheet has to go while the page is hidden, so followSelection() is called directly
    // and the content is not rebuilt.
    followSelection();
}

void DeviceInterfaceOverviewPage::render()
{
    // The grids are put back below, not built again.
    for (QvGridView *view : {m_usedGrid.data(), m_availableGrid.data()}) {
        // Taking the views out of the layout first keeps them from being cleared with the rest.
        // They are null before their first use and after dropGrid().
        if (view != nullptr) {
            m_content->removeWidget(view);
        }
    }
    clearLayout(m_content);
    const GetDeviceInterfaceState &state = m_holders.interfaces->state();
    // A failed read shows the entries of the last successful one (also
    // after "Update" had put the placeholder up), so that the page does not
    // look as if it were still loading; "Update" stays for a retry.
    switch (state.kind) {
    case GetDeviceInterfaceState::Kind::loaded:
        m_loading = false;
        m_hasLoaded = true;
        m_lastUsed = state.usedInterfaceStates;
        m_lastAvailable = state.availableInterfaceStates;
        break;
    case GetDeviceInterfaceState::Kind::initialLoading:
    case GetDeviceInterfaceState::Kind::reloading: m_loading = true; break;
    // Example: three lines were loaded, "Update" shows the placeholder, and the read fails; the
    // three lines come back. If no read has succeeded yet, the placeholder stays.
    case GetDeviceInterfaceState::Kind::failure: m_loading = !m_hasLoaded; break;
    }
    const bool loading = m_loading;
    // Disabled during a running load, so the button cannot start a second one on top of it.
    m_update->setEnabled(state.kind == GetDeviceInterfaceState::Kind::loaded
                         || state.kind == GetDeviceInterfaceState::Kind::failure);
    std::vector<DeviceInterfaceState> used;
    std::vector<DeviceInterfaceState> available;
    // Counts, grids and the two "all" buttons work on the filtered lists. With five lines in use
    // and two matching the search, the title says 2 and "Search all" covers those two.
    if (!loading) {
        used = application::DeviceInterfaceFilter::filterDeviceInterfaceStatesByMac(m_lastUsed,
                                                                                    m_search)
                   .toVector();
        available = application::DeviceInterfaceFilter::filterDeviceInterfaceStatesByMac(
                        m_lastAvailable, m_search)
                        .toVector();
    } else {
        used = {loadingPlaceholder(m_texts)};
        available = {loadingPlaceholder(m_texts)};
    }

    const auto &update = m_holders.gatewayUpdate->state();
    if (update.isLoaded()
        && update.updateState == application::GatewayFirmwareUpdateState::updateAvailable) {
        auto *start = new QvOutlineButton(m_texts.simple_text_constant_update(),
                                          [this] { startGatewayUpdate(); });
        start->setObjectName(QStringLiteral("GatewayUpdateButton"));
        start->setEnabled(update.canStartUpdate);
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.device_management_gateway_update_available_title(),
            .text = m_texts.device_management_gateway_update_available_text(),
            .action = start,
        });
        tile->setObjectName(QStringLiteral("GatewayUpdateAvailableTile"));
        m_content->addWidget(tile);
        m_content->addSpacing(Insets::px(Insets::xl()));
    }

    // In use: "Search all DALI lines" at the right, then the count over the
    // grid, which the count's arrow folds away and back.
    const bool allScanning = std::all_of(used.begin(), used.end(), [](const auto &entry) {
        return entry.deviceInterface.scanInformation().active;
    });
    // The list is captured by value, so a click works on the lines as they were drawn, not on a
    // local that is gone by then.
    auto *searchAll = new QvTonalButton(m_texts.device_management_button_scan_all(), [this, used] {
        std::vector<DeviceInterface> lines;
        for (const auto &entry : used) {
            lines.push_back(entry.deviceInterface);
        }
        core::detach(m_holders.commands->startAllScans(lines, domain::InterfaceScanType::partial),
                     QStringLiteral("searching all DALI lines"));
    });
    searchAll->setObjectName(QStringLiteral("SearchAllDaliLines"));
    searchAll->setLoading(loading || used.empty() || allScanning);
    m_content->addWidget(searchAll, 0, Qt::AlignRight);
    m_content->addSpacing(Insets::px(Insets::xs()));
    auto *usedRow = new QHBoxLayout;
    auto *usedTitle = new QvLabel(counted(m_texts.simple_text_constant_in_use(), used.size()),
                                  qvTheme().texts.sectionHeader);
    usedTitle->setObjectName(QStringLiteral("DeviceInterfacesInUseTitle"));
    usedRow->addWidget(usedTitle);
    usedRow->addStretch();
    auto *fold =
        new QvIconButton(m_usedExpanded ? AppIcons::arrowUp2 : AppIcons::arrowDown2, [this] {
            // The folded state lives in the page, so it survives the rebuilding of the content.
            m_usedExpanded = !m_usedExpanded;
            render();
        });
    fold->setObjectName(QStringLiteral("DeviceInterfacesInUseToggle"));
    usedRow->addWidget(fold);
    m_content->addLayout(usedRow);
    m_content->addSpacing(Insets::px(Insets::med()));
    QWidget *usedGrid = grid(used, true);
    usedGrid->setVisible(m_usedExpanded);
    m_content->addWidget(usedGrid);
    m_content->addSpacing(Insets::px(Insets::xxl()));

    // Available: the count, "Add all" and the grid.
    const bool anyAddable = std::any_of(available.begin(), available.end(),
                                        [](const auto &entry) { return !entry.isUpdating; });
    auto *addAll =
        new QvTonalButton(m_texts.device_interface_management_add_all(), [this, available] {
            std::vector<DeviceInterface> lines;
            for (const auto &entry : available) {
                lines.push_back(entry.deviceInterface);
            }
            core::detach(m_holders.commands->markAsInUse(lines, true),
                         QStringLiteral("taking DALI lines into use"));
        });
    addAll->setObjectName(QStringLiteral("AddAllDeviceInterfaces"));
    addAll->setLoading(loading);
    addAll->setEnabled(anyAddable);
    auto *availableRow = new QHBoxLayout;
    auto *availableTitle =
        new QvLabel(counted(m_texts.simple_text_constant_available(), available.size()),
                    qvTheme().texts.sectionHeader);
    availableTitle->setObjectName(QStringLiteral("DeviceInterfacesAvailableTitle"));
    availableRow->addWidget(availableTitle);
    availableRow->addStretch();
    availableRow->addWidget(addAll);
    m_content->addLayout(availableRow);
    m_content->addSpacing(Insets::px(Insets::xl()));
    // An empty available list gets no info tile, only its title with a count of 0. As grid() is
    // not called then, the old view is dropped here.
    if (!available.empty()) {
        m_content->addWidget(grid(available, false));
    } else {
        dropGrid(m_availableGrid);
    }
    followSelection();
}

// Returns the widget for one group: an info tile if it is empty, otherwise its grid view, built at
// first use and refilled on later calls. The caller puts it into the layout again after each
// clearing.
QWidget *DeviceInterfaceOverviewPage::grid(const std::vector<DeviceInterfaceState> &entries,
                                           bool inUse)
{
    if (entries.empty()) {
        dropGrid(inUse ? m_usedGrid : m_availableGrid);
        auto *none = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.device_interface_management_info_add_interfaces_title(),
            .text = m_texts.device_interface_management_info_add_interfaces_text(),
            .icon = AppIcons::members,
        });
        none->setObjectName(QStringLiteral("AddInterfacesInfoTile"));
        return none;
    }
    // The lines with a failing device, found in one pass over the devices.
    core::OrderedSet<QString> failingLines;
    const auto &devices = m_holders.physicalDevices->state();
    if (devices.isLoaded()) {
        for (const auto &device : devices.devices()) {
            if (device->status() != domain::DeviceStatus::ok) {
                failingLines.insert(device->deviceInterfaceId());
            }
        }
    }
    std::vector<ShownLine> shown;
    shown.reserve(entries.size());
    for (const DeviceInterfaceState &entry : entries) {
        const QString id = entry.deviceInterface.id();
        // Carries the page state that a tile draws, so lineTile() need not look at the selection
        // itself. The last flag is the same for each entry and hides the search button while lines
        // are being selected.
        shown.push_back(ShownLine{.entry = entry,
                                  .selected = m_selected.contains(id),
                                  .failing = failingLines.contains(id),
                                  .selecting = !m_selected.isEmpty()});
    }
    // A reference to the member, so that a newly built view is remembered for the next drawing.
    QPointer<QvGridView> &view = inUse ? m_usedGrid : m_availableGrid;
    if (!view) {
        view = new QvGridView(
            inUse ? 200 : 130 * Insets::scale(),
            QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_, .lazy = true});
        view->setObjectName(inUse ? QStringLiteral("DeviceInterfacesInUseGrid")
                                  : QStringLiteral("DeviceInterfacesAvailableGrid"));
    }
    (inUse ? m_usedItems : m_availableItems).show(*view, std::move(shown));
    return view;
}

// Builds one tile. Its callbacks hold a weak pointer to the page and their own copy of the line,
// since they run long after this call and the entry may have been replaced.
QWidget *DeviceInterfaceOverviewPage::lineTile(const ShownLine &shown, bool inUse)
{
    const QPointer<DeviceInterfaceOverviewPage> self(this);
    const DeviceInterfaceState &entry = shown.entry;
    const DeviceInterface line = entry.deviceInterface;
    const bool connected =
        line.connectionState() == domain::DeviceInterfaceConnectionState::connected;
    QvDeviceInterfaceTile::Options options{
        .isSelected = shown.selected,
        .isLoading = entry.isUpdating,
        .totalLightCount = entry.totalLightCount,
        .totalSensorCount = entry.totalSensorCount,
        .totalSwitchCount = entry.totalSwitchCount,
        .assignedLightCount = entry.assignedLightCount,
        .assignedSensorCount = entry.assignedSensorCount,
        .assignedSwitchCount = entry.assignedSwitchCount,
        .showErrorBadge = shown.failing,
    };
    if (inUse) {
        options.onTap = [self, line, connected] {
            if (!self) {
                return;
            }
            // Read at the time of the tap: during a selection a tap adds or removes the line,
            // otherwise it opens the details, and that only for a connected line.
            if (!self->m_selected.isEmpty()) {
                self->toggleSelection(line);
            } else if (connected && self->m_openDetails) {
                self->m_openDetails(line, std::nullopt);
            }
        };
        // Starts a selection, and works for unconnected lines too, so that these can be deleted.
        options.onLongPressed = [self, line] {
            if (self) {
                self->toggleSelection(line);
            }
        };
        // The search callback is set only for a connected line that is not being searched, and not
        // during a selection.
        if (!line.scanInformation().active && connected && !shown.selecting) {
            options.onScanButtonPressed = [self, line] {
                if (!self) {
                    return;
                }
                core::detach(
                    self->m_holders.commands->startScan(line, domain::InterfaceScanType::partial),
                    QStringLiteral("DALI search"));
                // Asks for the progress of this line right after the start, so that the search can
                // be followed in the list.
                core::detach(self->m_holders.interfaces->checkScanProgresses({line}),
                             QStringLiteral("following the DALI search"));
            };
        }
    } else {
        // An available line has a single action: a tap takes it into use. It can be neither
        // selected nor searched from here.
        options.onTap = [self, line] {
            if (self) {
                core::detach(self->m_holders.commands->markAsInUse({line}, true),
                             QStringLiteral("taking a DALI line into use"));
            }
        };
    }
    auto *tile = new QvDeviceInterfaceTile(line, options, m_texts);
    tile->setObjectName(QStringLiteral("QvDeviceInterfaceTile_") + line.id());
    return tile;
}

} // namespace orbilume::presentation
