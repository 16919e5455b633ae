#include "interface_control_bottom_sheet.h"

#include "application/light_management/device_interfaces_management/device_interface_management_bloc.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::Brightness;

InterfaceControlBottomSheet::InterfaceControlBottomSheet(
    domain::DeviceInterface line, application::DeviceInterfaceManagementBloc &commands,
    const l10n::AppLocalizations &, QWidget *parent)
    : QWidget(parent)
    , m_line(std::move(line))
    , m_commands(commands)
    , m_brightness(m_line.interfaceLightParameter().newBrightness)
    , m_onState(m_line.interfaceLightParameter().newOnState)
{
    setObjectName(QStringLiteral("InterfaceControlBottomSheet"));
    m_sliderBox = new QWidget;
    auto *sliderRow = new QHBoxLayout(m_sliderBox);
    sliderRow->setContentsMargins(0, 0, 0, 0);
    m_value = new QvLabel({}, qvTheme().texts.sliderValueText);
    m_value->setObjectName(QStringLiteral("lightControlBrightnessValue"));
    m_value->setMinimumWidth(80);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("lightControlBrightnessSlider"));
    m_slider->setRange(Brightness::kMinDali, Brightness::kMaxDali);
    m_slider->setSingleStep(1);
    m_slider->setValue(m_brightness ? m_brightness->daliValue() : 0);
    sliderRow->addWidget(m_value);
    sliderRow->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int value) { m_value->setText(QString::number(value)); });
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { changeBrightness(m_slider->value()); });

    m_switch = new QvToggleSwitch(
        m_onState ? m_onState->isOn : false, [this](bool on) { changeOnState(on); },
        !m_onState.has_value());
    m_switch->setObjectName(QStringLiteral("deviceInterfaceControlToggleButton"));

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_sliderBox, 5);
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
    m_line = std::move(line);
}

void InterfaceControlBottomSheet::changeOnState(bool on)
{
    m_onState = domain::OnState{on};
    m_commands.updateLightParameter(
        m_line, m_line.interfaceLightParameter().copyWith(std::nullopt, std::nullopt, *m_onState));
    render();
}

void InterfaceControlBottomSheet::changeBrightness(int value)
{
    if (!m_brightness || m_lastReported == value) {
        return;
    }
    m_lastReported = value;
    m_brightness = Brightness(value);
    m_commands.updateLightParameter(
        m_line, m_line.interfaceLightParameter().copyWith(*m_brightness, std::nullopt,
                                                          domain::OnState{true}));
}

void InterfaceControlBottomSheet::render()
{
    const bool usable = m_brightness && m_onState && m_onState->isOn;
    m_slider->setEnabled(usable);
    m_value->setText(QString::number(m_slider->value()));
    // The sheet already draws its shadow through a graphics effect, and Qt
    // does not nest them: an unusable slider is shown with the hint colour.
    m_value->setColor(usable ? QColor() : qvTheme().hintColor);
}

} // namespace orbilume::presentation
