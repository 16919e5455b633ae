#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace orbilume::application {
class DeviceAssignmentsCubit;
class EventManagementCubit;
class IdentifyDevicesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What blinks on the device assignment page: exactly the selected devices,
/// or the devices of the position tapped on the plan. Once the page loses
/// focus nothing blinks, and the live events end at the gateway.
class DeviceAssignmentIdentification : public QObject
{
    Q_OBJECT

public:
    DeviceAssignmentIdentification(std::shared_ptr<application::DeviceAssignmentsCubit> assignments,
                                   std::shared_ptr<application::IdentifyDevicesCubit> identify,
                                   std::shared_ptr<application::EventManagementCubit> events,
                                   QWidget *page);

    /// Makes the selected devices blink and stops every other one, unless
    /// the page is hidden or a position of the plan blinks.
    void followSelection();
    /// Stops every identification, then makes the position's devices blink.
    void identifyPosition(const QString &positionId);
    /// Stops every identification; `what` names the work in the log.
    void stop(const QString &what);
    /// Stops every identification, then ends the live-event subscriptions.
    void loseFocus();

private:
    QCoro::Task<> identifyOnly(QString positionId);
    QCoro::Task<> stopIdentifyingAndEvents();

    std::shared_ptr<application::DeviceAssignmentsCubit> m_assignments;
    std::shared_ptr<application::IdentifyDevicesCubit> m_identify;
    std::shared_ptr<application::EventManagementCubit> m_events;
    QWidget *m_page;
};

} // namespace orbilume::presentation
