#pragma once

#include "core/clock.h"
#include "domain/light_management/brightness.h"

#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;
class QvShimmer;

/// What a light parameter slider shows and does.
struct QvLightParameterSliderOptions
{
    int value = 0;
    int min = 0;
    int max = 100;
    int step = 1;
    bool isAdjustable = true;
    /// Given for a brightness slider: the value text and unit follow the
    /// brightness display.
    std::optional<domain::Brightness> brightness = std::nullopt;
    /// The colour-temperature track, warm to cold.
    bool gradient = false;
    /// After each change, stay blocked until `setGroupsUpdating(false)`
    /// follows a `setGroupsUpdating(true)`.
    bool waitForGroupUpdate = false;
};

/// The slider of one light parameter: the value large above the track
/// ("SliderBrightnessText") and the unit below it
/// ("QvLightParameterSliderText"). It snaps to its step and reports a value
/// only when the thumb is released, only when it differs from the value
/// reported before, and 10 ms after the release. While it waits for the
/// groups' update (at most 10 s) it is dimmed and inert.
class QvLightParameterSlider : public QWidget
{
    Q_OBJECT

public:
    QvLightParameterSlider(QvLightParameterSliderOptions options,
                           std::function<void(int)> onChanged, core::Clock &clock,
                           const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~QvLightParameterSlider() override;

    int sliderValue() const { return m_sliderValue; }
    QSlider *track() const { return m_track; }
    /// Whether any group of the list is being updated.
    void setGroupsUpdating(bool updating);
    void setLoading(bool isLoading);

private:
    int roundedValue(int value) const;
    void render();
    void released();

    QvLightParameterSliderOptions m_options;
    std::function<void(int)> m_onChanged;
    core::Clock &m_clock;
    int m_sliderValue;
    int m_lastSent = 0;
    bool m_waiting = false;
    bool m_groupsUpdating = false;
    bool m_isLoading = false;
    QvLabel *m_valueText;
    QSlider *m_track;
    QvShimmer *m_shimmer;
    core::Timer m_report;
    core::Timer m_waitLimit;
};

} // namespace orbilume::presentation
