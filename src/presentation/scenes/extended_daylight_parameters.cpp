/*
 * Builds a foldable block of rows for daylight control and keeps it in step with a
 * SceneBrightnessCubit. An edit goes from a control's callback to an update method of the cubit;
 * the cubit's stream then calls render(), which writes the state back into the controls. render()
 * also decides which rows shimmer and whether the switch-off rows or the minimum level are shown.
 * The sensor value is requested when the block unfolds and when a refresh button is pressed. The
 * constructor has to create the controls before its first render(), which uses them without
 * testing for null, except for the minimum level's field.
 */
#include "extended_daylight_parameters.h"

#include "scene_configuration_widgets.h"

#include "application/scenes/extended_parameters_constants.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::ExtendedParametersConstants;
using application::SceneBrightnessCubit;
using application::SceneBrightnessState;

namespace {

/// The information icon of a row: a press shows the row's explanation
/// above it for 30 seconds.
class InfoIcon : public QvPressArea
{
public:
    explicit InfoIcon(QString tooltip)
        : QvPressArea({})
        , m_tooltip(std::move(tooltip))
    {
        setObjectName(QStringLiteral("ParameterInfoIcon"));
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The 16 pixel icon in the 20 pixel square leaves 2 pixels on each side. The colour is
        // looked up at each paint, so a repaint after a theme change uses the new one.
        painter.drawPixmap(2, 2,
                           QvIconRenderer::instance().pixmap(QvStandardIcon::infoOutline, 16,
                                                             qvTheme().primaryColor,
                                                             devicePixelRatioF()));
    }

    void mouseReleaseEvent(QMouseEvent *) override
    {
        // The tip is anchored to the middle of the icon's top edge, at x = 10 of 20. Because
        // rect() is passed, Qt hides the tip as soon as the cursor leaves the icon, so the 30000
        // ms are an upper limit.
        QToolTip::showText(mapToGlobal(QPoint(width() / 2, 0)), m_tooltip, this, rect(), 30000);
    }

private:
    QString m_tooltip;
};

} // namespace

// Gives the label for a speed name. A name other than "slow" and "medium" gets the label for high,
// so an unknown name is not reported.
QString translateAdjustmentSpeedItemValue(const l10n::AppLocalizations &texts, const QString &name)
{
    if (name == QStringLiteral("slow")) {
        return texts.simple_text_constant_extended_constant_light_parameters_low();
    }
    if (name == QStringLiteral("medium")) {
        return texts.simple_text_constant_extended_constant_light_parameters_middle();
    }
    return texts.simple_text_constant_extended_constant_light_parameters_high();
}

// Gives the name under which the dropdown lists a speed. The three strings must stay equal to the
// item values built in the constructor, because render() selects the item by this name.
QString adjustmentSpeedName(domain::AdjustmentSpeed speed)
{
    switch (speed) {
    case domain::AdjustmentSpeed::slow: return QStringLiteral("slow");
    case domain::AdjustmentSpeed::medium: return QStringLiteral("medium");
    case domain::AdjustmentSpeed::fast: break;
    }
    return QStringLiteral("fast");
}

// m_body is created without a parent and is adopted by the column layout at the end, as are the
// rows by the layouts they are added to.
ExtendedDaylightParameters::ExtendedDaylightParameters(std::shared_ptr<SceneBrightnessCubit> holder,
                                                       const l10n::AppLocalizations &texts,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_holder(std::move(holder))
    , m_texts(texts)
    , m_body(new QWidget)
{
    setObjectName(QStringLiteral("ExtendedDaylightParameters"));
    QPointer<ExtendedDaylightParameters> self(this);
    // Gives null once the widget is destroyed. A non-null result therefore also shows that self is
    // alive, which the switch callbacks below rely on when they use self without a test of its
    // own.
    const auto holderOf = [self]() -> SceneBrightnessCubit * {
        return self ? self->m_holder.get() : nullptr;
    };
    // Turns an update method of the cubit into a callback for a text field. With
    // updateShutOffDelay, the text "15" leads to updateShutOffDelay(15); a text for which
    // numberOf() gives no value is dropped and the state stays as it was.
    const auto whenNumber = [holderOf](void (SceneBrightnessCubit::*apply)(int)) {
        return [holderOf, apply](const QString &text) {
            const std::optional<int> value = numberOf(text);
            if (auto *h = holderOf(); h && value) {
                (h->*apply)(*value);
            }
        };
    };
    const auto &theme = qvTheme();

    // The title row unfolds the rows.
    auto *title = new QvPressArea(QvPressArea::Actions{.onTap = [self] {
        if (self) {
            self->setExpanded(!self->isExpanded());
        }
    }});
    title->setObjectName(QStringLiteral("ExtendedDaylightParametersTitle"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, Insets::px(Insets::sm()), 0, Insets::px(Insets::sm()));
    auto *titleText =
        new QvLabel(texts.simple_text_constant_extended_constant_light_parameters_title(),
                    QvTextStyle{16, 600, 1.0, theme.texts.body.color});
    // The label and the arrow let mouse events through, so a press on either reaches the title row
    // beneath them.
    titleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(titleText, 1);
    m_arrow = new QvAppIcon(AppIcons::arrowDown2, 20, theme.primaryColor);
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(m_arrow);

    m_sensorValue = new QvLabel(QString(), theme.texts.body);
    m_sensorValue->setObjectName(QStringLiteral("CurrentSensorValueText"));
    m_targetValue = new QvLabel(QString(), theme.texts.body);
    m_targetValue->setObjectName(QStringLiteral("CurrentTargetValueText"));
    m_baseTarget =
        new SizedTextField(domain::BaseTargetValue::kMinValue, domain::BaseTargetValue::kMaxValue,
                           4, whenNumber(&SceneBrightnessCubit::updateBaseTargetValue));
    m_baseTarget->setObjectName(QStringLiteral("BaseTargetValueField"));
    m_correction = new QvToggleSwitch(false, [self, holderOf](bool on) {
        if (auto *h = holderOf()) {
            // Focus is dropped before the cubit is updated, because the update can lead to a
            // render() that puts the dependent rows, and a field being edited in them, under the
            // shimmer.
            if (!on) {
                dropFocusWithin(self);
            }
            h->updateDynamicValueCorrectionOnOff(on);
        }
    });
    m_correction->setObjectName(QStringLiteral("DynamicValueCorrectionSwitch"));
    // The field works in ticks from 0 to 100. render() converts the stored factor with
    // dynamicCorrectionValueToTick() before showing it, so the two numbers need not be equal.
    m_correctionFactor = new SizedTextField(
        0, 100, 4, whenNumber(&SceneBrightnessCubit::updateDynamicValueCorrectionValue));
    m_correctionFactor->setObjectName(QStringLiteral("CorrectionFactorField"));
    std::vector<QvDropdownItem<QString>> speeds;
    for (const QString &name :
         {QStringLiteral("slow"), QStringLiteral("medium"), QStringLiteral("fast")}) {
        // The item's value is the fixed name that goes to the cubit; only the label is translated.
        speeds.push_back({name, translateAdjustmentSpeedItemValue(texts, name)});
    }
    m_speed =
        new QvDropdownButton<QString>(QStringLiteral("medium"), speeds, [holderOf](QString name) {
            if (auto *h = holderOf()) {
                h->updateAdjustmentSpeed(name);
            }
        });
    m_speed->setObjectName(QStringLiteral("ControlSpeedDropdown"));
    m_speed->setFixedWidth(160);
    m_canTurnOff = new QvToggleSwitch(false, [self, holderOf](bool on) {
        if (auto *h = holderOf()) {
            // Focus has to leave before the update, since render() hides the delay and threshold
            // rows when this switch is off.
            if (!on) {
                dropFocusWithin(self);
            }
            // One press changes two settings. The minimum level is overwritten each time, so a
            // level entered earlier is not restored by switching on and off again.
            h->updateShutOffDelayOnOff(on);
            // Switched on: no minimum level; off: the lowest, DALI 85 in every scale.
            h->updateMinDimLevel(on ? 0 : 1);
        }
    });
    m_canTurnOff->setObjectName(QStringLiteral("MaySwitchOffSwitch"));
    m_shutOffDelay =
        new SizedTextField(1, 60, 2, whenNumber(&SceneBrightnessCubit::updateShutOffDelay));
    m_shutOffDelay->setObjectName(QStringLiteral("SwitchOffDelayField"));
    m_shutOffThreshold =
        new SizedTextField(0, 30, 2, whenNumber(&SceneBrightnessCubit::updateShutOffThreshold));
    m_shutOffThreshold->setObjectName(QStringLiteral("SwitchOffThresholdField"));

    // The last two arguments of row() are the divider below the row and the indentation. Rows that
    // depend on a switch are indented, and the divider comes after the last row of such a group,
    // not after the switch itself.
    auto *sensorRow = row(
        QStringLiteral("CurrentSensorValueRow"), texts.simple_text_constant_current_sensor_value(),
        texts.simple_text_constant_current_sensor_value_tooltip(),
        refreshControl(m_sensorValue, QStringLiteral("RefreshSensorValueButton")), true, false);
    auto *baseRow = row(
        QStringLiteral("BaseTargetValueRow"),
        texts.simple_text_constant_extended_constant_light_parameters_base_target_value(),
        texts.simple_text_constant_extended_constant_light_parameters_base_target_value_tooltip(),
        m_baseTarget, true, false);
    auto *correctionRow = row(
        QStringLiteral("DynamicValueCorrectionRow"),
        texts.simple_text_constant_extended_constant_light_parameters_dynamic_value_correction(),
        texts
            .simple_text_constant_extended_constant_light_parameters_dynamic_value_correction_tooltip(),
        m_correction, false, false);
    auto *targetRow = row(
        QStringLiteral("CurrentTargetValueRow"),
        texts.simple_text_constant_extended_constant_light_parameters_current_target_value(),
        texts
            .simple_text_constant_extended_constant_light_parameters_current_target_value_tooltip(),
        refreshControl(m_targetValue, QStringLiteral("RefreshTargetValueButton")), false, true);
    auto *factorRow = row(
        QStringLiteral("CorrectionFactorRow"),
        texts
            .simple_text_constant_extended_constant_light_parameters_daylight_influence_on_sensor(),
        texts
            .simple_text_constant_extended_constant_light_parameters_daylight_influence_on_sensor_tooltip(),
        m_correctionFactor, true, true);
    auto *speedRow =
        row(QStringLiteral("ControlSpeedRow"),
            texts.simple_text_constant_extended_constant_light_parameters_control_speed(),
            texts.simple_text_constant_extended_constant_light_parameters_control_speed_tooltip(),
            m_speed, true, false);
    auto *canTurnOffRow =
        row(QStringLiteral("MaySwitchOffRow"),
            texts.simple_text_constant_extended_constant_light_parameters_can_turn_off(),
            texts.simple_text_constant_extended_constant_light_parameters_can_turn_off_tooltip(),
            m_canTurnOff, false, false);
    auto *delayRow = row(
        QStringLiteral("SwitchOffDelayRow"),
        texts.simple_text_constant_extended_constant_light_parameters_switch_off_delay(),
        texts.simple_text_constant_extended_constant_light_parameters_switch_off_delay_tooltip(),
        m_shutOffDelay, false, true);
    auto *thresholdRow = row(
        QStringLiteral("SwitchOffThresholdRow"),
        texts.simple_text_constant_extended_constant_light_parameters_shut_off_threshold(),
        texts.simple_text_constant_extended_constant_light_parameters_shut_off_threshold_tooltip(),
        m_shutOffThreshold, false, true);
    // The delay and threshold rows share one container, so render() shows or hides them in a
    // single step.
    m_switchOffRows = new QWidget;
    auto *switchOffColumn = new QVBoxLayout(m_switchOffRows);
    switchOffColumn->setContentsMargins(0, 0, 0, 0);
    switchOffColumn->setSpacing(0);
    switchOffColumn->addWidget(delayRow);
    switchOffColumn->addWidget(thresholdRow);

    // The minimum level's field and title follow the display scale, so the
    // row is laid out with the first state.
    m_minDimRow = new QWidget;
    m_minDimRow->setObjectName(QStringLiteral("MinimumDimmingValueRow"));
    // Null tells render() that the field has not been built yet. It stays null until the first
    // state in which this row is shown.
    m_minDimLevel = nullptr;
    auto *minDimColumn = new QVBoxLayout(m_minDimRow);
    minDimColumn->setContentsMargins(0, 0, 0, 0);

    auto *correcting = new QWidget;
    auto *correctingColumn = new QVBoxLayout(correcting);
    correctingColumn->setContentsMargins(0, 0, 0, 0);
    correctingColumn->setSpacing(0);
    correctingColumn->addWidget(targetRow);
    correctingColumn->addWidget(factorRow);
    // This shimmer lies inside m_whileOn, so these two rows depend on both conditions: the state
    // being on and the correction being on.
    m_whileCorrecting = new QvShimmer(correcting);

    auto *onRows = new QWidget;
    auto *onColumn = new QVBoxLayout(onRows);
    onColumn->setContentsMargins(0, 0, 0, 0);
    onColumn->setSpacing(0);
    onColumn->addWidget(baseRow);
    onColumn->addWidget(correctionRow);
    onColumn->addWidget(m_whileCorrecting);
    onColumn->addWidget(speedRow);
    onColumn->addWidget(canTurnOffRow);
    onColumn->addWidget(m_switchOffRows);
    onColumn->addWidget(m_minDimRow);
    m_whileOn = new QvShimmer(onRows);

    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    // The sensor row stays outside m_whileOn, so the reading and its refresh button remain
    // available when the state is off.
    bodyColumn->addWidget(sensorRow);
    bodyColumn->addWidget(m_whileOn);
    // The block starts folded. Hiding the body explicitly also makes isExpanded() answer false
    // before the widget is first shown.
    m_body->setVisible(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title);
    column->addWidget(m_body);

    m_states = follow(this, m_holder->stream(), &ExtendedDaylightParameters::render);
    // Fills the controls from the present state without waiting for the next change on the stream.
    render();
}

ExtendedDaylightParameters::~ExtendedDaylightParameters() = default;

bool ExtendedDaylightParameters::isExpanded() const
{
    // isVisibleTo() ignores whether this widget itself is on screen. With isVisible() an unfolded
    // block on a hidden page would count as folded, and setExpanded() would act on the wrong
    // answer.
    return m_body->isVisibleTo(this);
}

void ExtendedDaylightParameters::setExpanded(bool expanded)
{
    // A repeated call ends here, so it does not request the sensor value again.
    if (expanded == isExpanded()) {
        return;
    }
    m_body->setVisible(expanded);
    if (expanded) {
        // Unfolding shows the sensor as it is now.
        core::detach(m_holder->updateCurrentSensorValue(), QStringLiteral("Current sensor value"));
    }
}

// Puts a refresh button in front of a value label and returns the box that holds both. The key
// only names the button; both rows that use this send the same request to the cubit.
QWidget *ExtendedDaylightParameters::refreshControl(QvLabel *value, const QString &key)
{
    QPointer<ExtendedDaylightParameters> self(this);
    auto *refresh = new QvIconButton(
        AppIcons::refresh,
        [self] {
            if (self) {
                core::detach(self->m_holder->updateCurrentSensorValue(),
                             QStringLiteral("Current sensor value"));
            }
        },
        16);
    refresh->setObjectName(key);
    refresh->setFixedSize(20, 25);
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Insets::px(Insets::sm()));
    row->addWidget(refresh);
    // The minimum width and the right alignment keep the button in place while the number changes
    // its length, as long as the text fits into 48 pixels.
    value->setMinimumWidth(48);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value);
    return box;
}

// Lays out one setting: title and information icon on the left, the control on the right and, if
// wanted, a divider below. The control is reparented into the row, so it can belong to one row
// only. The returned box has no parent until the caller adds it to a layout.
QWidget *ExtendedDaylightParameters::row(const QString &key, const QString &title,
                                         const QString &tooltip, QWidget *control, bool line,
                                         bool indented)
{
    auto *box = new QWidget;
    box->setObjectName(key);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = rowLabel(title);
    auto *titleBox = new QWidget;
    auto *titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(Insets::px(Insets::sm()));
    titleRow->addWidget(label, 1);
    titleRow->addWidget(new InfoIcon(tooltip));
    auto *content = new QWidget;
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(indented ? Insets::px(Insets::xl()) : 0,
                                   Insets::px(Insets::xs()), 0, Insets::px(Insets::xs()));
    contentRow->setSpacing(Insets::px(Insets::med()));
    contentRow->addWidget(titleBox, 1);
    contentRow->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(content);
    if (line) {
        column->addWidget(qvDivider(Qt::Horizontal, QColor::fromRgba(0xFFE5E5E5)));
    }
    return box;
}

// Writes the cubit's state into the controls; it runs once from the constructor and then for
// changes on the stream. The minimum level comes last because that part is skipped while its row
// is hidden.
void ExtendedDaylightParameters::render()
{
    const SceneBrightnessState &state = m_holder->state();
    m_sensorValue->setText(QString::number(state.currentSensorValue));
    m_targetValue->setText(QString::number(state.currentTargetValue));
    // A state without a base target shows a dash instead of a number.
    m_baseTarget->setValue(state.baseTargetValue ? QString::number(state.baseTargetValue->value)
                                                 : QStringLiteral("-"));
    m_correction->setValue(state.dynamicCorrectionValueOnOff);
    m_correctionFactor->setValue(QString::number(
        ExtendedParametersConstants::dynamicCorrectionValueToTick(state.dynamicCorrectionValue)));
    m_speed->setValue(adjustmentSpeedName(state.adjustmentSpeed));
    m_canTurnOff->setValue(state.canTurnOffSwitchState);
    // The shimmers take the negated flags: they run while the function they cover is off.
    m_whileOn->setLoading(!state.isOn);
    m_whileCorrecting->setLoading(!state.dynamicCorrectionValueOnOff);
    // The switch-off rows and the minimum level exclude each other; the same flag shows one and
    // hides the other.
    m_switchOffRows->setVisible(state.canTurnOffSwitchState);
    m_minDimRow->setVisible(!state.canTurnOffSwitchState);
    m_shutOffDelay->setValue(QString::number(state.shutOffDelay));
    m_shutOffThreshold->setValue(QString::number(state.shutOffThreshold));
    // The hidden minimum level is neither built nor updated. It catches up in the first render()
    // after the switch is turned off.
    if (state.canTurnOffSwitchState) {
        return;
    }
    const QString unit = domain::Brightness::unit(true);
    // The unit decides the upper end of the range: "%" gives 1 to 100, any other unit 1 to
    // kMaxDali.
    const int max = unit == QStringLiteral("%") ? 100 : domain::Brightness::kMaxDali;
    // While the range stays the same the field is kept, so a state change caused by typing does
    // not replace the field under the user's hands.
    if (m_minDimLevel == nullptr || m_minDimMax != max) {
        // Built anew when the display scale changes its range.
        if (QLayoutItem *old = m_minDimRow->layout()->takeAt(0)) {
            // takeAt() only removes the item from the layout, so the widget and the item are each
            // released here. The widget goes through deleteLater(), which lets a callback of the
            // old field that may still be running finish first. On the first build the layout is
            // empty and this block is skipped.
            old->widget()->deleteLater();
            delete old;
        }
        QPointer<ExtendedDaylightParameters> self(this);
        // Remembered so that the next render() can tell whether the range has changed.
        m_minDimMax = max;
        m_minDimLevel = new SizedTextField(
            1, max, 3,
            [self](const QString &text) {
                if (const std::optional<int> value = numberOf(text); self && value) {
                    self->m_holder->updateMinDimLevel(*value);
                }
            },
            [self] {
                // A level below the lowest one is stored as the lowest; the
                // field shows what is stored once the entry is done.
                if (self) {
                    self->m_minDimLevel->showHeldValue();
                }
            });
        m_minDimLevel->setObjectName(QStringLiteral("MinimumDimmingValueField"));
        // The title contains the unit, so the whole row is built again together with the field.
        m_minDimRow->layout()->addWidget(row(
            QStringLiteral("MinimumDimmingValueContent"),
            m_texts
                .simple_text_constant_extended_constant_light_parameters_behavior_on_min_dimming_level(
                    unit),
            m_texts
                .simple_text_constant_extended_constant_light_parameters_behavior_on_min_dimming_level_tooltip(),
            m_minDimLevel, true, false));
    }
    // A state without a minimum level is shown as 0.
    m_minDimLevel->setValue(QString::number(state.minDimLevel ? state.minDimLevel->value() : 0));
}

} // namespace orbilume::presentation
