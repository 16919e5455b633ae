#pragma once

#include "core/subscription.h"
#include "domain/building_structure/device_position.h"
#include "presentation/kit/app_icons.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceAssignmentSheetCubit;
class EditDevicePosition;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The side sheet of one floor-plan position: the devices placed there
/// (each taken off with its close button), changing the position's planned
/// type and deleting the position; it closes itself after either dialog.
/// Its holder follows the building and is closed with the sheet.
class DeviceAssignmentSheet : public QWidget
{
    Q_OBJECT

public:
    DeviceAssignmentSheet(std::shared_ptr<application::DeviceAssignmentSheetCubit> sheet,
                          std::function<std::shared_ptr<application::EditDevicePosition>()> edit,
                          const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~DeviceAssignmentSheet() override;

    void changeType();
    void deletePosition();

private:
    void renderDevices();
    QCoro::Task<> retype(domain::DevicePosition position);
    QCoro::Task<> confirmDeletion(QvDialogOptions<bool> options);
    QWidget *action(const QString &key, const QString &text, AppIcons icon,
                    std::function<void()> onTap, bool destructive = false);

    std::shared_ptr<application::DeviceAssignmentSheetCubit> m_sheet;
    std::function<std::shared_ptr<application::EditDevicePosition>()> m_edit;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_devicesSlot;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
