#pragma once

#include "core/subscription.h"
#include "domain/building_structure/room.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::core {
class Clock;
}
namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceAssignmentSheetCubit;
class DeviceAssignmentsCubit;
class DeviceInterfaceManagementBloc;
class EditDevicePosition;
class EventManagementCubit;
class GetDeviceInterfaceCubit;
class GetDeviceInterfaceState;
class IdentifyDevicesCubit;
class RemoveFromRoomCubit;
class RoomDetailsCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class DeviceAssignmentAutoplay;
class DeviceAssignmentIdentification;
class DeviceAssignmentPlacement;
class DeviceAssignmentSheets;
class PageContainerSources;
class QvConnectionErrorDialogs;
struct FloorPlanRendererSources;

/// What the device assignment page reads and drives. The page's own
/// holders are closed with it; the sheets make theirs with the factories.
struct DeviceAssignmentsSources
{
    bool deviceInterfaceSelected = false;
    std::optional<QString> deviceInterfaceId;
    /// The page's own.
    std::shared_ptr<application::DeviceAssignmentsCubit> assignments;
    /// The page's own: the live events of the pushbutton list.
    std::shared_ptr<application::EventManagementCubit> events;
    std::shared_ptr<application::GetDeviceInterfaceCubit> interfaces;
    std::shared_ptr<application::IdentifyDevicesCubit> identify;
    std::shared_ptr<application::DeviceInterfaceManagementBloc> commands;
    /// Times the line-control slider's report.
    core::Clock *clock = nullptr;
    StructureFilterSources filter;
    std::function<FloorPlanRendererSources()> floorPlan;
    std::function<std::shared_ptr<application::RoomDetailsCubit>()> roomDetails;
    std::function<std::shared_ptr<application::RemoveFromRoomCubit>(domain::Room)> removeFromRoom;
    std::function<std::shared_ptr<application::DeviceAssignmentSheetCubit>(QString)> positionSheet;
    std::function<std::shared_ptr<application::EventManagementCubit>()> makeEvents;
    std::function<std::shared_ptr<application::EditDevicePosition>()> editDevicePosition;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// Where the installer puts the devices of a DALI line into the building:
/// the unplaced devices of the chosen line below, the rooms (or the floor
/// plan) above. Tapping a room or an empty plan position assigns the
/// selection; the selected devices blink, autoplay walks them one by one;
/// a placed position blinks when tapped. Long presses add positions, open
/// a position's sheet or take devices out of a room. Leaving the screen
/// stops every identification and ends the live events at the gateway.
class DeviceAssignmentsPage : public QWidget
{
    Q_OBJECT

public:
    DeviceAssignmentsPage(DeviceAssignmentsSources sources, const l10n::AppLocalizations &texts,
                          QWidget *parent = nullptr);
    ~DeviceAssignmentsPage() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showsFloorPlan() const;
    void followAssignments();
    void followLines(const application::GetDeviceInterfaceState &state);
    void renderStructure();
    void renderRooms();
    void renderLine();
    void renderDevices();
    /// The least height of the rooms or the plan.
    void fitStructure();
    /// `length` in whole pixels, halved on short windows.
    int gap(qreal length) const;

    DeviceAssignmentsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_structureSlot;
    QWidget *m_lineSlot;
    QWidget *m_middle;
    QWidget *m_devicesSlot;
    QWidget *m_body;
    QWidget *m_lineButton;
    DeviceAssignmentIdentification *m_identification;
    DeviceAssignmentSheets *m_sheets;
    DeviceAssignmentPlacement *m_placement;
    DeviceAssignmentAutoplay *m_autoplay;
    /// What the structure part shows now: the plan, or the rooms it was
    /// built from (so a filter change that keeps both builds nothing).
    std::optional<bool> m_showingPlan;
    core::OrderedSet<domain::Room> m_shownRooms;
    bool m_roomsSelectable = false;
    bool m_shortWindow = false;
    /// The hundredths of the free height that the rooms or the plan take.
    int m_structureShare = 70;
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace orbilume::presentation
