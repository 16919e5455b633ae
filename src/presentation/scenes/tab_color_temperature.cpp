/*
 * Builds the tab that sets a scene's colour temperature and keeps it in step with the holder's
 * state. Input from the slider or the curve switch goes to the holder first and then out as a
 * preview; the holder's stream calls render, which writes the state back into the widgets. A
 * second subscription, on the groups, tells the slider whether a group is updating. The first
 * render comes after the widgets are built, because it uses their pointers without checking them.
 */
#include "tab_color_temperature.h"

#include "hcl_curve_picture.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_preferences.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::SceneColorTemperatureCubit;
using application::SceneColorTemperatureState;

namespace {

constexpr int kMinKelvin = 2700;
constexpr int kMaxKelvin = 6500;

} // namespace

// Keeps a reference to the texts, not a copy, so they must outlive the tab.
TabColorTemperature::TabColorTemperature(std::shared_ptr<SceneColorTemperatureCubit> holder,
                                         SceneTabContext context,
                                         const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_holder(std::move(holder))
    , m_context(std::move(context))
    , m_texts(texts)
    , m_sliderSlot(makeSlot())
{
    setObjectName(QStringLiteral("TabColorTemperature"));
    QPointer<TabColorTemperature> self(this);

    auto *block = new SceneSurfaceBox;
    // 130 less the margins of 15 above and below leaves the 100 that the slot takes.
    block->setFixedHeight(130);
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 15, Insets::px(Insets::lg()), 15);
    m_sliderSlot->setFixedHeight(100);
    blockLayout->addWidget(m_sliderSlot);
    m_sliderBlock = new QvShimmer(block);

    // The callback holds a QPointer, which turns null with the tab, so a late call does nothing.
    m_curve = new QvToggleSwitch(false, [self](bool on) {
        if (!self) {
            return;
        }
        if (!on) {
            dropFocusWithin(self);
        }
        self->m_holder->updateUseHclCurve(on);
        self->preview();
    });
    m_curve->setObjectName(QStringLiteral("ColorControlOnOffSwitch"));
    auto *curveRow = new QWidget;
    auto *curveLayout = new QHBoxLayout(curveRow);
    curveLayout->setContentsMargins(0, 0, 0, 0);
    curveLayout->setSpacing(Insets::px(Insets::med()));
    curveLayout->addWidget(m_curve);
    curveLayout->addWidget(rowLabel(texts.scene_configuration_tab_colortemp_hcl_curve(),
                                    QStringLiteral("ColorControlOnOffSwitchText")),
                           1);
    m_curveRow = new QvShimmer(curveRow);
    m_picture = new QvShimmer(new HclCurvePicture);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, Insets::px(Insets::xl()), 0, Insets::px(Insets::xl()));
    column->setSpacing(Insets::px(Insets::med()));
    column->addWidget(m_sliderBlock);
    column->addWidget(m_curveRow);
    column->addSpacing(Insets::px(Insets::lg()));
    column->addWidget(m_picture);
    column->addSpacing(Insets::px(Insets::lg()));
    column->addStretch();
    fillWithScrollingColumn(this, content);

    m_states = follow(this, m_holder->stream(), &TabColorTemperature::render);
    m_groupStates =
        follow(this, m_context.groups->stream(), &TabColorTemperature::followGroupUpdates);
    // The switch was built with false; this puts the holder's actual state into the widgets.
    render();
}

TabColorTemperature::~TabColorTemperature() = default;

void TabColorTemperature::render()
{
    const SceneColorTemperatureState &state = m_holder->state();
    // For a group with colour temperature the curve swaps two parts: on, the slider block is
    // loading and the picture is not; off, the other way round. Without colour temperature the
    // slider block and the switch row are both loading.
    m_sliderBlock->setLoading(state.useHclCurve || !state.hasColorTemperature);
    m_curveRow->setLoading(!state.hasColorTemperature);
    m_curve->setValue(state.useHclCurve);
    m_picture->setLoading(!state.useHclCurve);
    renderSlider();

    const auto preferences = m_context.preferences;
    if (!state.hasColorTemperature && !m_holder->missingLightsHintShown
        && preferences->shouldShowColorTemperatureMissingLightsHint()) {
        // Set before the hint is scheduled, since later state changes render again and would queue
        // it a second time. The flag sits in the holder, so a new tab on the same holder stays
        // quiet too.
        m_holder->missingLightsHintShown = true;
        scheduleSceneHint(
            this, m_texts, m_texts.scene_configuration_tab_colortemp_hint_missing_lights_title(),
            m_texts.scene_configuration_tab_colortemp_hint_missing_lights_text(), [preferences] {
                return preferences->setShouldShowColorTemperatureMissingLightsHint();
            });
    }
}

void TabColorTemperature::renderSlider()
{
    const SceneColorTemperatureState &state = m_holder->state();
    // A slider that already matches stays in place: after a drag to 4000 the holder also says
    // 4000, and the render that follows must not replace the slider in use. A different value or a
    // changed hasColorTemperature gets a new slider, built with both.
    if (m_slider && m_slider->sliderValue() == state.colorTemperatureValue
        && m_slider->track()->isEnabled() == state.hasColorTemperature) {
        return;
    }
    QPointer<TabColorTemperature> self(this);
    m_slider = new QvLightParameterSlider(
        QvLightParameterSliderOptions{
            .value = state.colorTemperatureValue,
            .min = kMinKelvin,
            .max = kMaxKelvin,
            .step = 50,
            .isAdjustable = state.hasColorTemperature,
            .gradient = true,
            .waitForGroupUpdate = true,
        },
        [self](int kelvin) {
            if (self) {
                self->m_holder->updateColorTemperatureValue(kelvin);
                self->preview();
            }
        },
        *m_context.clock, m_texts);
    m_slider->setObjectName(QStringLiteral("ColorTemperatureSlider"));
    setSlot(m_sliderSlot, m_slider);
}

void TabColorTemperature::preview()
{
    // Reads the value from the holder, so callers update that first. The curve switch sends this
    // same fixed value, whether it goes on or off.
    domain::LightParameter parameter;
    parameter.newColorTemperature =
        domain::ColorTemperature{m_holder->state().colorTemperatureValue, kMinKelvin, kMaxKelvin};
    m_context.preview(parameter);
}

void TabColorTemperature::followGroupUpdates()
{
    if (m_slider != nullptr) {
        m_slider->setGroupsUpdating(anyGroupUpdating(*m_context.groups));
    }
}

} // namespace orbilume::presentation
