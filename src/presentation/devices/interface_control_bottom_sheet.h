#pragma once

#include "domain/device_interfaces/device_interface.h"
#include "domain/light_management/brightness.h"

#include <QWidget>

#include <optional>

namespace orbilume::core {
class Clock;
}
namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceInterfaceManagementBloc;
}

namespace orbilume::presentation {

class QvLightParameterSlider;
class QvToggleSwitch;

/// Switches and dims all devices of one DALI line as one broadcast: an
/// on/off switch and a brightness slider (85 to 254), each change sent at
/// once to the line commands, which debounce them. The values start from
/// the line's last known light setting; dimming always switches on. The
/// slider takes input only while the line is on and its brightness known.
class InterfaceControlBottomSheet : public QWidget
{
    Q_OBJECT

public:
    InterfaceControlBottomSheet(domain::DeviceInterface line,
                                application::DeviceInterfaceManagementBloc &commands,
                                core::Clock &clock, const l10n::AppLocalizations &texts,
                                QWidget *parent = nullptr);

    /// A newer reading of the line: the base of later commands; the sheet
    /// keeps its own switch and slider values.
    void setDeviceInterface(domain::DeviceInterface line);

private:
    void changeBrightness(int value);
    void changeOnState(bool on);
    void render();

    domain::DeviceInterface m_line;
    application::DeviceInterfaceManagementBloc &m_commands;
    std::optional<domain::Brightness> m_brightness;
    std::optional<domain::OnState> m_onState;
    QvLightParameterSlider *m_slider;
    QvToggleSwitch *m_switch;
};

} // namespace orbilume::presentation
