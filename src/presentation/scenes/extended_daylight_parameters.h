#pragma once

#include "core/subscription.h"
#include "domain/light_management/sensor_parameters.h"

#include <QWidget>

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class SceneBrightnessCubit;
}

namespace orbilume::presentation {

class QvLabel;
class QvShimmer;
class QvToggleSwitch;
class SizedTextField;
template<typename T>
class QvDropdownButton;

/// The label of a control speed: "slow", "medium", and "fast" for any other name.
QString translateAdjustmentSpeedItemValue(const l10n::AppLocalizations &texts, const QString &name);
/// The name the holder takes for a speed ("slow", "medium", "fast").
QString adjustmentSpeedName(domain::AdjustmentSpeed speed);

/// "Extended daylight harvesting parameters" ("ExtendedDaylightParameters"),
/// collapsed at first ("ExtendedDaylightParametersTitle" unfolds it and
/// reads the sensor): the measured and target light values, the basic
/// setpoint, the dynamic setpoint correction with its correction factor
/// (shown as 110 minus the stored value), the control speed, and either the
/// switch-off delay and threshold or the minimum dimming value. Only the
/// sensor value can be refreshed while the scene leaves the group off.
class ExtendedDaylightParameters : public QWidget
{
    Q_OBJECT

public:
    ExtendedDaylightParameters(std::shared_ptr<application::SceneBrightnessCubit> holder,
                               const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~ExtendedDaylightParameters() override;

    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    void render();
    QWidget *row(const QString &key, const QString &title, const QString &tooltip, QWidget *control,
                 bool line, bool indented);
    QWidget *refreshControl(QvLabel *value, const QString &key);

    std::shared_ptr<application::SceneBrightnessCubit> m_holder;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_body;
    QWidget *m_arrow;
    QvLabel *m_sensorValue;
    QvLabel *m_targetValue;
    SizedTextField *m_baseTarget;
    QvToggleSwitch *m_correction;
    SizedTextField *m_correctionFactor;
    QvDropdownButton<QString> *m_speed;
    QvToggleSwitch *m_canTurnOff;
    SizedTextField *m_shutOffDelay;
    SizedTextField *m_shutOffThreshold;
    SizedTextField *m_minDimLevel;
    QvShimmer *m_whileOn;
    QvShimmer *m_whileCorrecting;
    QWidget *m_switchOffRows;
    QWidget *m_minDimRow;
    int m_minDimMax = 0;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
