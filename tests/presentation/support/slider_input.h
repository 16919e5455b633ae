#pragma once

#include <QPoint>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace orbilume::test {

inline QStyleOptionSlider sliderStyleOption(const QSlider &track)
{
    QStyleOptionSlider option;
    option.initFrom(&track);
    option.subControls = QStyle::SC_All;
    option.orientation = track.orientation();
    option.minimum = track.minimum();
    option.maximum = track.maximum();
    option.sliderPosition = track.sliderPosition();
    option.sliderValue = track.value();
    option.singleStep = track.singleStep();
    option.pageStep = track.pageStep();
    return option;
}

/// Where the thumb of a horizontal slider is now.
inline QPoint thumbCentre(const QSlider &track)
{
    const QStyleOptionSlider option = sliderStyleOption(track);
    return track.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &track)
        .center();
}

/// Where the thumb's centre lies at `value`.
inline QPoint pointOf(const QSlider &track, int value)
{
    const QStyleOptionSlider option = sliderStyleOption(track);
    const QRect groove =
        track.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &track);
    const QRect handle =
        track.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &track);
    const int x = groove.x() + handle.width() / 2
                  + QStyle::sliderPositionFromValue(track.minimum(), track.maximum(), value,
                                                    groove.width() - handle.width());
    return {x, handle.center().y()};
}

/// Presses the thumb and drags it to where `value` lies, still held.
inline void pressAndDrag(QSlider &track, int value)
{
    QTest::mousePress(&track, Qt::LeftButton, {}, thumbCentre(track));
    QTest::mouseMove(&track, pointOf(track, value));
}

/// Lets go of a held thumb where `value` lies.
inline void releaseAt(QSlider &track, int value)
{
    QTest::mouseRelease(&track, Qt::LeftButton, {}, pointOf(track, value));
}

} // namespace orbilume::test
