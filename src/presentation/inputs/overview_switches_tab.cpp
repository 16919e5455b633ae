/*
 * Shows the pushbutton couplers as a grid of tiles and marks a tile while one of its buttons is
 * pressed. Changes of devices, filter or selection go through rebuild(), which refreshes the
 * couplers, then the switches and press marks, then the widgets; button events take the shorter
 * way through applyEvent() and renderMarks(). Live presses need a pass that reads the devices and
 * subscribes the switches: gaining focus runs one, losing focus withdraws the listener.
 * m_knownSubscribedIds and m_requestedIds keep passes and reads from setting each other off.
 */
#include "overview_switches_tab.h"

#include "assign_switch_dialog.h"
#include "inputs_presentation.h"
#include "switch_tile.h"

#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GetPhysicalDevicesState;
using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;
using domain::BasicSwitch;

namespace {

/// The coupler the loading tile stands for: the first product of the
/// catalogue, so that its photo shows.
domain::PhysicalDevice loadingPlaceholder(const l10n::AppLocalizations &texts)
{
    // render() takes the name text of this device, switchTile() its image.
    return domain::PhysicalDevice(domain::PhysicalDevice::Fields{
        .id = QString(),
        .storedName =
            domain::PhysicalDevice::namePrefix() + texts.simple_text_constant_loading().trimmed(),
        .type = domain::DeviceType::basicSwitch,
        .gtin = QStringLiteral("0x03a525f09035"),
        .location = domain::DeviceLocation::unknown,
        .status = domain::DeviceStatus::ok,
    });
}

} // namespace

OverviewSwitchesTab::OverviewSwitchesTab(SwitchesTabSources sources,
                                         const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_slot(makeSlot())
    , m_gridItems([this](const ShownSwitch &shown, int index) { return switchTile(shown, index); })
{
    setObjectName(QStringLiteral("InputOverviewPageSwitchesSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot);

    QPointer<OverviewSwitchesTab> self(this);
    m_physicalStates =
        follow(this, m_sources.physicalDevices->stream(), &OverviewSwitchesTab::rebuild);
    m_logicalStates =
        follow(this, m_sources.logicalDevices->stream(), &OverviewSwitchesTab::rebuild);
    // Events do not go through rebuild(), so a press changes the marks without a new list of items
    // for the grid.
    m_eventStates = follow(this, m_sources.events->stream(), &OverviewSwitchesTab::followEvents);
    m_selectionStates =
        follow(this, m_sources.selectedInputs->stream(), &OverviewSwitchesTab::rebuild);
    // The filter is optional; without one shownCouplers() lets all couplers through.
    if (m_sources.structureFilter) {
        m_filterStates =
            follow(this, m_sources.structureFilter->stream(), &OverviewSwitchesTab::rebuild);
    }
    // While m_focus is null, requestSubscriptionPass() turns requests down.
    m_focus = new FocusDetector(
        this,
        [self] {
            if (self) {
                core::detach(self->focusGained(), QStringLiteral("Pushbuttons tab focus"));
            }
        },
        [self] {
            if (self) {
                self->focusLost();
            }
        });
    rebuild();
}

// Covers a tab that is destroyed while it still has focus, before focusLost() could withdraw the
// listener.
OverviewSwitchesTab::~OverviewSwitchesTab()
{
    if (!m_sources.events->isClosed()) {
        core::detach(m_sources.events->removeListener(this),
                     QStringLiteral("Pushbuttons tab listener"));
    }
}

// The initial state does not count as loading, so before the first request a tab without couplers
// shows the empty section.
bool OverviewSwitchesTab::isLoading() const
{
    return m_sources.physicalDevices->state().kind == GetPhysicalDevicesState::Kind::loading;
}

// The order matters: applyLogicalDevices() picks the switches to subscribe from m_couplers, and
// render() shows the result of both. Two requests do not make two passes: if the couplers own a, b
// and c, the first call enters all three in m_requestedIds, and the second, for the switches a and
// b, finds nothing fresh.
void OverviewSwitchesTab::rebuild()
{
    applyPhysicalDevices();
    applyLogicalDevices(m_sources.logicalDevices->state(), true);
    render();
}

void OverviewSwitchesTab::applyPhysicalDevices()
{
    const GetPhysicalDevicesState &state = m_sources.physicalDevices->state();
    if (state.kind == GetPhysicalDevicesState::Kind::loaded) {
        // This is the unfiltered list, so couplers that the structure filter hides are subscribed
        // too and have their marks when the filter lets them through. In a state other than loaded
        // the former list stays.
        m_couplers = state.switches;
        core::OrderedSet<QString> ids;
        for (const AnyPhysicalDevice &coupler : m_couplers) {
            ids.insertAll(coupler->logicalDeviceIds());
        }
        requestSubscriptionPass(ids);
    }
}

// `subscribeNew` is false when subscriptionPass() calls, since it subscribes by itself right
// afterwards.
void OverviewSwitchesTab::applyLogicalDevices(const application::GetLogicalDevicesState &state,
                                              bool subscribeNew)
{
    if (state.kind != application::DeviceListKind::loaded) {
        return;
    }
    m_activeIds.clear();
    m_switches.clear();
    for (const AnyLogicalDevice &device : state.devices) {
        if (const auto *pushbutton = device.as<BasicSwitch>()) {
            m_switches.set(pushbutton->id(), *pushbutton);
            if (pushbutton->isCurrentlyPressed()) {
                m_activeIds.insert(pushbutton->id());
            }
        }
    }
    // A read may predate the events heard since (a button let go after it
    // was read while held): those events stand.
    for (const auto &[id, pressed] : m_heardStates) {
        // If the read says that a is pressed but its release was heard, the entry (a, false) takes
        // the mark away again.
        if (pressed) {
            m_activeIds.insert(id);
        } else {
            m_activeIds.remove(id);
        }
    }
    if (!subscribeNew) {
        return;
    }
    // Only the switches of the couplers are ever subscribed: another switch
    // (the gateway's own button, say) must not call for pass after pass.
    core::OrderedSet<QString> ids;
    for (const AnyPhysicalDevice &coupler : m_couplers) {
        for (const QString &id : coupler->logicalDeviceIds()) {
            if (m_switches.contains(id)) {
                ids.insert(id);
            }
        }
    }
    requestSubscriptionPass(ids);
}

void OverviewSwitchesTab::followEvents()
{
    applyEvent();
    renderMarks();
}

void OverviewSwitchesTab::applyEvent()
{
    const application::EventManagementState &state = m_sources.events->state();
    if (const auto *updated = std::get_if<application::EventManagementObservableUpdated>(&state)) {
        if (const auto *pressed = updated->event.as<domain::SwitchStateUpdated>()) {
            const bool active = domain::isPressed(pressed->buttonState());
            // Kept apart from m_activeIds, which the next read clears and fills anew.
            m_heardStates.set(pressed->id(), active);
            if (active) {
                m_activeIds.insert(pressed->id());
            } else {
                m_activeIds.remove(pressed->id());
            }
        }
    } else if (std::holds_alternative<application::EventManagementObservablesUnsubscribed>(state)) {
        // No more events: a release now goes unheard, the next read decides,
        // and what is subscribed again is new.
        m_heardStates.clear();
        m_knownSubscribedIds.clear();
    } else if (std::holds_alternative<application::EventManagementObservablesSubscribed>(state)) {
        // Growth of the set calls for a read, repetition does not: with {a} known and {a, b}
        // reported, b leads to one read, and the same report again to none.
        const core::OrderedSet<QString> subscribed = m_sources.events->subscribedIds();
        bool fresh = false;
        for (const QString &id : subscribed) {
            fresh = fresh || !m_knownSubscribedIds.contains(id);
        }
        if (fresh) {
            m_knownSubscribedIds.insertAll(subscribed);
            // The current button states of the newly subscribed switches.
            core::detach(m_sources.logicalDevices->getDevices(),
                         QStringLiteral("Pushbutton states"));
        }
    }
}

// The filter is applied here and not to m_couplers, so that render() can tell a site without
// couplers from a filter that lets none through.
std::vector<AnyPhysicalDevice> OverviewSwitchesTab::shownCouplers() const
{
    const core::OrderedSet<AnyPhysicalDevice> filtered =
        m_sources.structureFilter ? m_sources.structureFilter->filterPhysicalDevices(m_couplers)
                                  : m_couplers;
    return filtered.toVector();
}

// Changes existing tiles in place. The pressed mark is no part of the ShownSwitch items, so a tile
// that the grid keeps gets it from here. One button is enough: a coupler with a released and b
// pressed is active.
void OverviewSwitchesTab::renderMarks()
{
    for (const auto &[coupler, tile] : m_tiles) {
        if (!tile) {
            continue;
        }
        bool active = false;
        for (const QString &id : coupler->logicalDeviceIds()) {
            active = active || m_activeIds.contains(id);
        }
        tile->setActive(active);
    }
}

// Serves both empty cases: alone when there are no couplers, and below the assign button when the
// filter hides them all.
QWidget *OverviewSwitchesTab::emptySection()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, int(12 * Insets::scale()), 0, int(32 * Insets::scale()));
    QPointer<OverviewSwitchesTab> self(this);
    auto *action = new QvOutlineButton(m_texts.input_overview_page_no_inputs_button(), [self] {
        if (self && self->m_sources.openDeviceOverview) {
            self->m_sources.openDeviceOverview();
        }
    });
    action->setObjectName(QStringLiteral("SwitchesDeviceOverviewButton"));
    auto *tile = new QvInfoTile(QvInfoTileOptions{
        .title = m_texts.input_overview_page_no_switches_title(),
        .text = m_texts.input_overview_page_no_switches_text(),
        .icon = AppIcons::button,
        .action = action,
    });
    tile->setObjectName(QStringLiteral("NoSwitchesInfoTile"));
    column->addWidget(tile);
    column->addStretch();
    return box;
}

// Picks one of three contents and builds the frame anew only when the kind changes. No couplers
// give none; four couplers of which the filter passes zero give noCouplerShown; loading gives
// couplers in either case, with one loading tile.
void OverviewSwitchesTab::render()
{
    const bool loading = isLoading();
    const std::vector<AnyPhysicalDevice> couplers = shownCouplers();
    Content content = Content::couplers;
    if (m_couplers.isEmpty() && !loading) {
        content = Content::none;
    } else if (couplers.empty() && !loading) {
        content = Content::noCouplerShown;
    }
    if (content != m_content) {
        m_content = content;
        m_tiles.clear();
        // The old content goes later: its grid must not be filled meanwhile.
        m_grid = nullptr;
        setSlot(m_slot, buildContent(content));
    }
    if (!m_grid) {
        return;
    }
    std::vector<ShownSwitch> shown;
    if (loading) {
        shown.push_back(ShownSwitch{.coupler = std::nullopt,
                                    .description = m_texts.simple_text_constant_loading(),
                                    .name = loadingPlaceholder(m_texts).name().text()});
    } else {
        shown.reserve(couplers.size());
        for (const AnyPhysicalDevice &coupler : couplers) {
            shown.push_back(ShownSwitch{
                .coupler = coupler,
                .description =
                    InputProductDescription::getProductDescriptionForUI(m_texts, &*coupler, true),
                .name = coupler->name().text(),
                .selected = m_sources.selectedInputs->isSelected(coupler->id()),
            });
        }
    }
    m_gridItems.show(*m_grid, std::move(shown));
    // Tiles that were deleted leave null pointers; without this sweep the list would grow as tiles
    // are replaced.
    std::erase_if(m_tiles, [](const auto &entry) { return entry.second.isNull(); });
    // The tiles kept show the button states just read.
    renderMarks();
}

// A tile with a coupler joins m_tiles, which is how renderMarks() finds it later; the loading tile
// has no buttons to mark and stays out.
QWidget *OverviewSwitchesTab::switchTile(const ShownSwitch &shown, int index)
{
    const InputsPresentation presentation(m_texts, m_sources.gatewayVariant);
    SwitchTile *tile = nullptr;
    if (!shown.coupler) {
        const domain::PhysicalDevice placeholder = loadingPlaceholder(m_texts);
        tile = new SwitchTile(
            SwitchTile::Content{
                .image = presentation.overviewPageImageForDevice(placeholder),
                .description = shown.description,
                .name = shown.name,
                .isLoading = true,
            },
            {});
    } else {
        const AnyPhysicalDevice coupler = *shown.coupler;
        // Taken from m_activeIds when the tile is built, so it starts with the current mark and
        // needs no renderMarks() first.
        bool active = false;
        for (const QString &id : coupler->logicalDeviceIds()) {
            active = active || m_activeIds.contains(id);
        }
        QPointer<OverviewSwitchesTab> self(this);
        tile = new SwitchTile(
            SwitchTile::Content{
                .image = presentation.overviewPageImageForDevice(*coupler),
                .description = shown.description,
                .name = shown.name,
                .isSelected = shown.selected,
                .isActive = active,
            },
            [self, coupler] {
                if (self && self->m_sources.openDetails) {
                    // Opens the coupler as a whole; assignAndOpen() names a switch as well.
                    self->m_sources.openDetails(coupler, std::nullopt);
                }
            });
        m_tiles.emplace_back(coupler, tile);
    }
    tile->setObjectName(QStringLiteral("SwitchTile_%1").arg(index));
    return tile;
}

// Sets m_grid as a side effect, and only for the couplers content. render() has to null it
// beforehand, or an empty content would leave it pointing to the old grid.
QWidget *OverviewSwitchesTab::buildContent(Content kind)
{
    if (kind == Content::none) {
        return emptySection();
    }
    QWidget *body = nullptr;
    if (kind == Content::noCouplerShown) {
        body = emptySection();
    } else {
        m_grid = new QvGridView(
            QvResponsive::sceneTileHeight(),
            QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_, .lazy = true});
        m_grid->setObjectName(QStringLiteral("InputOverviewSwitchesGrid"));
        body = new QvScrollArea(m_grid);
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, int(12 * Insets::scale()), 0, 0);
    column->setSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    QPointer<OverviewSwitchesTab> self(this);
    auto *assign = new QvTonalButton(m_texts.input_overview_page_assign_button_title(), [self] {
        if (self) {
            self->assign();
        }
    });
    assign->setObjectName(QStringLiteral("SectionWidgetButton"));
    buttons->addWidget(assign);
    column->addLayout(buttons);
    column->addSpacing(int(8 * Insets::scale()));
    column->addWidget(body, 1);
    return content;
}

// Starts one pass if at least one id is neither subscribed nor requested: with {a, b} requested, a
// call for {b, c} starts it because of c. The pass then covers the switches of all couplers, not
// just `ids`.
void OverviewSwitchesTab::requestSubscriptionPass(const core::OrderedSet<QString> &ids)
{
    // Behind another tab the switches are neither subscribed nor read: on a
    // site of many couplers that is a request per switch for nothing. The
    // tab's pass runs when it comes to the front.
    if (m_focus == nullptr || !m_focus->hasFocus()) {
        return;
    }
    // A pass already asked for the same ids is not asked again, so that a
    // subscription that fails (no event socket) does not read the devices
    // over and over.
    bool fresh = false;
    for (const QString &id : ids) {
        fresh = fresh || (!m_knownSubscribedIds.contains(id) && !m_requestedIds.contains(id));
    }
    if (!fresh) {
        return;
    }
    // Entered before the pass starts, because the coroutine runs at once up to its first real
    // wait, and a state published by its read can come back here through rebuild().
    m_requestedIds.insertAll(ids);
    core::detach(subscriptionPass(), QStringLiteral("Pushbutton subscriptions"));
}

QCoro::Task<> OverviewSwitchesTab::subscriptionPass()
{
    QPointer<OverviewSwitchesTab> self(this);
    // This copy keeps the holder alive during the read, even if the tab goes.
    auto logical = m_sources.logicalDevices;
    auto reading = logical->getDevices();
    co_await reading;
    if (!self) {
        co_return;
    }
    // The states just read are the newest: a press whose release was missed
    // while nothing was subscribed does not mark its button again.
    m_heardStates.clear();
    applyLogicalDevices(m_sources.logicalDevices->state(), false);
    domain::ObservableObjects observed;
    for (const AnyPhysicalDevice &coupler : m_couplers) {
        for (const QString &id : coupler->logicalDeviceIds()) {
            // An id that belongs to no known pushbutton yields no value and is passed over.
            if (const std::optional<BasicSwitch> pushbutton = m_switches.value(id)) {
                observed.insert(domain::AnyObservableObject(*pushbutton));
            }
        }
    }
    // The listener is registered before the subscription starts. The subscription is not waited
    // for, so the pass can end first; the outcome arrives as an event state that applyEvent()
    // handles.
    m_sources.events->addListener(this);
    core::detach(m_sources.events->subscribe(std::move(observed)),
                 QStringLiteral("Subscribing pushbuttons"));
}

// With no couplers and no load under way there is nothing to subscribe; couplers that arrive later
// ask for their pass through applyPhysicalDevices().
QCoro::Task<> OverviewSwitchesTab::focusGained()
{
    if (m_couplers.isEmpty() && !isLoading()) {
        co_return;
    }
    QPointer<OverviewSwitchesTab> self(this);
    auto passing = subscriptionPass();
    co_await passing;
    if (self) {
        // Replaces the set, so ids no longer subscribed count as new again. Switches whose
        // subscription is still under way are not in it yet; the report about them then counts as
        // fresh and brings a read of their button states.
        m_knownSubscribedIds = m_sources.events->subscribedIds();
    }
}

// Emptying m_requestedIds allows a subscription that failed to be asked for again on the next
// visit.
void OverviewSwitchesTab::focusLost()
{
    m_requestedIds.clear();
    m_sources.selectedInputs->clearSelection();
    m_sources.selectedGroups->clearSelection();
    if (!m_sources.events->isClosed()) {
        core::detach(m_sources.events->removeListener(this),
                     QStringLiteral("Pushbuttons tab listener"));
    }
}

void OverviewSwitchesTab::assign()
{
    core::detach(assignAndOpen(), QStringLiteral("Assign pushbutton"));
}

// Both waits can outlast the tab, so the holders and callbacks are copied first and `self` is
// tested after each wait. Nothing opens if no switch was chosen, the tab is gone or no device is
// found for the switch.
QCoro::Task<> OverviewSwitchesTab::assignAndOpen()
{
    const QPointer<OverviewSwitchesTab> self(this);
    const SwitchesTabSources sources = m_sources;
    auto showing = AssignSwitchDialog::show(this, sources.events, sources.logicalDevices, m_texts);
    const std::optional<BasicSwitch> chosen = co_await showing;
    if (!self || !chosen) {
        co_return;
    }
    // Looked up aside: the device lists of the shared holder, which other
    // pages show, stay as they are.
    auto finding = sources.physicalDevices->getPhysicalDeviceByLogicalDeviceId(chosen->id());
    const std::optional<AnyPhysicalDevice> device = co_await finding;
    if (self && device && sources.openDetails) {
        sources.openDetails(*device, *chosen);
    }
}

} // namespace orbilume::presentation
