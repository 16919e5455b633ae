/*
 * Turns a switch and a slider into light commands for a whole DALI line. The sheet keeps its own
 * on state and brightness, taken once from the line's last light setting, and changes them as the
 * user acts. Each change is built on the light parameters of m_line and passed to the line
 * commands. render() then derives the switch position and whether the slider takes input from the
 * sheet's own values.
 */
#include "interface_control_bottom_sheet.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_toggle_switch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::Brightness;

// The light values are read from m_line because the parameter has been moved from by then. This
// relies on m_line being declared before them, as members are initialised in declaration order.
// The commands are held by reference and must outlive the sheet.
InterfaceControlBottomSheet::InterfaceControlBottomSheet(
    domain::DeviceInterface line, application::DeviceInterfaceManagementBloc &commands,
    core::Clock &clock, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_line(std::move(line))
    , m_commands(commands)
    , m_brightness(m_line.interfaceLightParameter().newBrightness)
    , m_onState(m_line.interfaceLightParameter().newOnState)
{
    setObjectName(QStringLiteral("InterfaceControlBottomSheet"));
    // Without a known brightness the slider rests at its minimum; its text
    // still follows the brightness display.
    m_slider = new QvLightParameterSlider(
        QvLightParameterSliderOptions{
            .value = m_brightness ? m_brightness->daliValue() : 0,
            .min = Brightness::kMinDali,
            .max = Brightness::kMaxDali,
            .step = 1,
            .isAdjustable = m_brightness.has_value(),
            .brightness = m_brightness.value_or(Brightness(Brightness::kMinDali)),
        },
        [this](int value) { changeBrightness(value); }, clock, texts);
    m_slider->setObjectName(QStringLiteral("lightControlBrightnessSlider"));

    // An unknown on state starts as off, and the last argument tells the switch that no state is
    // known.
    m_switch = new QvToggleSwitch(
        m_onState ? m_onState->isOn : false, [this](bool on) { changeOnState(on); },
        !m_onState.has_value());
    m_switch->setObjectName(QStringLiteral("deviceInterfaceControlToggleButton"));

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Slider and switch share the width 5 to 1, so of 600 free pixels the slider gets about 500;
    // the divider has no stretch and keeps its own width.
    row->addWidget(m_slider, 5);
    const int indent = Insets::px(Insets::lg());
    auto *dividerBox = new QVBoxLayout;
    dividerBox->setContentsMargins(0, indent, 0, indent);
    dividerBox->addWidget(divider);
    row->addLayout(dividerBox);
    row->addWidget(m_switch, 1, Qt::AlignCenter);
    render();
}

void InterfaceControlBottomSheet::setDeviceInterface(domain::DeviceInterface line)
{
    // No render() here: it reads the sheet's own values, which stay as they are, so a new reading
    // cannot move the controls while they are in use.
    m_line = std::move(line);
}

void InterfaceControlBottomSheet::changeOnState(bool on)
{
    // Stored first, because render() below gives the switch its position from this value and locks
    // or frees the slider by it.
    m_onState = domain::OnState{on};
    m_commands.updateLightParameter(
        m_line, m_line.interfaceLightParameter().copyWith(std::nullopt, std::nullopt, *m_onState));
    render();
}

void InterfaceControlBottomSheet::changeBrightness(int value)
{
    // Without a known brightness there is nothing to dim from, so no command is sent.
    if (!m_brightness) {
        return;
    }
    // A move to 200 is kept as Brightness(200) and sent together with "on". m_onState needs no
    // change, since render() enables the slider only while it is on.
    m_brightness = Brightness(value);
    m_commands.updateLightParameter(
        m_line, m_line.interfaceLightParameter().copyWith(*m_brightness, std::nullopt,
                                                          domain::OnState{true}));
}

void InterfaceControlBottomSheet::render()
{
    // The switch shows only what it is given back.
    m_switch->setValue(m_onState && m_onState->isOn);
    // A disabled slider ignores presses, keys and the wheel, and is drawn
    // in the style's inactive colours.
    m_slider->setEnabled(m_brightness && m_onState && m_onState->isOn);
}

} // namespace orbilume::presentation
