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
/// ("QvLightParameterSliderText"). It snaps to its step and reports what it
/// shows, only when that differs from the value reported before: 10 ms after
/// a drag (or a click on the track) is released, and after a short pause
/// once arrow keys or wheel turns stop. The wheel moves the slider only while
/// it has the keyboard focus; otherwise the turn goes on to the page, so
/// scrolling past a slider never changes a level. While it waits for the
/// groups' update (at most 10 s) it is dimmed and takes no input.
class QvLightParameterSlider : public QWidget
{
    Q_OBJECT

public:
    QvLightParameterSlider(QvLightParameterSliderOptions options,
                           std::function<void(int)> onChanged, core::Clock &clock,
                           const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~QvLightParameterSlider() override;

    int sliderValue() const { return m_sliderValue; }
    QSlider *track() const;
    /// Whether any group of the list is being updated.
    void setGroupsUpdating(bool updating);
    void setLoading(bool isLoading);

private:
    class Track;

    int roundedValue(int value) const;
    bool blocked() const;
    void moved(int position);
    void render();
    void send();

    QvLightParameterSliderOptions m_options;
    std::function<void(int)> m_onChanged;
    core::Clock &m_clock;
    int m_sliderValue;
    int m_lastSent = 0;
    bool m_waiting = false;
    bool m_groupsUpdating = false;
    bool m_isLoading = false;
    /// The brightness the value text shows: the caller's, then the one under
    /// the thumb once it moves.
    std::optional<domain::Brightness> m_brightness;
    QvLabel *m_valueText;
    Track *m_track;
    QvShimmer *m_shimmer;
    core::Timer m_settle;
    core::Timer m_report;
    core::Timer m_waitLimit;
};

} // namespace orbilume::presentation
