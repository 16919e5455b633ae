// The light-parameter slider worked as a person works it: drags, clicks on
// the track, arrow keys and wheel turns on the real widget. Whatever moves
// it, the level it sends is the one it shows.

#include "domain/light_management/brightness.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/support/slider_input.h"
#include "support/fake_clock.h"

#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace orbilume::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Turns the wheel over `target`; answers whether the target took the turn
/// (one it leaves goes on to the widgets around it, the page's scroll area).
bool turnWheel(QWidget *target, int notches)
{
    const QPointF at = target->rect().center();
    // Qt measures a wheel turn in eighths of a degree, 120 to a usual notch, so notches = -2
    // becomes an angle delta of -240. Positive turns raise the slider.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once and leaves the event with the caller, so the accepted flag set
    // by the target can still be read from the stack object below.
    QApplication::sendEvent(target, &wheel);
    QCoreApplication::processEvents();
    return wheel.isAccepted();
}

// Bundles the widget with a hand-moved clock and a record of what it sent. The slider is declared
// last because its constructor takes the clock and the texts and its callback writes into `sent`;
// members are built in declaration order and destroyed in reverse, so these three outlive it.
struct Slider
{
    // Without a parent the slider is its own window and is shown here. With one, the caller has to
    // show and activate the surrounding window.
    explicit Slider(QvLightParameterSliderOptions options, QWidget *parent = nullptr)
        : slider(
            options, [this](int value) { sent.push_back(value); }, clock, *texts, parent)
    {
        slider.resize(420, slider.sizeHint().height());
        if (!parent) {
            slider.show();
            slider.activateWindow();
            // hasFocus() is true only inside the active window, so the tests on keys and focus
            // depend on this wait.
            QVERIFY(QTest::qWaitForWindowActive(&slider));
        }
    }
    QSlider &track() const { return *slider.track(); }
    // The level as a person reads it, taken from the label and not from the slider's state.
    // toInt() gives 0 for text that is not a bare number.
    int shown() const
    {
        return slider.findChild<QvLabel *>(u"SliderBrightnessText"_s)->text().toInt();
    }
    /// Presses the thumb, drags it to where `value` lies and lets go.
    void drag(int value)
    {
        pressAndDrag(track(), value);
        releaseAt(track(), value);
        // 10 ms is the delay between release and send, so the value has arrived when drag()
        // returns.
        clock.advance(10ms);
    }
    // Leaves the clock alone: the steps form one burst, and the caller decides when the pause that
    // ends it has passed.
    void keys(Qt::Key key, int times)
    {
        track().setFocus();
        QVERIFY(track().hasFocus());
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(&track(), key);
        }
    }
    bool blocked() const { return slider.findChild<QvShimmer *>()->isLoading(); }

    orbilume::test::FakeClock clock;
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    std::vector<int> sent;
    QvLightParameterSlider slider;
};

// Starts at the minimum, so a step to the right shows as a value above 2700. The range holds 76
// steps of 50.
QvLightParameterSliderOptions colourTemperature(bool wait = false)
{
    return {.value = 2700, .min = 2700, .max = 6500, .step = 50, .waitForGroupUpdate = wait};
}

QColor pixel(const QImage &image, QPoint at)
{
    // A grabbed image is counted in device pixels, while the points come in widget coordinates. At
    // a ratio of 2, the point (10, 5) is read at (20, 10).
    return image.pixelColor(at * image.devicePixelRatio());
}

} // namespace

class TestQvLightParameterSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDragSendsTheSteppedValueItShowsOnceOnRelease()
    {
        Slider slider(colourTemperature());
        pressAndDrag(slider.track(), 4321);
        slider.clock.advance(1s);
        QVERIFY2(slider.sent.empty(), "nothing is sent while the thumb is held");
        releaseAt(slider.track(), 4321);
        // 9 ms and then 1 ms pin the delay from both sides: a send before or after 10 ms fails one
        // of the two checks.
        slider.clock.advance(9ms);
        QVERIFY(slider.sent.empty());
        slider.clock.advance(1ms);
        QCOMPARE(slider.sent.size(), 1u);
        QCOMPARE(slider.sent.front() % 50, 0);
        // The mouse lands on whole pixels, and 3800 units share at most 420 of them, so a pixel
        // covers at least 9 units. Together with the check for multiples of 50, this accepts 4250,
        // 4300 or 4350.
        QVERIFY(qAbs(slider.sent.front() - 4300) <= 50);
        QCOMPARE(slider.sent.front(), slider.shown());
        QCOMPARE(slider.sent.front(), slider.slider.sliderValue());

        // Let go where it was sent last: nothing new to send.
        QTest::mousePress(&slider.track(), Qt::LeftButton, {}, thumbCentre(slider.track()));
        QTest::mouseRelease(&slider.track(), Qt::LeftButton, {}, thumbCentre(slider.track()));
        slider.clock.advance(1s);
        QCOMPARE(slider.sent.size(), 1u);
    }

    void aClickOnTheTrackMovesTheThumbThereAndSendsIt()
    {
        Slider slider(colourTemperature());
        QTest::mouseClick(&slider.track(), Qt::LeftButton, {}, pointOf(slider.track(), 5500));
        slider.clock.advance(10ms);
        QCOMPARE(slider.sent.size(), 1u);
        QVERIFY(qAbs(slider.sent.front() - 5500) <= 50);
        QCOMPARE(slider.sent.front(), slider.shown());
        // The inner QSlider has to hold the stepped value as well, not the raw position of the
        // click.
        QCOMPARE(slider.track().value(), slider.shown());
    }

    void keysAndFocusedWheelTurnsSendOnceTheyStop_data()
    {
        QTest::addColumn<bool>("wheel");
        QTest::newRow("arrow keys") << false;
        QTest::newRow("wheel, focused") << true;
    }
    void keysAndFocusedWheelTurnsSendOnceTheyStop()
    {
        QFETCH(bool, wheel);
        Slider slider(colourTemperature());
        slider.track().setFocus();
        QVERIFY(slider.track().hasFocus());
        for (int i = 0; i < 3; ++i) {
            if (wheel) {
                turnWheel(&slider.track(), 1);
            } else {
                QTest::keyClick(&slider.track(), Qt::Key_Right);
            }
            // Three steps, 100 ms apart, and still nothing sent 100 ms after the last one: the
            // pause that ends a burst is longer than that, and it is over within the second added
            // below.
            slider.clock.advance(100ms);
        }
        QVERIFY2(slider.sent.empty(), "a burst of steps is sent once, when it ends");
        QVERIFY(slider.shown() > 2700);
        slider.clock.advance(1s);
        // Comparing the whole list also catches an extra send of an intermediate step.
        QCOMPARE(slider.sent, std::vector<int>{slider.shown()});
    }

    void aWheelTurnOverAnUnfocusedSliderGoesOnToThePage()
    {
        QScrollArea page;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // Declared after `page`, so it is destroyed first and leaves `content` before the scroll
        // area deletes that widget and its children. The other way round, a member of this struct
        // would be deleted as a child.
        Slider slider(colourTemperature(), content);
        column->addWidget(&slider.slider);
        // Makes the content taller than the 300 pixel page, so there is something to scroll.
        column->addSpacing(2000);
        page.setWidget(content);
        page.setWidgetResizable(true);
        page.resize(460, 300);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // Puts the focus somewhere definite, away from the track.
        page.setFocus();
        QVERIFY(!slider.track().hasFocus());

        QVERIFY2(!turnWheel(&slider.track(), -2), "the turn is left to the scroll area");
        slider.clock.advance(1s);
        QCOMPARE(slider.shown(), 2700);
        QCOMPARE(slider.track().value(), 2700);
        QVERIFY(slider.sent.empty());

        // Once the installer has picked the slider, the wheel is its own.
        QTest::mouseClick(&slider.track(), Qt::LeftButton, {}, thumbCentre(slider.track()));
        QVERIFY(slider.track().hasFocus());
        QVERIFY(turnWheel(&slider.track(), 2));
        slider.clock.advance(1s);
        QVERIFY(slider.shown() > 2700);
        QCOMPARE(slider.sent.back(), slider.shown());
    }

    void whileWaitingForTheGroupsNoInputMovesIt_data()
    {
        QTest::addColumn<bool>("groupsReport");
        QTest::newRow("the groups update and finish") << true;
        QTest::newRow("no update comes: 10 s") << false;
    }
    void whileWaitingForTheGroupsNoInputMovesIt()
    {
        QFETCH(bool, groupsReport);
        Slider slider(colourTemperature(true));
        slider.keys(Qt::Key_Right, 2);
        slider.clock.advance(1s);
        // Two steps of 50 from 2700. This send is what starts the wait for the groups.
        QCOMPARE(slider.sent, std::vector<int>{2800});
        QVERIFY(slider.blocked());

        // The loading shimmer disables the track, so it cannot even take the
        // focus: keys, the wheel and a click reach a disabled control.
        QVERIFY(!slider.track().isEnabled());
        QTest::keyClick(&slider.track(), Qt::Key_Right);
        QTest::keyClick(&slider.track(), Qt::Key_Right);
        turnWheel(&slider.track(), 3);
        QTest::mouseClick(&slider.track(), Qt::LeftButton, {}, pointOf(slider.track(), 6000));
        slider.clock.advance(1s);
        QCOMPARE(slider.shown(), 2800);
        QCOMPARE(slider.sent, std::vector<int>{2800});

        if (groupsReport) {
            slider.slider.setGroupsUpdating(true);
            // The start of an update does not lift the block; its end does.
            QVERIFY(slider.blocked());
            slider.slider.setGroupsUpdating(false);
        } else {
            // 1 s + 1 s + 8 s make 10 s since the keys, yet the slider is still blocked, because
            // the 10 s run from the send and that came after the pause. One more second covers it.
            slider.clock.advance(8s);
            QVERIFY(slider.blocked());
            slider.clock.advance(1s);
        }
        QVERIFY(!slider.blocked());
        slider.keys(Qt::Key_Right, 1);
        slider.clock.advance(1s);
        // 2850 is one step from 2800, so the input given during the wait was dropped and not saved
        // up.
        QCOMPARE(slider.sent, (std::vector<int>{2800, 2850}));
    }

    void aFixedSliderRestsAtItsMinimum()
    {
        QvLightParameterSliderOptions options = colourTemperature();
        // A value well above the minimum, to show that a fixed slider does not rest at the value
        // it is given.
        options.value = 5000;
        options.isAdjustable = false;
        Slider slider(options);
        slider.drag(6000);
        QTest::mouseClick(&slider.track(), Qt::LeftButton, {}, pointOf(slider.track(), 6000));
        QTest::keyClick(&slider.track(), Qt::Key_Right);
        slider.clock.advance(1s);
        QVERIFY(slider.sent.empty());
        QCOMPARE(slider.track().value(), 2700);
        QCOMPARE(slider.shown(), 2700);
    }

    void theValueTextShowsTheHeldBrightness()
    {
        // The display type is shared by the whole process, so it is kept here and put back at the
        // end for the tests that follow.
        const auto before = domain::Brightness::type();
        domain::Brightness::setType(domain::BrightnessType::lightOutput);
        // An on/off group's slider is fixed but still shows the group's level.
        Slider fixed({.value = 200,
                      .min = 85,
                      .max = 254,
                      .isAdjustable = false,
                      .brightness = domain::Brightness(200)});
        QCOMPARE(fixed.shown(), domain::Brightness(200).value());
        // Guards the check above: if 200 and 85 read the same on this scale, it could not tell the
        // held level from the minimum where the thumb rests.
        QVERIFY(domain::Brightness(200).value() != domain::Brightness(85).value());

        // While moving, it follows the level under the thumb in the display's scale.
        Slider moving({.value = 200, .min = 85, .max = 254, .brightness = domain::Brightness(200)});
        moving.keys(Qt::Key_Left, 50);
        // No step is given, so a key moves by one: 50 presses take 200 to 150.
        QCOMPARE(moving.slider.sliderValue(), 150);
        QCOMPARE(moving.shown(), domain::Brightness(150).value());
        moving.clock.advance(1s);
        QCOMPARE(moving.sent, std::vector<int>{150});
        domain::Brightness::setType(before);
    }

    void theColourTemperatureTrackRunsWarmToColdAndDimsWhenFixed()
    {
        QvLightParameterSliderOptions options = colourTemperature();
        options.gradient = true;
        // The middle of the range, which keeps the live thumb clear of both ends sampled below.
        options.value = 4600;
        Slider live(options);
        options.isAdjustable = false;
        Slider fixed(options);
        const QImage liveImage = live.track().grab().toImage();
        const QImage fixedImage = fixed.track().grab().toImage();
        const int y = thumbCentre(live.track()).y();
        // Six pixels beyond the thumb's outermost centres, where the groove shows its end colours.
        // Both sliders have the same size, so the points fit both images.
        const QPoint warm(pointOf(live.track(), 2700).x() - 6, y);
        const QPoint cold(pointOf(live.track(), 6500).x() + 6, y);
        const auto near = [](QColor got, QColor want) {
            return qAbs(got.red() - want.red()) < 16 && qAbs(got.green() - want.green()) < 16
                   && qAbs(got.blue() - want.blue()) < 16;
        };
        QVERIFY2(near(pixel(liveImage, warm), QColor(0xFC, 0x90, 0x27)),
                 qPrintable(pixel(liveImage, warm).name()));
        QVERIFY2(near(pixel(liveImage, cold), QColor(0x20, 0x9F, 0xFF)),
                 qPrintable(pixel(liveImage, cold).name()));
        // Fixed, the cold end is drawn at half strength over the background.
        const QColor background = pixel(fixedImage, QPoint(1, 1));
        const QColor dimmed = pixel(fixedImage, cold);
        // Half strength is the mean of colour and background. Over white, for example, it is (143,
        // 207, 255).
        const QColor expected((0x20 + background.red()) / 2, (0x9F + background.green()) / 2,
                              (0xFF + background.blue()) / 2);
        QVERIFY2(near(dimmed, expected), qPrintable(dimmed.name()));
    }
};

// QTEST_MAIN sets up the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestQvLightParameterSlider)
#include "tst_qv_light_parameter_slider.moc"
