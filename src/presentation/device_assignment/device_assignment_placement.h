#pragma once

#include "application/floor_plan/floor_plan_render_event.h"
#include "domain/building_structure/device_position.h"
#include "domain/devices/device_enums.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceAssignmentsCubit;
class EditDevicePosition;
} // namespace orbilume::application

namespace orbilume::presentation {

class DeviceAssignmentIdentification;
class DeviceAssignmentSheets;

/// Where the selected devices go on the device assignment page: a tapped
/// room, or a tapped empty position of the plan (retyped first when its
/// type differs). On the plan a tap makes an occupied position blink, and
/// long presses add positions or open a position's sheet.
class DeviceAssignmentPlacement : public QObject
{
    Q_OBJECT

public:
    DeviceAssignmentPlacement(
        std::shared_ptr<application::DeviceAssignmentsCubit> assignments,
        std::function<std::shared_ptr<application::EditDevicePosition>()> editDevicePosition,
        DeviceAssignmentIdentification *identification, DeviceAssignmentSheets *sheets,
        const l10n::AppLocalizations &texts, QWidget *page);

    /// The floor plan's callback: the ids to highlight, or nothing.
    std::optional<core::OrderedSet<QString>>
    onFloorPlanEvent(const application::FloorPlanRenderEvent &event);
    /// Gives the selected devices to the room, without the loading overlay.
    void assignToRoom(QString roomId);

private:
    void onPositionPressed(const domain::DevicePosition &position, bool isSelected);
    void onLongPress(const application::FloorPlanRenderEvent &event,
                     const std::optional<domain::DevicePosition> &position);
    QCoro::Task<> assignRetypingFirst(domain::DevicePosition position, domain::DeviceType type);
    /// Assigns the selected devices to the position, under the loading overlay.
    void assignToPosition(QString positionId);
    QCoro::Task<> assignUnderLoader(QString positionId);
    void askNewPosition(QString roomId, QPointF origin);
    QCoro::Task<> showNewPositionChoice(QvDialogOptions<domain::DeviceType> options);

    std::shared_ptr<application::DeviceAssignmentsCubit> m_assignments;
    std::function<std::shared_ptr<application::EditDevicePosition>()> m_editDevicePosition;
    DeviceAssignmentIdentification *m_identification;
    DeviceAssignmentSheets *m_sheets;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_page;
};

} // namespace orbilume::presentation
