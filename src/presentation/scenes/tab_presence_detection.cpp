/*
 * Builds the presence-detection tab and binds its controls to the holder. A control's callback
 * changes the holder, whose stream calls render; render writes the whole state back into the
 * controls and decides which nested blocks are loading. Changes to the background light's switch
 * or level are also sent out as a preview. Each render ends by checking whether a hint about
 * missing lights or sensors is due, and flags in the holder's state keep a hint from being
 * scheduled again. A separate subscription to the groups passes their updating state to the
 * slider.
 */
#include "tab_presence_detection.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::ScenePresenceDetectionCubit;
using application::ScenePresenceDetectionState;
using domain::AutomaticMode;

namespace {

// Stacks the children without gaps and wraps them in one shimmer, so a single setLoading call acts
// on the whole stack. The layout gives the children to the box as their Qt parent. The result may
// itself be a child of another block, which is how the tab nests its levels.
QvShimmer *block(std::initializer_list<QWidget *> children)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *child : children) {
        column->addWidget(child);
    }
    return new QvShimmer(box);
}

} // namespace

TabPresenceDetection::TabPresenceDetection(std::shared_ptr<ScenePresenceDetectionCubit> holder,
                                           SceneTabContext context,
                                           const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_holder(std::move(holder))
    , m_context(std::move(context))
    , m_texts(texts)
    , m_sliderSlot(makeSlot())
{
    setObjectName(QStringLiteral("TabPresenceDetection"));
    QPointer<TabPresenceDetection> self(this);
    // Gives the callbacks the holder only while the tab exists, and null afterwards. They use the
    // raw pointer within the one call and do not keep it; the tab's shared pointer owns the
    // holder.
    const auto holderOf = [self]() -> ScenePresenceDetectionCubit * {
        return self ? self->m_holder.get() : nullptr;
    };

    m_active = new QvToggleSwitch(false, [self, holderOf](bool on) {
        if (auto *h = holderOf()) {
            if (!on) {
                dropFocusWithin(self);
            }
            h->updateMotionControlActive(on);
        }
    });
    m_active->setObjectName(QStringLiteral("PresenceDetectionOnOffSwitch"));
    auto *activeRow = settingRow(QStringLiteral("PresenceDetectionOnOffRow"),
                                 rowLabel(texts.simple_text_constant_presence_detection(),
                                          QStringLiteral("PresenceDetectionOnOffText")),
                                 m_active);

    m_mode = new QvBorderedDropdownButton<AutomaticMode>(
        AutomaticMode::full,
        {{AutomaticMode::full, texts.scene_configuration_tab_presence_detection_fullyautomatic(),
          QStringLiteral("PresenceDetectionModeDropDownItem")},
         {AutomaticMode::half, texts.scene_configuration_tab_presence_detection_semiautomatic(),
          QStringLiteral("PresenceDetectionModeDropDownItem")}},
        [holderOf](AutomaticMode mode) {
            if (auto *h = holderOf()) {
                h->updateMotionControlAutomaticMode(mode);
            }
        });
    m_mode->setObjectName(QStringLiteral("PresenceDetectionModeDropDown"));
    m_mode->setFixedSize(180, 50);
    auto *modeRow = settingRow(QStringLiteral("PresenceDetectionFollowUpRow"), nullptr, m_mode);

    // Makes the text callback for a minutes field. Text that yields no number, or a number outside
    // 1 to 60, leaves the holder as it was: 45 is applied, while 0 and 61 are dropped. The holder
    // is looked up on each call, not when the field is built.
    const auto minutesOf = [](std::function<void(ScenePresenceDetectionCubit &, int)> apply,
                              std::function<ScenePresenceDetectionCubit *()> holder) {
        return [apply, holder](const QString &text) {
            const std::optional<int> value = numberOf(text);
            if (auto *h = holder(); h && value && *value >= 1 && *value <= 60) {
                apply(*h, *value);
            }
        };
    };
    // The bounds 1 and 60 are also checked in minutesOf, so a new range has to be set in both
    // places.
    m_delay = new SizedTextField(
        1, 60, 2,
        minutesOf([](ScenePresenceDetectionCubit &h,
                     int minutes) { h.updateMotionControlShutOffDelayInMinutes(minutes); },
                  holderOf));
    m_delay->setObjectName(QStringLiteral("PresenceDetectionFollowUpTime"));
    auto *delayRow = settingRow(QStringLiteral("PresenceDetectionFollowUpSubtitleRow"),
                                rowLabel(texts.simple_text_constant_follow_up_time(),
                                         QStringLiteral("PresenceDetectionFollowUpSubtitleText")),
                                m_delay);

    m_baseLight = new QvToggleSwitch(false, [self, holderOf](bool on) {
        if (auto *h = holderOf()) {
            if (!on) {
                dropFocusWithin(self);
            }
            // The holder is updated first because previewBaseLight reads the new state from it;
            // the other way round, the preview would show the switch's old position.
            h->updateBaseLightActive(on);
            self->previewBaseLight();
        }
    });
    m_baseLight->setObjectName(QStringLiteral("PresenceDetectionBasicLightingPercentSwitch"));
    auto *baseLightRow =
        settingRow(QStringLiteral("PresenceDetectionBasicLightingPercentSwitchRow"),
                   rowLabel(texts.scene_configuration_tab_presence_detection_baselight(),
                            QStringLiteral("PresenceDetectionBasicLightingPercentText")),
                   m_baseLight);
    auto *sliderRow = new QWidget;
    sliderRow->setObjectName(QStringLiteral("PresenceDetectionBasicLightingPercentDataRow"));
    auto *sliderLayout = new QVBoxLayout(sliderRow);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->addWidget(m_sliderSlot);

    m_timed = new QvToggleSwitch(false, [self, holderOf](bool on) {
        if (auto *h = holderOf()) {
            if (!on) {
                dropFocusWithin(self);
            }
            h->updateBaseLightTimeDurationMode(on);
        }
    });
    m_timed->setObjectName(QStringLiteral("PresenceDetectionBasicLightingFollowUpTimeSwitch"));
    auto *timedRow =
        settingRow(QStringLiteral("PresenceDetectionBasicLightingFollowUpTimeSwitchRow"),
                   rowLabel(texts.simple_text_constant_follow_up_time(),
                            QStringLiteral("PresenceDetectionBasicLightingFollowUpTimeText")),
                   m_timed);
    m_followUp = new SizedTextField(
        1, 60, 2,
        minutesOf([](ScenePresenceDetectionCubit &h,
                     int minutes) { h.updateBaseLightFollowUpTimeMinutes(minutes); },
                  holderOf));
    m_followUp->setObjectName(QStringLiteral("PresenceDetectionBasicLightingFollowUpTime"));
    auto *followUpRow =
        settingRow(QStringLiteral("PresenceDetectionBasicLightingFollowUpTimeDataRow"),
                   rowLabel(texts.scene_configuration_tab_presence_detection_time_minutes(),
                            QStringLiteral("PresenceDetectionBasicLightingFollowUpTimeText")),
                   m_followUp);

    // Built from the inside out, as each block needs its inner block as a child: follow-up time
    // within the dimmable part, that within the settings, and those below the main switch. The
    // mode and delay rows sit outside m_dimmable, so a group without dimmable lights can still use
    // them.
    m_followUpTime = block({followUpRow});
    m_dimmable = block({baseLightRow, sliderRow, timedRow, m_followUpTime});
    m_settings = block({modeRow, delayRow, qvDivider(), m_dimmable});
    m_all = block({activeRow, m_settings});

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, Insets::px(Insets::xl()), 0, Insets::px(Insets::xl()));
    column->addWidget(m_all);
    column->addStretch();
    fillWithScrollingColumn(this, content);

    m_states = follow(this, m_holder->stream(), &TabPresenceDetection::render);
    m_groupStates =
        follow(this, m_context.groups->stream(), &TabPresenceDetection::followGroupUpdates);
    // Must stay behind the creation of all blocks and controls, which render uses unchecked. It
    // also creates the first slider; until then the slot is empty.
    render();
}

TabPresenceDetection::~TabPresenceDetection() = default;

void TabPresenceDetection::render()
{
    const ScenePresenceDetectionState &state = m_holder->state();
    // The whole tab needs both motion sensing and on/off support; one alone keeps it loading. The
    // settings below also need motion control to be active, while the main switch stays outside
    // them so that it can be turned on again.
    m_all->setLoading(!(state.groupSupportsPresenceDetection && state.groupSupportsOnOff));
    m_settings->setLoading(!state.motionControlActive);
    m_dimmable->setLoading(!state.groupSupportsDimmable);
    m_followUpTime->setLoading(!state.groupSupportsDimmable || !state.baseLightTimeDurationMode);

    m_active->setValue(state.motionControlActive);
    m_mode->setValue(state.motionControlAutomaticMode);
    m_delay->setValue(QString::number(state.motionControlShutOffDelayInMinutes));
    // The switches show the effective state, not the stored one. With baseLightActive true and
    // motionControlActive false this one shows off, but the holder keeps true, so the switch shows
    // on again once motion control is active. The follow-up switch below needs a third condition,
    // the duration mode itself.
    m_baseLight->setValue(state.baseLightActive && state.motionControlActive);
    m_timed->setValue(state.baseLightActive && state.baseLightTimeDurationMode
                      && state.motionControlActive);
    // Without the background light its follow-up switch cannot be operated.
    m_timed->control()->setEnabled(state.baseLightActive);
    m_followUp->setValue(QString::number(state.baseLightFollowUpTimeMinutes));
    renderSlider();
    // Runs on every render, the first one included, and so relies on the flags in the state to
    // stay quiet after a hint.
    checkHints();
}

void TabPresenceDetection::renderSlider()
{
    const ScenePresenceDetectionState &state = m_holder->state();
    const int level = state.baseLightBrightness.daliValue();
    // Skips the rebuild when level and enabled state already match. A drag reports its level to
    // the holder, which brings render back here; a new slider at that moment would take the place
    // of the one being dragged. Levels are compared as DALI values, the scale the slider is built
    // on.
    if (m_slider && m_slider->sliderValue() == level
        && m_slider->track()->isEnabled() == state.baseLightActive) {
        return;
    }
    QPointer<TabPresenceDetection> self(this);
    m_slider = new QvLightParameterSlider(
        QvLightParameterSliderOptions{
            .value = level,
            .min = domain::Brightness::kMinDali,
            .max = domain::Brightness::kMaxDali,
            .isAdjustable = state.baseLightActive,
            .brightness = state.baseLightBrightness,
            .waitForGroupUpdate = true,
        },
        [self](int value) {
            if (self) {
                self->m_holder->updateBaseLightBrightness(domain::Brightness(value));
                self->previewBaseLight();
            }
        },
        *m_context.clock, m_texts);
    m_slider->setObjectName(QStringLiteral("PresenceDetectionBasicLightingPercentSlider"));
    setSlot(m_sliderSlot, m_slider);
}

void TabPresenceDetection::previewBaseLight()
{
    // The state after the change: the background light's level, or (no level
    // given) the group's own.
    const ScenePresenceDetectionState &state = m_holder->state();
    domain::LightParameter parameter;
    // Callers must have updated the holder before. With the background light on at DALI level 200
    // the parameter carries on and 200; with it off it carries the off state and no brightness at
    // all.
    parameter.newOnState = domain::OnState{state.baseLightActive};
    if (state.baseLightActive) {
        parameter.newBrightness = state.baseLightBrightness;
    }
    m_context.preview(parameter);
}

void TabPresenceDetection::checkHints()
{
    // Goes through the missing features in a fixed order: switchable lights, dimmable lights,
    // motion sensor. Only the first missing kind of light is told, and a sensor hint that is due
    // as well is handed on as the follow-up of that hint, so the two are not scheduled together.
    const ScenePresenceDetectionState &state = m_holder->state();
    const auto preferences = m_context.preferences;
    QPointer<TabPresenceDetection> self(this);
    const bool missingSensor = !state.groupSupportsPresenceDetection;
    // The follow-up may run after the tab is gone, hence the guarded pointer. Whether a sensor is
    // missing is fixed now, but checkMotionSensorHint reads the flag and the preference afresh
    // when it runs.
    const auto thenSensor = [self, missingSensor] {
        if (self && missingSensor) {
            self->checkMotionSensorHint();
        }
    };
    if (!state.groupSupportsOnOff) {
        if (!state.hintForMissingOnOffLightHasBeenShown
            && preferences->shouldShowPresenceDetectionMissingOnOffLightHint()) {
            // Marked as shown before scheduling, so that a render set off by this change already
            // finds the flag and does not schedule the hint again.
            m_holder->updateHintForMissingOnOffLightsHasBeenShown();
            scheduleSceneHint(
                this, m_texts,
                m_texts.scene_configuration_tab_presence_detection_hint_missing_onoff_light_title(),
                m_texts.scene_configuration_tab_presence_detection_hint_missing_onoff_light_text(),
                [preferences] {
                    return preferences->setShouldShowPresenceDetectionMissingOnOffLightHint();
                },
                thenSensor);
        }
        // Returns even when no hint was scheduled. The render after the flag is set comes through
        // here again, and falling through would bring the sensor hint up beside the first one
        // instead of after it.
        return;
    }
    if (!state.groupSupportsDimmable) {
        if (!state.hintForMissingDimmableLightHasBeenShown
            && preferences->shouldShowPresenceDetectionMissingDimmableLightHint()) {
            m_holder->updateHintForMissingDimmableLightsHasBeenShown();
            scheduleSceneHint(
                this, m_texts,
                m_texts
                    .scene_configuration_tab_presence_detection_hint_missing_dimmable_light_title(),
                m_texts
                    .scene_configuration_tab_presence_detection_hint_missing_dimmable_light_text(),
                [preferences] {
                    return preferences->setShouldShowPresenceDetectionMissingDimmableLightHint();
                },
                thenSensor);
        }
        return;
    }
    if (missingSensor) {
        checkMotionSensorHint();
    }
}

void TabPresenceDetection::checkMotionSensorHint()
{
    const ScenePresenceDetectionState &state = m_holder->state();
    const auto preferences = m_context.preferences;
    // Reached directly from checkHints or as the follow-up of a light hint, so it tests the flag
    // and the preference itself. Whichever way comes first sets the flag, and the other then ends
    // here.
    if (state.hintForMissingPresenceDetectionHasBeenShown
        || !preferences->shouldShowPresenceDetectionMissingInputHint()) {
        return;
    }
    m_holder->updateHintForMissingPresenceDetectionHasBeenShown();
    scheduleSceneHint(
        this, m_texts,
        m_texts.scene_configuration_tab_presence_detection_hint_missing_onoff_light_title(),
        m_texts.scene_configuration_tab_presence_detection_hint_missing_input_text(),
        [preferences] { return preferences->setShouldShowPresenceDetectionMissingInputHint(); });
}

void TabPresenceDetection::followGroupUpdates()
{
    // The groups are followed before the first render creates the slider, so the pointer can still
    // be null here.
    if (m_slider != nullptr) {
        m_slider->setGroupsUpdating(anyGroupUpdating(*m_context.groups));
    }
}

} // namespace orbilume::presentation
