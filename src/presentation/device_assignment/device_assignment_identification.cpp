/*
 * Turns the page's selection, plan taps and loss of focus into identify and stop calls. Each
 * public method starts detached or deferred work and returns at once. The coroutines hold their
 * own shared pointers to the cubits and check that this object still exists before they touch its
 * members again after a wait.
 */
#include "device_assignment_identification.h"

#include "blink_selection.h"

#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "core/detach.h"

#include <QPointer>
#include <QWidget>

namespace orbilume::presentation {

namespace {

// Takes the cubit by value, so it stays alive until the stop has finished even if the page closes
// meanwhile.
QCoro::Task<> stopIdentifying(std::shared_ptr<application::IdentifyDevicesCubit> identify)
{
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
}

} // namespace

DeviceAssignmentIdentification::DeviceAssignmentIdentification(
    std::shared_ptr<application::DeviceAssignmentsCubit> assignments,
    std::shared_ptr<application::IdentifyDevicesCubit> identify,
    std::shared_ptr<application::EventManagementCubit> events, QWidget *page)
    : QObject(page)
    , m_assignments(std::move(assignments))
    , m_identify(std::move(identify))
    , m_events(std::move(events))
    , m_page(page)
{}

void DeviceAssignmentIdentification::followSelection()
{
    const application::DeviceAssignmentsState &state = m_assignments->state();
    // A page in the background makes nothing blink (it stopped all on leaving).
    if (state.isFloorPlanDeviceIdentifying || !m_page->isVisible()) {
        return;
    }
    // Exactly the selected devices blink; a deselected or placed one stops.
    core::OrderedSet<domain::AnyPhysicalDevice> shown = state.assignedDevices;
    // A device can only be stopped if it is in this set. Joining the assigned devices with the
    // listed ones covers a device that has just moved from one to the other. The set is a copy, so
    // the state is left unchanged.
    shown.insertAll(state.devices());
    blinkSelection(this, m_identify, shown, state.selectedDevices,
                   QStringLiteral("device assignment: identify"));
}

void DeviceAssignmentIdentification::identifyPosition(const QString &positionId)
{
    core::detach(identifyOnly(positionId),
                 QStringLiteral("device assignment: identify a position"));
}

void DeviceAssignmentIdentification::stop(const QString &what)
{
    core::detach(stopIdentifying(m_identify), what);
}

void DeviceAssignmentIdentification::loseFocus()
{
    core::detach(stopIdentifyingAndEvents(), QStringLiteral("device assignment: focus lost"));
}

// The id is a copy because the caller's string may be gone by the time the stop has finished.
QCoro::Task<> DeviceAssignmentIdentification::identifyOnly(QString positionId)
{
    const QPointer<DeviceAssignmentIdentification> self(this);
    const auto identify = m_identify;
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
    if (!self) {
        co_return;
    }
    // The devices are looked up only after the stop, so they reflect the assignments at that
    // moment.
    const auto devices = m_assignments->getFirstLogicalDeviceOfDevicePosition(positionId);
    auto starting = identify->identifyLogicalDevices(devices, {});
    co_await starting;
}

QCoro::Task<> DeviceAssignmentIdentification::stopIdentifyingAndEvents()
{
    const QPointer<DeviceAssignmentIdentification> self(this);
    const auto identify = m_identify;
    const auto events = m_events;
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
    // If the object is destroyed during the stop, the coroutine ends here and the subscriptions
    // are not ended by it.
    if (!self) {
        co_return;
    }
    auto ending = events->unsubscribeAll();
    co_await ending;
}

} // namespace orbilume::presentation
