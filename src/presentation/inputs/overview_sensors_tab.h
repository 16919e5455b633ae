#pragma once

#include "application/event_management/event_management_state.h"
#include "core/ordered_map.h"
#include "core/subscription.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "domain/events/domain_event.h"
#include "presentation/kit/qv_grid_items.h"
#include "presentation/kit/theme_manager.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventManagementCubit;
class GetLogicalDevicesCubit;
class GetPhysicalDevicesCubit;
class IdentifyDevicesCubit;
class SelectedGroupsCubit;
class SelectedInputsCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the sensors tab reads and drives; the selections and the live
/// events are the inputs page's, shared with its pushbuttons tab.
struct SensorsTabSources
{
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices;
    std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices;
    std::shared_ptr<application::StructureFilterCubit> filter;
    std::shared_ptr<application::SelectedInputsCubit> selection;
    std::shared_ptr<application::SelectedGroupsCubit> groupSelection;
    std::shared_ptr<application::EventManagementCubit> events;
    std::shared_ptr<application::IdentifyDevicesCubit> identify;
    /// The product line of a sensor device.
    std::function<QString(const domain::PhysicalDevice &)> title;
    /// The 70 x 70 picture of a sensor device.
    std::function<QWidget *(const domain::PhysicalDevice &)> image;
    /// Opens the details of a sensor device.
    std::function<void(domain::AnyPhysicalDevice)> openDetails;
    /// Switches to the devices tab.
    std::function<void()> openDevicesTab;
};

/// The sensors tab of the inputs page: every sensor device the structure
/// filter lets pass, with the live motion of its motion sensors (subscribed
/// while the tab is shown), whether its sensors are linked to groups, and
/// its description. A tap opens its details; in identify mode a tap makes
/// it blink and ASSIGN opens the blinking one. Linked sensors can be hidden.
class OverviewSensorsTab : public QWidget
{
    Q_OBJECT

public:
    enum class Mode
    {
        select,
        identify,
        disabled,
    };

    OverviewSensorsTab(SensorsTabSources sources, const l10n::AppLocalizations &texts,
                       QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void switchIdentifyMode();
    void setHideLinked(bool hide);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// What one sensor tile shows.
    struct ShownSensor
    {
        std::optional<domain::AnyPhysicalDevice> device; // none: the loading tile
        QString title;
        std::optional<QString> userDescription;
        bool hasGroups = false;
        bool activity = false;
        bool selected = false;
        ThemeMode theme = ThemeMode::light;

        bool operator==(const ShownSensor &) const = default;
    };

    QWidget *sensorTile(const ShownSensor &shown, int index);
    /// The devices or the filter changed.
    void followPhysicalDevices();
    void followLogicalDevices();
    void followEvents(const application::EventManagementState &state);
    void updatePhysicalDevices();
    void updateLogicalDevices(bool resubscribe);
    void onEvent(const domain::DomainEvent &event);
    void onSubscribed();
    void startSubscription();
    QCoro::Task<> subscribeToEvents();
    /// Subscribes and then remembers which sensors the events cover.
    QCoro::Task<> subscribeAndRemember();
    void render();
    std::vector<domain::AnyPhysicalDevice> shownSensors() const;
    bool hasAssignedGroups(const domain::AnyPhysicalDevice &device) const;
    bool isActive(const domain::AnyPhysicalDevice &device) const;
    void identify(domain::AnyPhysicalDevice sensor);
    QCoro::Task<> identifyOnly(domain::AnyPhysicalDevice sensor,
                               core::OrderedSet<domain::AnyPhysicalDevice> stop);
    void stopIdentify();
    QCoro::Task<> stopIdentifying();
    QWidget *buttons();

    SensorsTabSources m_sources;
    const l10n::AppLocalizations &m_texts;
    core::OrderedSet<domain::AnyPhysicalDevice> m_sensors;
    core::OrderedMap<QString, domain::AnyLogicalDevice> m_basicSensors;
    core::OrderedSet<QString> m_motionSensorIds;
    core::OrderedSet<QString> m_activeMotionIds;
    core::OrderedSet<QString> m_knownSubscribedIds;
    bool m_hideLinked = false;
    bool m_subscribing = false;
    /// Selecting once shown: a tab built behind another subscribes its
    /// motion sensors only when it comes to the front.
    Mode m_mode = Mode::disabled;
    QWidget *m_contentSlot;
    /// While there are sensors: the buttons above the grid, and the grid.
    QWidget *m_buttonsSlot = nullptr;
    QPointer<QvGridView> m_grid;
    QvGridItems<ShownSensor> m_gridItems;
    std::vector<core::Subscription> m_subscriptions;
};

/// Puts `tab` into the inputs page's sensors slot, the page's child named
/// "InputOverviewPageSensorSection" (its empty notice), at the same place in
/// the same stack; the notice goes. Without such a slot `tab` is deleted.
void placeSensorsTab(QWidget *inputsPage, QWidget *tab);

} // namespace orbilume::presentation
