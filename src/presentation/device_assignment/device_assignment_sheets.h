#pragma once

#include "device_assignments_page.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace orbilume::presentation {

class DeviceAssignmentIdentification;
class InterfaceControlBottomSheet;

/// The sheets of the device assignment page: the choice of the line, the
/// control of the chosen line, a plan position's sheet and a room's devices.
class DeviceAssignmentSheets : public QObject
{
    Q_OBJECT

public:
    DeviceAssignmentSheets(DeviceAssignmentsSources sources,
                           DeviceAssignmentIdentification *identification,
                           const l10n::AppLocalizations &texts, QWidget *page);

    void openLineChoice();
    void openControlSheet();
    /// The open control sheet works on the newest reading of its line.
    void followLines(const application::GetDeviceInterfaceState &state);
    void openPositionSheet(const QString &positionId);
    /// The room's devices, to take some out; a room without any opens nothing.
    void openRoomSheet(domain::Room room);

private:
    QCoro::Task<> showPositionSheet(QWidget *sheet);

    DeviceAssignmentsSources m_sources;
    DeviceAssignmentIdentification *m_identification;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_page;
    QPointer<InterfaceControlBottomSheet> m_controlSheet;
};

} // namespace orbilume::presentation
