/*
 * Lists the devices of one room, lets the user select some and takes them out with the button at
 * the foot. Taps and the button go to the removal cubit, and each state it emits comes back to
 * both react and render. The first handles effects, closing the sheet or making the selection
 * blink, and the second rebuilds the lists. Both ask roomEmptied first, so once the room is empty
 * nothing more is drawn or identified. Destruction closes the removal and event cubits and stops
 * the blinking.
 */
#include "devices_of_room_section.h"

#include "blink_selection.h"
#include "device_tiles_view.h"

#include "application/device_assignment/remove_from_room_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::AnyPhysicalDevice;

namespace {

// Owns a share of the cubit, so that it survives until the stop has finished, even though the
// section that started it is already destroyed.
QCoro::Task<> stopIdentifying(std::shared_ptr<application::IdentifyDevicesCubit> identify)
{
    auto stopping = identify->stopIdentifyAllActiveDevices();
    co_await stopping;
}

/// The lights, sensors and pushbuttons of the room.
core::OrderedSet<AnyPhysicalDevice> devicesOf(const application::RemoveFromRoomState &state)
{
    core::OrderedSet<AnyPhysicalDevice> all = state.lights;
    all.insertAll(state.sensors);
    all.insertAll(state.switches);
    return all;
}

} // namespace

DevicesOfRoomSection::DevicesOfRoomSection(Holders holders, const l10n::AppLocalizations &texts,
                                           QWidget *parent)
    : QWidget(parent)
    , m_holders(std::move(holders))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DevicesOfRoomSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new QvSideSheetHeader(texts.device_assignment_remove_device()));
    column->addSpacing(Insets::px(Insets::med()));
    m_devicesSlot = makeSlot();
    column->addWidget(new QvScrollArea(m_devicesSlot), 1);
    column->addSpacing(Insets::px(Insets::med()));
    // The button captures the cubit itself, not the section, so a removal under way does not
    // depend on the sheet staying open.
    auto removal = m_holders.removal;
    auto *remove = new QvTonalButton(texts.simple_text_constant_remove(), [removal] {
        core::detach(removal->removeDevices(), QStringLiteral("removing devices from a room"));
    });
    remove->setObjectName(QStringLiteral("RemoveDevicesFromRoomButton"));
    m_remove = remove;
    // The sheet's action spans its width at the foot, as the filter's reset does.
    column->addWidget(remove);

    m_reactions = follow(this, m_holders.removal->stream(), &DevicesOfRoomSection::react);
    m_states = follow(this, m_holders.removal->stream(), &DevicesOfRoomSection::render);
    // Both run once by hand for the state the cubit already holds, so the sheet is filled before
    // any change arrives.
    react();
    render();
}

// A destructor cannot wait, so the closing and stopping are handed off as detached work.
DevicesOfRoomSection::~DevicesOfRoomSection()
{
    core::detachClose(m_holders.removal, QStringLiteral("closing the room sheet"));
    core::detachClose(m_holders.events, QStringLiteral("closing the room sheet"));
    core::detach(stopIdentifying(m_holders.identify), QStringLiteral("closing the room sheet"));
}

bool DevicesOfRoomSection::roomEmptied() const
{
    const application::RemoveFromRoomState &state = m_holders.removal->state();
    const core::OrderedSet<AnyPhysicalDevice> all = devicesOf(state);
    // The first condition keeps a room that had no devices from the start from counting as
    // emptied, because all_of is true for an empty set. With A and B listed, removing A gives
    // false and removing both gives true. It also gives true when the removed devices have already
    // left the lists.
    return !state.removedDevices.isEmpty()
           && std::all_of(all.begin(), all.end(), [&state](const AnyPhysicalDevice &d) {
                  return state.removedDevices.contains(d);
              });
}

void DevicesOfRoomSection::react()
{
    // A room without devices leaves nothing to remove: the sheet closes.
    if (roomEmptied()) {
        QvOverlayHost::popRouteOf(this);
        return;
    }
    // After the frame, exactly the chosen devices blink.
    const application::RemoveFromRoomState &state = m_holders.removal->state();
    core::OrderedSet<AnyPhysicalDevice> all = devicesOf(state);
    // Removed devices may no longer be in the room's lists. Adding them keeps them in the full set
    // given to blinkSelection, where they count as not selected unless the selection still names
    // them.
    all.insertAll(state.removedDevices);
    blinkSelection(this, m_holders.identify, all, state.selectedDevices,
                   QStringLiteral("room sheet: identify"));
}

void DevicesOfRoomSection::render()
{
    if (roomEmptied()) {
        return;
    }
    const application::RemoveFromRoomState &state = m_holders.removal->state();
    auto removal = m_holders.removal;
    // A new view for every state is cheap on the event side: it compares the subscribed ids with
    // the listed ones and leaves them alone when only the selection has changed.
    setSlot(m_devicesSlot, new DeviceTilesView(
                               DeviceTilesInputs{
                                   .lights = state.lights,
                                   .sensors = state.sensors,
                                   .switches = state.switches,
                                   .logicalLights = state.logicalLights,
                                   .logicalSwitches = state.logicalSwitches,
                                   .selectedDevices = state.selectedDevices,
                                   .onTap =
                                       [removal](AnyPhysicalDevice device) {
                                           removal->selectPhysicalDevice(device);
                                       },
                                   .events = m_holders.events,
                                   .listener = this,
                               },
                               m_texts));
    m_remove->setEnabled(!state.selectedDevices.isEmpty());
}

} // namespace orbilume::presentation
