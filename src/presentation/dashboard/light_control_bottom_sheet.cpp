/*
 * Presents the light control of one group as a modal sheet with an on/off switch, a brightness
 * slider and, if the group has it, a colour temperature slider. showLightControlSheet builds the
 * sheet and waits for the modal showing to end. The widget copies its start values from the group;
 * after that each control updates its own member and calls applyChanges, which sends the whole set
 * of values. From the groups stream it takes only whether an update is running, which it passes to
 * the sliders.
 */
#include "light_control_bottom_sheet.h"

#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QBoxLayout>

namespace orbilume::presentation {

namespace {

// Both the slider's range and the clamping of the group's value use these bounds, so they must
// change together.
constexpr int kWarmest = 2700;
constexpr int kColdest = 6500;
constexpr int kPhoneSliderHeight = 100;

// True as soon as any group in the state is updating, not just the one the sheet controls. Without
// a list of groups it is false.
bool anyUpdating(const application::GetGroupsState &state)
{
    if (!state.groupStates) {
        return false;
    }
    return std::any_of(state.groupStates->begin(), state.groupStates->end(),
                       [](const application::GroupState &entry) { return entry.isUpdating; });
}

QWidget *divider()
{
    auto *line = new QWidget;
    line->setFixedWidth(1);
    // A plain QWidget does not fill itself with its palette colour unless asked to, so the line
    // would stay invisible without this.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qvTheme().dividerColor);
    line->setPalette(palette);
    return line;
}

} // namespace

QCoro::Task<> showLightControlSheet(QPointer<QWidget> context, domain::Group group,
                                    LightControlSources sources,
                                    const l10n::AppLocalizations &texts)
{
    // The widget may be gone before the coroutine runs. It then ends without showing anything, and
    // the caller carries on as after a closed sheet.
    if (!context) {
        co_return;
    }
    // Read before context is moved into showModal; the same size decides the phone layout and the
    // sheet's height.
    const QSize window = QvResponsive::windowSize(context);
    auto *sheet =
        new QvBottomSheet(new LightControlBottomSheet(std::move(group), std::move(sources), texts,
                                                      QvResponsive::isPhone(window)),
                          nullptr, LightControlBottomSheet::heightFor(window), window);
    auto showing = QvBottomSheet::showModal(std::move(context), sheet);
    co_await showing;
}

int LightControlBottomSheet::heightFor(QSize window)
{
    return QvResponsive::bottomSheetHeightForLightControl(window);
}

LightControlBottomSheet::LightControlBottomSheet(domain::Group group, LightControlSources sources,
                                                 const l10n::AppLocalizations &texts, bool isPhone,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_group(std::move(group))
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("LightControlBottomSheet"));
    // The start values come from the group once; later changes of the group
    // do not move the sheet.
    const domain::LightParameter &parameter = m_group.lightParameter();
    m_hasBrightness = m_group.hasBrightness();
    m_hasColorTemperature = m_group.hasColorTemperature();
    // An unknown on state is kept apart from off: both show the switch as off, but only a known
    // state can be changed from here.
    m_onStateKnown = parameter.newOnState.has_value();
    if (m_onStateKnown) {
        m_onState = *parameter.newOnState;
    }
    if (m_hasBrightness) {
        m_brightness = parameter.combinedBrightness();
    }
    if (m_hasColorTemperature && parameter.newColorTemperature) {
        // A value outside the slider's range is pulled to the nearest end: 2200 becomes 2700 and
        // 7000 becomes 6500.
        m_colorTemperature.value = qBound(kWarmest, parameter.newColorTemperature->value, kColdest);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *name = new QvLabel(m_group.name().text(), qvTheme().texts.tileTitle);
    name->setObjectName(QStringLiteral("LightControlGroupName"));
    header->addWidget(name, 1);
    m_switch = new QvToggleSwitch(m_onStateKnown && m_onState.isOn, [this](bool value) {
        // With an unknown on state the tap changes no member and sends nothing.
        if (!m_onStateKnown) {
            return;
        }
        m_onState = domain::OnState{value};
        // Dims or frees the sliders at once, without waiting for the groups to report the change.
        render();
        applyChanges();
    });
    m_switch->setObjectName(QStringLiteral("BottomSheetOnOffToggleSwitch"));
    header->addWidget(m_switch);
    column->addLayout(header);

    auto *controls = new QWidget;
    // Phones stack the sliders; wider windows put them side by side, and only then does a divider
    // stand between them.
    auto *sliders =
        new QBoxLayout(isPhone ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, controls);
    sliders->setContentsMargins(0, 0, 0, 0);
    // Present for every group but adjustable only with brightness, whereas the colour slider is
    // left out when the group has no colour temperature. The slider works on the number daliValue
    // returns, and its callback turns the number back into a Brightness.
    m_brightnessSlider = new QvLightParameterSlider(
        QvLightParameterSliderOptions{
            .value = m_brightness.daliValue(),
            .min = 85,
            .max = 254,
            .step = 1,
            .isAdjustable = m_hasBrightness,
            .brightness = m_brightness,
            .waitForGroupUpdate = true,
        },
        [this](int value) {
            m_brightness = domain::Brightness(value);
            applyChanges();
        },
        *m_sources.clock, texts);
    m_brightnessSlider->setObjectName(QStringLiteral("lightControlBrightnessSlider"));
    sliders->addWidget(m_brightnessSlider, 1);
    if (m_hasColorTemperature) {
        if (!isPhone) {
            sliders->addWidget(divider());
        }
        // Steps of 50 hit both ends exactly: 2700 + 76 * 50 = 6500.
        m_colorSlider = new QvLightParameterSlider(
            QvLightParameterSliderOptions{
                .value = m_colorTemperature.value,
                .min = kWarmest,
                .max = kColdest,
                .step = 50,
                .isAdjustable = true,
                .gradient = true,
                .waitForGroupUpdate = true,
            },
            [this](int value) {
                m_colorTemperature = m_colorTemperature.copyWith(value);
                applyChanges();
            },
            *m_sources.clock, texts);
        m_colorSlider->setObjectName(QStringLiteral("lightControlColorTemperatureSlider"));
        sliders->addWidget(m_colorSlider, 1);
    }
    if (isPhone) {
        // Stacked on phones, each slider keeps a fixed height.
        for (QWidget *slider :
             {static_cast<QWidget *>(m_brightnessSlider), static_cast<QWidget *>(m_colorSlider)}) {
            // The colour slider is missing for groups without colour temperature.
            if (slider) {
                slider->setFixedHeight(kPhoneSliderHeight);
            }
        }
    }
    // Only the sliders are wrapped. The switch in the header stays outside, so a group that is off
    // can still be switched on while its sliders are dimmed.
    m_controls = new QvShimmer(controls);
    column->addWidget(m_controls, 1);

    // An update already running when the sheet opens dims it at once.
    m_updating =
        follow(this, m_sources.groups->stream(), &LightControlBottomSheet::showGroupsUpdating);
    showGroupsUpdating(m_sources.groups->state());
    render();
}

// Uses the brightness slider without a check, so it may run only after the constructor has created
// the sliders.
void LightControlBottomSheet::showGroupsUpdating(const application::GetGroupsState &state)
{
    const bool updating = anyUpdating(state);
    m_brightnessSlider->setGroupsUpdating(updating);
    if (m_colorSlider) {
        m_colorSlider->setGroupsUpdating(updating);
    }
}

LightControlBottomSheet::~LightControlBottomSheet() = default;

// Brings the switch and the dimming in line with the on state; the slider positions are not
// touched.
void LightControlBottomSheet::render()
{
    m_switch->setValue(m_onStateKnown && m_onState.isOn);
    // The controls work only while the group is on.
    m_controls->setLoading(!(m_onStateKnown && m_onState.isOn));
}

// Sends on state, brightness and colour temperature together, whichever of them changed, so the
// event describes the sheet's full current state.
void LightControlBottomSheet::applyChanges()
{
    const domain::LightParameter parameter{
        .newOnState = m_onState,
        .newBrightness = m_brightness,
        .newColorTemperature = m_colorTemperature,
    };
    // The event carries the group with the new values applied, not as it was when the sheet
    // opened.
    const domain::Group changed = m_group.setLightParameter(parameter);
    m_sources.parameters->add(application::ChangeGroupParameter{
        .groups = {changed},
        .lightParameter = parameter,
        .deactivateAutomaticControls = true,
    });
}

} // namespace orbilume::presentation
