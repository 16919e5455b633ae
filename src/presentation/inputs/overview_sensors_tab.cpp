/*
 * Builds a page of sensor tiles from shared state holders: the filtered physical devices give the
 * tiles, the logical devices behind them the motion and group marks. A change in a holder arrives
 * through a stream followed in the constructor and ends in render(), which hands the items to the
 * grid. Live motion needs a pass that reads the logical devices, picks the motion sensors,
 * registers a listener and subscribes. Showing the tab starts such a pass, hiding it withdraws the
 * listener. Waiting work runs in detached coroutines, which may outlive the tab.
 */
#include "overview_sensors_tab.h"

#include "sensor_tile.h"

#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::AnyLogicalDevice;
using domain::AnyPhysicalDevice;

// The tab starts in disabled mode, so nothing done here subscribes motion sensors; showEvent()
// does that. `texts` is kept by reference and must outlive the tab.
OverviewSensorsTab::OverviewSensorsTab(SensorsTabSources sources,
                                       const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_gridItems([this](const ShownSensor &shown, int index) { return sensorTile(shown, index); })
{
    setObjectName(QStringLiteral("InputOverviewPageSensorSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_contentSlot = makeSlot();
    layout->addWidget(m_contentSlot);

    m_subscriptions.push_back(follow(this, m_sources.physicalDevices->stream(),
                                     &OverviewSensorsTab::followPhysicalDevices));
    // The filter shares a handler with the devices because m_sensors is computed from both.
    m_subscriptions.push_back(
        follow(this, m_sources.filter->stream(), &OverviewSensorsTab::followPhysicalDevices));
    m_subscriptions.push_back(follow(this, m_sources.logicalDevices->stream(),
                                     &OverviewSensorsTab::followLogicalDevices));
    m_subscriptions.push_back(
        follow(this, m_sources.events->stream(), &OverviewSensorsTab::followEvents));
    m_subscriptions.push_back(
        follow(this, m_sources.selection->stream(), &OverviewSensorsTab::render));
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { render(); });
    // A holder that is already loading or loaded is taken as it stands, which spares a second
    // request when it is shared.
    if (m_sources.physicalDevices->state().kind
        == application::GetPhysicalDevicesState::Kind::initial) {
        core::detach(m_sources.physicalDevices->getDevices(),
                     QStringLiteral("sensors tab: the devices"));
    }
    // The holders may have been loaded before this tab was built, so their present state is
    // applied by hand instead of waiting for the next change.
    updatePhysicalDevices();
    updateLogicalDevices(false);
    render();
}

void OverviewSensorsTab::followPhysicalDevices()
{
    updatePhysicalDevices();
    render();
}

void OverviewSensorsTab::followLogicalDevices()
{
    updateLogicalDevices(true);
    render();
}

void OverviewSensorsTab::followEvents(const application::EventManagementState &state)
{
    if (const auto *updated = std::get_if<application::EventManagementObservableUpdated>(&state)) {
        onEvent(*updated->event);
    } else if (std::holds_alternative<application::EventManagementObservablesSubscribed>(state)) {
        onSubscribed();
    }
    render();
}

// While the devices are not loaded the former m_sensors stays, so a reload does not empty the
// list.
void OverviewSensorsTab::updatePhysicalDevices()
{
    const auto &state = m_sources.physicalDevices->state();
    if (!state.isLoaded()) {
        return;
    }
    m_sensors = m_sources.filter->filterPhysicalDevices(state.sensors);
    // One id outside m_knownSubscribedIds is enough to ask for a pass, and the search stops there,
    // since the pass goes over the whole of m_sensors.
    for (const AnyPhysicalDevice &sensor : m_sensors) {
        for (const QString &id : sensor->logicalDeviceIds()) {
            if (!m_knownSubscribedIds.contains(id)) {
                startSubscription();
                return;
            }
        }
    }
}

// `resubscribe` is false for the callers that must not start a pass: the constructor, and
// subscribeToEvents(), which is itself the pass and subscribes right afterwards.
void OverviewSensorsTab::updateLogicalDevices(bool resubscribe)
{
    const auto &state = m_sources.logicalDevices->state();
    if (state.kind != application::DeviceListKind::loaded) {
        return;
    }
    // Every read sets the motion marks to what the gateway reports now.
    m_activeMotionIds.clear();
    m_basicSensors = {};
    m_motionSensorIds.clear();
    for (const AnyLogicalDevice &device : state.devices) {
        // Other devices stay out of m_basicSensors, so a lookup by an id of a physical device can
        // find nothing; the readers test for that.
        if (!device.is<domain::BasicSensor>()) {
            continue;
        }
        m_basicSensors.set(device.id(), device);
        if (const auto *motion = device.as<domain::MotionSensor>()) {
            m_motionSensorIds.insert(device.id());
            if (motion->motionDetection() == domain::MotionDetection::motionDetected) {
                m_activeMotionIds.insert(device.id());
            }
        }
    }
    if (!resubscribe) {
        return;
    }
    // Only the motion sensors of the shown devices are subscribed: one that
    // the filter hides (or whose device is not listed yet) would otherwise
    // start pass after pass, each reloading the logical devices.
    for (const AnyPhysicalDevice &sensor : m_sensors) {
        for (const QString &id : sensor->logicalDeviceIds()) {
            if (m_motionSensorIds.contains(id) && !m_knownSubscribedIds.contains(id)) {
                startSubscription();
                return;
            }
        }
    }
}

void OverviewSensorsTab::onEvent(const domain::DomainEvent &event)
{
    if (const auto *motion = dynamic_cast<const domain::MotionSensorDetectionUpdated *>(&event)) {
        if (motion->motionDetected()) {
            m_activeMotionIds.insert(event.id());
        } else {
            m_activeMotionIds.remove(event.id());
        }
    }
}

// Reads the logical devices when the subscribed set has grown, to learn the motion state from
// before the first event. With {a, b} known and {a, b, c} reported, c is new, so all three are
// remembered and one read starts; the same report again finds nothing new and ends here. The ids
// are remembered before the read, so that the state it brings does not ask for another pass on
// their account.
void OverviewSensorsTab::onSubscribed()
{
    const core::OrderedSet<QString> subscribed = m_sources.events->subscribedIds();
    const bool news = std::any_of(subscribed.begin(), subscribed.end(), [this](const QString &id) {
        return !m_knownSubscribedIds.contains(id);
    });
    if (news) {
        m_knownSubscribedIds.insertAll(subscribed);
        core::detach(m_sources.logicalDevices->getDevices(),
                     QStringLiteral("sensors tab: reading the motion marks"));
    }
}

// Gate for the passes that device changes ask for. Outside select mode a request is dropped, not
// queued: a hidden tab gets its pass from showEvent().
void OverviewSensorsTab::startSubscription()
{
    // One pass at a time: each pass reloads the logical devices, whose new
    // state would start the next one before the gateway has answered.
    if (m_mode != Mode::select || m_subscribing) {
        return;
    }
    core::detach(subscribeToEvents(), QStringLiteral("sensors tab: live motion"));
}

// A QCoro task runs at once up to its first real wait, so m_subscribing is already set when the
// caller goes on, and a device state published by the read cannot start a second pass through
// startSubscription().
QCoro::Task<> OverviewSensorsTab::subscribeToEvents()
{
    const QPointer<OverviewSensorsTab> self(this);
    m_subscribing = true;
    // Resets the flag on each way out, the early co_return included. If the tab is gone, there is
    // no flag left to reset.
    const auto done = qScopeGuard([self] {
        if (self) {
            self->m_subscribing = false;
        }
    });
    // Own copies of the shared pointers keep both holders alive across the waits, when m_sources
    // may be gone with the tab.
    auto logical = m_sources.logicalDevices;
    auto events = m_sources.events;
    auto reading = logical->getDevices();
    co_await reading;
    if (!self) {
        co_return;
    }
    // Applied directly, so that the loop below works on the list just read, whether or not the
    // stream has delivered it yet.
    self->updateLogicalDevices(false);
    domain::ObservableObjects observables;
    for (const AnyPhysicalDevice &sensor : self->m_sensors) {
        for (const QString &id : sensor->logicalDeviceIds()) {
            const AnyLogicalDevice *device = self->m_basicSensors.find(id);
            const auto *motion = device ? device->as<domain::MotionSensor>() : nullptr;
            if (motion != nullptr) {
                observables.insert(domain::AnyObservableObject(*motion));
            }
        }
    }
    // The listener is registered before the sensors are subscribed; hideEvent() withdraws it
    // again.
    events->addListener(self.data());
    auto subscribing = events->subscribe(std::move(observables));
    co_await subscribing;
}

std::vector<AnyPhysicalDevice> OverviewSensorsTab::shownSensors() const
{
    std::vector<AnyPhysicalDevice> shown;
    for (const AnyPhysicalDevice &sensor : m_sensors) {
        if (!m_hideLinked || !hasAssignedGroups(sensor)) {
            shown.push_back(sensor);
        }
    }
    return shown;
}

// One linked sensor makes the whole device count as linked: with s1 in no group and s2 in one, the
// device is linked and disappears when linked sensors are hidden. Ids without a known basic sensor
// count as not linked, so nothing is hidden before the logical devices are loaded.
bool OverviewSensorsTab::hasAssignedGroups(const AnyPhysicalDevice &device) const
{
    for (const QString &id : device->logicalDeviceIds()) {
        const AnyLogicalDevice *sensor = m_basicSensors.find(id);
        const auto *basic = sensor ? sensor->as<domain::BasicSensor>() : nullptr;
        if (basic != nullptr && basic->hasAssignedGroups()) {
            return true;
        }
    }
    return false;
}

bool OverviewSensorsTab::isActive(const AnyPhysicalDevice &device) const
{
    const auto &ids = device->logicalDeviceIds();
    return std::any_of(ids.begin(), ids.end(),
                       [this](const QString &id) { return m_activeMotionIds.contains(id); });
}

// Leaving identify mode goes back to select and stops the blinking. Entering it only requests the
// first blink, so the render() below can still find nothing selected; the selection comes later,
// through its stream.
void OverviewSensorsTab::switchIdentifyMode()
{
    if (m_mode == Mode::identify) {
        m_mode = Mode::select;
        stopIdentify();
    } else {
        m_mode = Mode::identify;
        // Before the first list arrives there is no sensor to make blink yet.
        if (!m_sensors.isEmpty()) {
            identify(m_sensors.first());
        }
    }
    render();
}

// Besides filtering the tiles, render() leaves identify mode if this hides the blinking sensor.
void OverviewSensorsTab::setHideLinked(bool hide)
{
    m_hideLinked = hide;
    render();
}

// The selection records which sensor blinks now, so it is copied into `stop` before identifyOnly()
// replaces it.
void OverviewSensorsTab::identify(AnyPhysicalDevice sensor)
{
    core::OrderedSet<AnyPhysicalDevice> stop;
    for (const domain::PhysicalDevice &selected : m_sources.selection->selection()) {
        stop.insert(AnyPhysicalDevice(selected));
    }
    core::detach(identifyOnly(std::move(sensor), std::move(stop)),
                 QStringLiteral("sensors tab: identify"));
}

// Both arguments are taken by value: the coroutine keeps them in its own frame, where a reference
// could dangle after the first wait.
QCoro::Task<> OverviewSensorsTab::identifyOnly(AnyPhysicalDevice sensor,
                                               core::OrderedSet<AnyPhysicalDevice> stop)
{
    // The holders, not the tab, finish the switch.
    const auto identify = m_sources.identify;
    const auto selection = m_sources.selection;
    auto switching = identify->identifyPhysicalDevices({sensor}, stop);
    co_await switching;
    // One sensor blinks at a time, and it is the selected one.
    selection->setSelection({*sensor});
}

void OverviewSensorsTab::stopIdentify()
{
    m_sources.selection->clearSelection();
    core::detach(stopIdentifying(), QStringLiteral("sensors tab: stop identify"));
}

QCoro::Task<> OverviewSensorsTab::stopIdentifying()
{
    // Kept for the whole wait: the tab may go meanwhile.
    const auto identify = m_sources.identify;
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
}

// Built anew by each render() that shows the grid, so the caption and the enabled state follow the
// mode and the selection of that moment.
QWidget *OverviewSensorsTab::buttons()
{
    const QPointer<OverviewSensorsTab> self(this);
    auto *identify = new QvTonalButton(
        m_mode == Mode::identify ? m_texts.input_overview_page_stop_identify_button_title()
                                 : m_texts.input_overview_page_identify_button_title(),
        [self] {
            if (self) {
                self->switchIdentifyMode();
            }
        });
    identify->setObjectName(QStringLiteral("SectionWidgetButton"));
    const auto &selection = m_sources.selection->selection();
    auto *assign = new QvTonalButton(
        m_texts.input_overview_page_assign_button_title(),
        [self] {
            // Tested again at the click: mode and selection can have changed since the button was
            // built, and first() needs a selection that is not empty.
            if (!self || self->m_mode != Mode::identify
                || !self->m_sources.selection->hasSelection()) {
                return;
            }
            if (self->m_sources.openDetails) {
                self->m_sources.openDetails(self->m_sources.selection->selection().first());
            }
        },
        false, true);
    assign->setObjectName(QStringLiteral("SectionWidgetSelectionButton"));
    assign->setEnabled(m_mode == Mode::identify && !selection.isEmpty());

    auto *filterRow = new QHBoxLayout;
    auto *hide = new QvToggleSwitch(m_hideLinked, [self](bool on) {
        if (self) {
            self->setHideLinked(on);
        }
    });
    hide->setObjectName(QStringLiteral("FilterSwitch"));
    filterRow->addWidget(hide);
    filterRow->addSpacing(Insets::px(Insets::sm()));
    auto *hideText =
        new QvLabel(m_texts.input_overview_page_hide_assigned_sensors(), qvTheme().texts.body);
    hideText->setObjectName(QStringLiteral("FilterText"));
    filterRow->addWidget(hideText);

    auto *box = new QWidget;
    const QSize window = QvResponsive::windowSize(this);
    const int gap = Insets::px(Insets::sm());
    // At a window width of 849 the controls stack at the right edge; at 850 they share one row,
    // unless the window counts as a phone's.
    if (QvResponsive::isPhone(window) || window.width() < 850) {
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->setAlignment(Qt::AlignRight);
        filterRow->insertStretch(0);
        column->addLayout(filterRow);
        column->addSpacing(gap);
        column->addWidget(identify, 0, Qt::AlignRight);
        column->addSpacing(gap);
        column->addWidget(assign, 0, Qt::AlignRight);
    } else {
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addLayout(filterRow);
        row->addStretch();
        row->addWidget(assign);
        row->addSpacing(Insets::px(Insets::med()));
        row->addWidget(identify);
    }
    return box;
}

// Chooses between the notice for no sensors and the buttons with the grid. The choice looks at
// m_sensors, not at the shown sensors: when the switch hides all of them, the grid stays, empty,
// together with the switch that brings them back.
void OverviewSensorsTab::render()
{
    const bool loading = m_sources.physicalDevices->state().kind
                         == application::GetPhysicalDevicesState::Kind::loading;
    if (m_sensors.isEmpty() && !loading) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addSpacing(Insets::px(Insets::med()));
        auto openDevices = m_sources.openDevicesTab;
        auto *button =
            new QvOutlineButton(m_texts.input_overview_page_no_inputs_button(), [openDevices] {
                if (openDevices) {
                    openDevices();
                }
            });
        button->setObjectName(QStringLiteral("NoSensorsDeviceOverviewButton"));
        auto *none = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.input_overview_page_no_sensors_title(),
            .text = m_texts.input_overview_page_no_sensors_text(),
            .icon = AppIcons::sensor,
            .action = button,
        });
        none->setObjectName(QStringLiteral("NoSensorsInfoTile"));
        column->addWidget(none);
        column->addSpacing(Insets::px(Insets::xxl()));
        column->addStretch();
        m_grid = nullptr;
        setSlot(m_contentSlot, content);
        return;
    }
    const std::vector<AnyPhysicalDevice> sensors = shownSensors();
    // Hiding the linked sensors while a linked one blinks ends identify mode.
    const auto &selection = m_sources.selection->selection();
    if (m_hideLinked && m_mode == Mode::identify && !selection.isEmpty()
        && std::none_of(sensors.begin(), sensors.end(), [&selection](const AnyPhysicalDevice &d) {
               return d.id() == selection.first().id();
           })) {
        // The mode changes first: stopIdentify() clears the selection, and a render() set off by
        // that must not enter this branch again.
        m_mode = Mode::select;
        stopIdentify();
    }
    if (!m_grid) {
        // The grid stays while there are sensors, so that a change rebuilds
        // only the tiles it touches.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addSpacing(Insets::px(Insets::med()));
        // Made together with the grid, so wherever m_grid is set, m_buttonsSlot belongs to the
        // same content.
        m_buttonsSlot = makeSlot();
        column->addWidget(m_buttonsSlot);
        column->addSpacing(Insets::px(Insets::sm()));
        m_grid = new QvGridView(
            QvResponsive::sensorTileHeight(),
            QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_, .lazy = true});
        m_grid->setObjectName(QStringLiteral("InputOverviewSensorsGrid"));
        column->addWidget(new QvScrollArea(m_grid), 1);
        setSlot(m_contentSlot, content);
    }
    setSlot(m_buttonsSlot, buttons());
    const ThemeMode theme = ThemeManager::instance().mode();
    std::vector<ShownSensor> shown;
    // While loading, a single tile without a device takes the place of the list, even if m_sensors
    // still holds sensors from an earlier load.
    if (loading) {
        shown.push_back(ShownSensor{.device = std::nullopt,
                                    .title = m_texts.simple_text_constant_loading(),
                                    .userDescription = QString(),
                                    .theme = theme});
    } else {
        shown.reserve(sensors.size());
        for (const AnyPhysicalDevice &device : sensors) {
            shown.push_back(ShownSensor{
                .device = device,
                .title = m_sources.title ? m_sources.title(*device) : device->productDescription(),
                .userDescription = device->userDescription(),
                .hasGroups = hasAssignedGroups(device),
                .activity = isActive(device),
                .selected = m_sources.selection->isSelected(device.id()),
                .theme = theme,
            });
        }
    }
    m_gridItems.show(*m_grid, std::move(shown));
}

// An item without a device gives the loading tile, which gets no tap handler.
QWidget *OverviewSensorsTab::sensorTile(const ShownSensor &shown, int index)
{
    SensorTile::Options options;
    options.title = shown.title;
    options.userDescription = shown.userDescription;
    if (!shown.device) {
        options.loading = true;
    } else {
        const QPointer<OverviewSensorsTab> self(this);
        const AnyPhysicalDevice device = *shown.device;
        options.image = m_sources.image ? m_sources.image(*device) : nullptr;
        options.hasGroups = shown.hasGroups;
        options.activity = shown.activity;
        options.isSelected = shown.selected;
        options.onTap = [self, device] {
            if (!self) {
                return;
            }
            // The mode is read at the tap, so switching identify mode on or off needs no new
            // tiles. In disabled mode a tap does nothing.
            if (self->m_mode == Mode::identify) {
                self->identify(device);
            } else if (self->m_mode == Mode::select && self->m_sources.openDetails) {
                self->m_sources.openDetails(device);
            }
        };
    }
    auto *tile = new SensorTile(options, m_texts);
    tile->setObjectName(QStringLiteral("SensorTile_%1").arg(index));
    return tile;
}

// The tab comes back in select mode, whatever mode it had. The pass starts without a look at the
// known ids, because the listener that hideEvent() withdrew has to be registered again even if no
// id is new.
void OverviewSensorsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_mode = Mode::select;
    core::detach(subscribeAndRemember(), QStringLiteral("sensors tab: focus gained"));
    render();
}

QCoro::Task<> OverviewSensorsTab::subscribeAndRemember()
{
    const QPointer<OverviewSensorsTab> self(this);
    auto subscribing = subscribeToEvents();
    co_await subscribing;
    if (self) {
        // Replaced, not added to: ids no longer subscribed are forgotten and count as new when
        // they return.
        m_knownSubscribedIds = m_sources.events->subscribedIds();
    }
}

// The mode is set to disabled before the selection is cleared, so that renders and device changes
// set off from here on neither end identify mode once more nor start a pass.
void OverviewSensorsTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_mode = Mode::disabled;
    m_sources.selection->clearSelection();
    m_sources.groupSelection->clearSelection();
    stopIdentify();
    if (!m_sources.events->isClosed()) {
        core::detach(m_sources.events->removeListener(this),
                     QStringLiteral("sensors tab: focus lost"));
    }
}

// An OverviewSensorsTab carries the same object name as the notice, so it must not be a child of
// the page yet, or the search could find the tab itself. The function takes over `tab`: without a
// slot the caller's pointer is invalid afterwards.
void placeSensorsTab(QWidget *inputsPage, QWidget *tab)
{
    auto *notice =
        inputsPage->findChild<QWidget *>(QStringLiteral("InputOverviewPageSensorSection"));
    auto *stack =
        notice != nullptr ? qobject_cast<QStackedWidget *>(notice->parentWidget()) : nullptr;
    if (stack == nullptr) {
        delete tab;
        return;
    }
    const int index = stack->indexOf(notice);
    // Read before the insertion, which moves the current index along with the current page.
    const bool shown = stack->currentIndex() == index;
    // With the notice at 1 of three pages, the insertion puts the tab at 1 and the notice at 2;
    // removing the notice brings the last page back to 2, so the other pages keep their index.
    stack->insertWidget(index, tab);
    stack->removeWidget(notice);
    delete notice;
    if (shown) {
        // Taking out the current page makes the stack choose another one, so the tab is brought to
        // the front by hand.
        stack->setCurrentIndex(index);
    }
}

} // namespace orbilume::presentation
