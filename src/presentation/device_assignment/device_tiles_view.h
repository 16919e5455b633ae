#pragma once

#include "application/event_management/event_management_state.h"
#include "core/subscription.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/physical_device.h"
#include "domain/events/domain_event.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventManagementCubit;
}

namespace orbilume::presentation {

/// What the three device lists show and where a tap goes.
struct DeviceTilesInputs
{
    using Devices = core::OrderedSet<domain::AnyPhysicalDevice>;

    Devices lights;
    Devices sensors;
    Devices switches;
    core::OrderedSet<domain::AnyLogicalDevice> logicalLights;
    core::OrderedSet<domain::BasicSwitch> logicalSwitches;
    Devices selectedDevices;
    std::function<void(domain::AnyPhysicalDevice)> onTap;
    /// The live events of the pushbutton list: holding a real pushbutton
    /// selects its coupler.
    std::shared_ptr<application::EventManagementCubit> events;
    /// Who watches the events (the page or sheet that shows the lists).
    const void *listener = nullptr;
};

/// The devices of a line in three lists (luminaires, sensors, pushbutton
/// couplers), each titled with its count and left out when empty. Made anew
/// for every state of its page; each making renews the pushbutton
/// subscriptions when the subscribed inputs are not the listed ones.
class DeviceTilesView : public QWidget
{
    Q_OBJECT

public:
    DeviceTilesView(DeviceTilesInputs inputs, const l10n::AppLocalizations &texts,
                    QWidget *parent = nullptr);

    /// The height of a list's heading with its first row of tiles.
    static int firstRowHeight();

private:
    QWidget *list(const QString &key, const QString &title,
                  const DeviceTilesInputs::Devices &devices,
                  const core::OrderedSet<domain::AnyLogicalDevice> &logicalLights);
    void renewSubscriptions();
    void followEvents(const application::EventManagementState &state);
    void onEvent(const domain::DomainEvent &event);

    DeviceTilesInputs m_inputs;
    const l10n::AppLocalizations &m_texts;
    core::Subscription m_events;
};

} // namespace orbilume::presentation
