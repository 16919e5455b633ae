#pragma once

#include "application/event_management/event_management_state.h"
#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/devices/basic_switch.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventManagementCubit;
class GetLogicalDevicesCubit;
struct GetLogicalDevicesState;
} // namespace orbilume::application

namespace orbilume::presentation {

class PressPicture;
class QvLabel;

/// Waits until the installer presses exactly one pushbutton of the
/// building and closes with that input (its picture "AssignSwitchDialogPicture").
/// It hears the
/// switches the pushbuttons tab has subscribed (it registers as a second
/// listener, so they stay subscribed while it is open) and subscribes
/// nothing itself. With two or more buttons held it shows the error texts
/// until releases bring the count down again.
class AssignSwitchDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = domain::BasicSwitch;

    AssignSwitchDialog(std::shared_ptr<application::EventManagementCubit> events,
                       std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices,
                       const l10n::AppLocalizations &texts);
    ~AssignSwitchDialog() override;

    /// Opens the dialog over `context`; the chosen input, or none when it
    /// was dismissed.
    static QCoro::Task<std::optional<domain::BasicSwitch>>
    show(QPointer<QWidget> context, std::shared_ptr<application::EventManagementCubit> events,
         std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices,
         const l10n::AppLocalizations &texts);

    bool showsError() const { return m_pressedIds.size() >= 2; }

protected:
    /// The title under the picture is styled as a dialog's own title.
    void contentAdaptsTo(QSize window) override;

private:
    /// Pressed pushbuttons are marked while they are held.
    void followEvents(const application::EventManagementState &state);
    void applyLogicalDevices(const application::GetLogicalDevicesState &state);
    void applyClosingRule();
    void render();

    std::shared_ptr<application::EventManagementCubit> m_events;
    std::shared_ptr<application::GetLogicalDevicesCubit> m_logicalDevices;
    const l10n::AppLocalizations &m_texts;
    core::OrderedSet<QString> m_pressedIds;
    core::OrderedMap<QString, domain::BasicSwitch> m_switches;
    bool m_closed = false;
    PressPicture *m_picture;
    QvLabel *m_title;
    QvLabel *m_text;
    core::Subscription m_eventStates;
    core::Subscription m_deviceStates;
};

} // namespace orbilume::presentation
