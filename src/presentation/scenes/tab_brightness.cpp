/*
 * Lets the user set a scene's on state and brightness, either as a fixed level or as the target of
 * automatic control. The brightness holder is the single source of truth: controls write into it,
 * its stream calls render, and render sets the controls from the new state. The on switch and the
 * slider also send a live preview, which reads the holder and so must come after the write. Each
 * render also checks whether a hint about missing lights or a missing sensor is due.
 */
#include "tab_brightness.h"

#include "extended_daylight_parameters.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/mandatory_update_wrapper.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::SceneBrightnessCubit;
using application::SceneBrightnessState;

namespace {

/// The switch, then its texts: a row of the brightness tab.
QWidget *switchRow(const QString &key, QvToggleSwitch *toggle, QWidget *texts)
{
    auto *row = new QWidget;
    row->setObjectName(key);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, Insets::px(Insets::xs()), 0, Insets::px(Insets::xs()));
    layout->setSpacing(Insets::px(Insets::med()));
    layout->addWidget(toggle, 0, Qt::AlignTop);
    layout->addWidget(texts, 1);
    return row;
}

} // namespace

// Handed to the wrapper around the extended parameters together with the gateway's own version.
domain::FirmwareVersion TabBrightness::extendedParametersFirmware()
{
    return domain::FirmwareVersion(domain::FirmwareEdition::premium, 1, 15, 2, 0, 0,
                                   QStringLiteral("std"));
}

// The slider slot starts out empty; the render call at the end creates the first slider.
TabBrightness::TabBrightness(std::shared_ptr<SceneBrightnessCubit> holder, SceneTabContext context,
                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_holder(std::move(holder))
    , m_context(std::move(context))
    , m_texts(texts)
    , m_sliderSlot(makeSlot())
{
    setObjectName(QStringLiteral("TabBrightness"));
    QPointer<TabBrightness> self(this);
    const auto &theme = qvTheme();

    m_isOn = new QvToggleSwitch(false, [self](bool on) {
        if (!self) {
            return;
        }
        // Switching off also ends automatic control, and switching on again does not bring it
        // back. The preview comes last so that it sends the updated state.
        self->m_holder->updateIsOn(on);
        if (!on) {
            self->m_holder->enableAutomaticBrightness(false);
        }
        self->preview();
    });
    m_isOn->setObjectName(QStringLiteral("LightControlOnOffSwitch"));
    auto *onRow = switchRow(QStringLiteral("LightControlOnOffRow"), m_isOn,
                            rowLabel(texts.scene_configuration_tab_brightness_onoff(),
                                     QStringLiteral("LightControlOnOffText")));

    m_harvesting = new QvToggleSwitch(false, [self](bool on) {
        if (!self) {
            return;
        }
        // A copy is needed, since the calls below change the holder's state.
        const SceneBrightnessState state = self->m_holder->state();
        // The level shown so far carries over into the other mode.
        if (on) {
            // The level is written before the mode changes. With a fixed level of 60 and an
            // automatic one of 80, switching on first makes the automatic level 60, so the slider
            // reads 60 before and after and does not jump.
            self->m_holder->updateAutomaticBrightness(state.brightness);
        } else {
            dropFocusWithin(self);
            self->m_holder->updateBrightness(state.automaticBrightness);
        }
        // No preview follows, because on state and shown level are the same as before the switch.
        self->m_holder->enableAutomaticBrightness(on);
    });
    m_harvesting->setObjectName(QStringLiteral("LightControlNoFixedValueSwitch"));
    auto *harvestingTexts = new QWidget;
    auto *harvestingColumn = new QVBoxLayout(harvestingTexts);
    harvestingColumn->setContentsMargins(0, 0, 0, 0);
    harvestingColumn->setSpacing(Insets::px(Insets::xs()));
    harvestingColumn->addWidget(rowLabel(texts.scene_configuration_tab_brightness_constantlight(),
                                         QStringLiteral("LightControlNoFixedValueTitle")));
    auto *subtitle =
        new QvLabel(texts.scene_configuration_tab_brightness_subtitle(), theme.texts.infoTileText);
    subtitle->setObjectName(QStringLiteral("LightControlNoFixedValueSubTitle"));
    subtitle->setMaxLines(3);
    harvestingColumn->addWidget(subtitle);
    m_harvestingRow = new QvShimmer(
        switchRow(QStringLiteral("LightControlNoFixedValueRow"), m_harvesting, harvestingTexts));

    auto *sliderBox = new SceneSurfaceBox;
    // The slider inside is replaced now and then; a fixed height keeps the rows below from moving
    // when that happens.
    sliderBox->setFixedHeight(100);
    auto *sliderLayout = new QVBoxLayout(sliderBox);
    sliderLayout->setContentsMargins(0, Insets::px(Insets::sm()), Insets::px(Insets::lg()),
                                     Insets::px(Insets::sm()));
    sliderLayout->addWidget(m_sliderSlot);

    auto *calibrate = new QvOutlineButton(texts.simple_text_constant_teach_in(), [self] {
        if (self) {
            core::detach(self->m_holder->adoptCurrentBaseTargetValue(),
                         QStringLiteral("Calibration"));
        }
    });
    calibrate->setObjectName(QStringLiteral("LightControlCalibrationButton"));
    m_calibration = new QWidget;
    auto *calibrationRow = new QHBoxLayout(m_calibration);
    calibrationRow->setContentsMargins(0, 0, 0, 0);
    calibrationRow->addStretch(1);
    calibrationRow->addWidget(calibrate);

    // Shares this tab's holder, so both work on one state.
    auto *extended = new ExtendedDaylightParameters(m_holder, texts);
    // The function itself may be unset, which counts as an unknown firmware. The version is read
    // once here, so a later change shows only in a newly built tab.
    const std::optional<domain::FirmwareVersion> firmware =
        m_context.gatewayFirmware ? m_context.gatewayFirmware() : std::nullopt;
    m_extended = new QvShimmer(
        new MandatoryUpdateWrapper(extended, extendedParametersFirmware(), firmware, texts));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, Insets::px(Insets::xl()), 0, Insets::px(Insets::xl()));
    column->setSpacing(Insets::px(Insets::med()));
    column->addWidget(onRow);
    column->addWidget(m_harvestingRow);
    column->addWidget(sliderBox);
    column->addWidget(m_calibration);
    column->addWidget(m_extended);
    column->addStretch();
    fillWithScrollingColumn(this, content);

    // Subscribing does not replace the first render, which is called directly to show the state
    // the holder already has.
    m_states = follow(this, m_holder->stream(), &TabBrightness::render);
    m_groupStates = follow(this, m_context.groups->stream(), &TabBrightness::followGroupUpdates);
    render();
}

TabBrightness::~TabBrightness() = default;

void TabBrightness::render()
{
    const SceneBrightnessState &state = m_holder->state();
    m_isOn->setValue(state.isOn);
    // Without support for automatic control the switch reads off, even if the state still has the
    // mode enabled.
    m_harvesting->setValue(state.supportsAutomaticBrightness && state.enableAutomaticBrightness);
    m_harvesting->control()->setEnabled(state.isOn && state.supportsAutomaticBrightness);
    m_harvestingRow->setLoading(!state.supportsAutomaticBrightness);
    // Calibration is offered only when automatic control is supported, enabled and the scene is
    // on; if one of these is missing the button disappears.
    m_calibration->setVisible(state.supportsAutomaticBrightness && state.enableAutomaticBrightness
                              && state.isOn);
    m_extended->setLoading(!state.enableAutomaticBrightness);
    renderSlider();
    checkHints();
}

void TabBrightness::renderSlider()
{
    const SceneBrightnessState &state = m_holder->state();
    // Each mode keeps its own level, and the slider shows the one of the active mode.
    const domain::Brightness shown =
        state.enableAutomaticBrightness ? state.automaticBrightness : state.brightness;
    const bool adjustable = state.isDimmable && state.isOn;
    // A slider that already shows the right level and can be moved as it should is kept. Moving it
    // writes to the holder and so leads back here; replacing it at that point would take it away
    // from under the user's finger.
    if (m_slider && m_slider->sliderValue() == shown.daliValue()
        && m_slider->track()->isEnabled() == adjustable) {
        return;
    }
    QPointer<TabBrightness> self(this);
    m_slider = new QvLightParameterSlider(
        QvLightParameterSliderOptions{
            .value = shown.daliValue(),
            .min = domain::Brightness::kMinDali,
            .max = domain::Brightness::kMaxDali,
            .isAdjustable = adjustable,
            .brightness = shown,
            .waitForGroupUpdate = true,
        },
        [self](int value) {
            if (!self) {
                return;
            }
            // The mode is looked up on each move and not captured, because a slider can survive a
            // change of mode when the level stays the same.
            if (self->m_holder->state().enableAutomaticBrightness) {
                self->m_holder->updateAutomaticBrightness(domain::Brightness(value));
            } else {
                self->m_holder->updateBrightness(domain::Brightness(value));
            }
            self->preview();
        },
        *m_context.clock, m_texts);
    m_slider->setObjectName(QStringLiteral("BrightnessSlider"));
    // The shimmer's state is fixed at creation, which is one reason why a change of adjustability
    // needs a new slider.
    setSlot(m_sliderSlot, new QvShimmer(m_slider, !adjustable));
}

// Sends the on state along with the level of the active mode, both taken from the holder, so
// callers must store their change first.
void TabBrightness::preview()
{
    const SceneBrightnessState &state = m_holder->state();
    domain::LightParameter parameter;
    parameter.newOnState = domain::OnState{state.isOn};
    parameter.newBrightness =
        state.enableAutomaticBrightness ? state.automaticBrightness : state.brightness;
    m_context.preview(parameter);
}

// Runs on each render, so two things hold a hint back: a flag in the holder's state once it has
// been shown, and a stored preference. Missing dimmable lights come first; the sensor hint follows
// from that hint's callback or, with dimmable lights, directly.
void TabBrightness::checkHints()
{
    const SceneBrightnessState &state = m_holder->state();
    const auto preferences = m_context.preferences;
    if (!state.isDimmable) {
        if (state.hintForMissingDimmableLightsHasBeenShown
            || !preferences->shouldShowBrightnessMissingDimmableLightsHint()) {
            return;
        }
        // Raised before the hint is scheduled, so that a further render does not schedule it a
        // second time.
        m_holder->updateHintForMissingDimmableLightsHasBeenShown();
        QPointer<TabBrightness> self(this);
        // Remembered now, as the callback runs later and should follow up on the situation that
        // led to this hint.
        const bool missingSensor = !state.supportsAutomaticBrightness;
        scheduleSceneHint(
            this, m_texts, m_texts.scene_configuration_tab_brightness_hint_missing_lights_title(),
            m_texts.scene_configuration_tab_presence_detection_hint_missing_dimmable_light_text(),
            [preferences] {
                return preferences->setShouldShowBrightnessMissingDimmableLightsHint();
            },
            [self, missingSensor] {
                if (self && missingSensor) {
                    self->checkSensorHint();
                }
            });
        return;
    }
    if (!state.supportsAutomaticBrightness) {
        checkSensorHint();
    }
}

// Reached from checkHints or from the callback of the first hint, so it tests its own flag and
// preference again instead of relying on the caller.
void TabBrightness::checkSensorHint()
{
    const SceneBrightnessState &state = m_holder->state();
    const auto preferences = m_context.preferences;
    if (state.hintForMissingInputHasBeenShown
        || !preferences->shouldShowAutomaticLightControlMissingInputHint()) {
        return;
    }
    // As with the other hint, the flag goes up first to prevent a duplicate.
    m_holder->updateHintForMissingInputHasBeenShown();
    scheduleSceneHint(
        this, m_texts, m_texts.scene_configuration_tab_brightness_hint_missing_input_title(),
        m_texts.scene_configuration_tab_brightness_hint_missing_input_text(), [preferences] {
            return preferences->setShouldShowAutomaticLightControlMissingInputHint();
        });
}

// Passes on whether any group is updating, without rebuilding the slider, which was created to
// wait for group updates.
void TabBrightness::followGroupUpdates()
{
    if (m_slider != nullptr) {
        m_slider->setGroupsUpdating(anyGroupUpdating(*m_context.groups));
    }
}

} // namespace orbilume::presentation
