// The light-parameter slider on its real widget: what it sends on release
// and how long it stays blocked afterwards.

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_shimmer.h"
#include "support/fake_clock.h"

#include <QSlider>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Slider
{
    explicit Slider(QvLightParameterSliderOptions options)
        : slider(
            options, [this](int value) { sent.push_back(value); }, clock, *texts)
    {
        slider.show();
    }
    /// Drags the thumb to `value` and lets go.
    void release(int value)
    {
        Q_EMIT slider.track()->sliderPressed();
        slider.track()->setValue(value);
        Q_EMIT slider.track()->sliderReleased();
        clock.advance(10ms);
    }
    bool blocked() const { return slider.findChild<QvShimmer *>()->isLoading(); }

    test::FakeClock clock;
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    std::vector<int> sent;
    QvLightParameterSlider slider;
};

QvLightParameterSliderOptions colourTemperature(bool wait = false)
{
    return {.value = 2700, .min = 2700, .max = 6500, .step = 50, .waitForGroupUpdate = wait};
}

} // namespace

class TestQvLightParameterSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsTheSteppedValueOnceOnRelease()
    {
        Slider slider(colourTemperature());
        slider.release(4321);
        QCOMPARE(slider.slider.sliderValue(), 4300);
        QCOMPARE(slider.sent, std::vector<int>{4300});
        // The value sent last is not sent again.
        slider.release(4330);
        QCOMPARE(slider.sent, std::vector<int>{4300});
        slider.release(4350);
        QCOMPARE(slider.sent, (std::vector<int>{4300, 4350}));
    }

    void aFixedSliderRestsAtItsMinimum()
    {
        QvLightParameterSliderOptions options = colourTemperature();
        options.value = 5000;
        options.isAdjustable = false;
        Slider slider(options);
        slider.release(6000);
        QVERIFY(slider.sent.empty());
        QCOMPARE(slider.slider.track()->value(), 2700);
        QCOMPARE(slider.slider.findChild<QvLabel *>(u"SliderBrightnessText"_s)->text(), u"2700"_s);
    }

    void staysBlockedUntilTheGroupsReportOrTheTimeLimit_data()
    {
        QTest::addColumn<bool>("groupsReport");
        QTest::newRow("the groups update and finish") << true;
        QTest::newRow("no update comes: 10 s") << false;
    }
    void staysBlockedUntilTheGroupsReportOrTheTimeLimit()
    {
        QFETCH(bool, groupsReport);
        Slider slider(colourTemperature(true));
        slider.release(5000);
        QVERIFY(slider.blocked());
        if (groupsReport) {
            slider.slider.setGroupsUpdating(true);
            QVERIFY(slider.blocked());
            slider.slider.setGroupsUpdating(false);
            QVERIFY(!slider.blocked());
        } else {
            // 10 ms of the release have passed already.
            slider.clock.advance(9980ms);
            QVERIFY(slider.blocked());
            slider.clock.advance(20ms);
            QVERIFY(!slider.blocked());
        }
    }
};

QTEST_MAIN(TestQvLightParameterSlider)
#include "tst_qv_light_parameter_slider.moc"
