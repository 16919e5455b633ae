#pragma once

#include "device_assignments_state.h"

#include "core/state_holder.h"
#include "domain/building_structure/device_position.h"
#include "domain/building_structure/structure_entity.h"

#include <QPointF>

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class BuildingRepository;
class DeviceInterfaceAdapter;
class DeviceInterfaceRepository;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::application {

class StructureNotifier;

/// The device assignment page's holder: the devices of one DALI line that
/// are not placed in the building yet, the selection among them, and the
/// assignment of the selection to a room or a floor-plan position when one
/// is tapped. Autoplay walks the unplaced lights and sensors one by one
/// (the page makes the selected one blink) and moves on after each
/// assignment. It follows the building, so devices placed or removed
/// elsewhere leave or return to the lists, and the floor-plan mode, in which
/// only one device may be selected.
class DeviceAssignmentsCubit : public core::StateHolder<DeviceAssignmentsState>
{
public:
    struct Dependencies
    {
        std::shared_ptr<domain::BuildingRepository> buildings;
        std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices;
        std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices;
        std::shared_ptr<domain::VirtualLightRepository> virtualLights;
        std::shared_ptr<domain::DeviceInterfaceRepository> interfaces;
        std::shared_ptr<domain::DeviceInterfaceAdapter> adapter;
        std::shared_ptr<StructureNotifier> structure;
    };

    explicit DeviceAssignmentsCubit(Dependencies dependencies);
    ~DeviceAssignmentsCubit() override;

    /// Selects the given line when asked to, then counts the gateway's lines
    /// without waiting; with exactly one line that one is selected.
    QCoro::Task<> init(bool deviceInterfaceSelected, QString deviceInterfaceId);
    /// Loads the line's devices; `noReset` keeps the selection and autoplay.
    QCoro::Task<> selectDeviceInterface(QString id, bool noReset = false);
    /// Toggles the device in the selection (replaces it in single-select mode).
    void selectPhysicalDevice(const domain::AnyPhysicalDevice &device);
    /// Assigns the selection to the room or position. A tap while an
    /// assignment is written is dropped; a failed write reaches the caller
    /// and leaves taps working.
    QCoro::Task<> onTapped(domain::StructureType type, QString id);
    QCoro::Task<> onDevicePositionTapped(domain::DevicePosition position);
    /// Places a new empty position of `type` at `point`, given relative to
    /// the top-left corner of the room's box with y downwards.
    QCoro::Task<> addDevicePosition(QString roomId, QPointF point, domain::DeviceType type);
    std::optional<domain::DevicePosition> findDevicePosition(const QString &id) const;
    /// The logical device of the position's first device id, if known.
    core::OrderedSet<domain::AnyLogicalDevice>
    getFirstLogicalDeviceOfDevicePosition(const QString &id) const;
    void setAutoplay(bool on);
    void updateAutoplayIndex(AutoplayUpdateIndex kind);
    /// No position stays highlighted on the floor plan.
    void clearFloorPlanSelection();
    /// Empties the selection while a placed device is identified.
    void clearSelectionAfterFloorPlanDeviceTapped();
    /// Switches every device of the line on or off.
    QCoro::Task<> triggerDaliBroadcast(domain::DeviceInterface line, bool on);

private:
    QCoro::Task<> loadAllDeviceInterfaces();
    void onBuildingUpdate();
    void updateSelectionMode(bool single);
    /// Moves devices placed meanwhile out of the lists into `assignedDevices`.
    void updateAssignedDevices();
    core::OrderedSet<QString> assignedDeviceIds() const;
    bool isUnassigned(const domain::AnyPhysicalDevice &device,
                      const core::OrderedSet<QString> &assignedIds) const;
    QCoro::Task<> assignDevices(domain::StructureType type, QString id,
                                DeviceAssignmentsState::Devices devices);
    void emitSelection(DeviceAssignmentsState::Devices selection, bool autoplayActive,
                       bool identifying);

    Dependencies m_deps;
    bool m_assignmentRunning = false;
};

} // namespace orbilume::application
