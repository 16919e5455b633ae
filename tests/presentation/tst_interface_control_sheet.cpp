// The line-control sheet on its real widgets, driven with the mouse, over
// the real line commands; the interface adapter records the broadcasts and
// time is virtual.

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "core/event_bus.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/devices/interface_control_bottom_sheet.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "support/domain/fake_device_interface_adapter.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

/// No line is read: the sheet is given its line.
class NoLines final : public domain::DeviceInterfaceRepository
{
public:
    QCoro::Task<std::vector<domain::DeviceInterface>> findAll() override { co_return {}; }
    QCoro::Task<std::vector<domain::DeviceInterface>> findByIds(core::OrderedSet<QString>) override
    {
        co_return {};
    }
};

/// A line light setting: the on state and the brightness, each where given.
domain::LightParameter lineSetting(std::optional<bool> on, std::optional<int> dali)
{
    domain::LightParameter parameter;
    if (on) {
        parameter.newOnState = domain::OnState{*on};
    }
    if (dali) {
        parameter.newBrightness = domain::Brightness(*dali);
    }
    return parameter;
}

/// Drags the handle of `track` `dx` pixels with the mouse, in steps, the
/// event loop running between them.
void dragHandle(QSlider *track, int dx)
{
    QStyleOptionSlider option;
    option.initFrom(track);
    option.orientation = track->orientation();
    option.minimum = track->minimum();
    option.maximum = track->maximum();
    option.sliderPosition = track->sliderPosition();
    option.sliderValue = track->value();
    option.singleStep = track->singleStep();
    option.pageStep = track->pageStep();
    option.subControls = QStyle::SC_All;
    const QPoint from =
        track->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, track)
            .center();
    QTest::mousePress(track, Qt::LeftButton, {}, from);
    test::flushEvents();
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(track, from + QPoint(dx * step / 4, 0));
        test::flushEvents();
    }
    QTest::mouseRelease(track, Qt::LeftButton, {}, from + QPoint(dx, 0));
    test::flushEvents();
}

/// The sheet of one line with the light setting given, shown on its own.
struct LineControl
{
    explicit LineControl(domain::LightParameter setting)
    {
        sheet = std::make_unique<presentation::InterfaceControlBottomSheet>(
            domain::DeviceInterface({.id = u"line1"_s,
                                     .name = domain::Name::withoutValidation(u"Line 1"_s),
                                     .interfaceLightParameter = setting}),
            commands, clock, *texts);
        sheet->resize(900, 190);
        sheet->show();
        test::flushEvents();
    }

    presentation::QvLightParameterSlider *slider() const
    {
        return sheet->findChild<presentation::QvLightParameterSlider *>(
            u"lightControlBrightnessSlider"_s);
    }
    QSlider *track() const { return slider()->track(); }
    /// Clicks the switch's place in the window, so that what covers it gets
    /// the click as it would from a hand.
    void clickToggle() const
    {
        QAbstractButton *toggle =
            sheet
                ->findChild<presentation::QvToggleSwitch *>(u"deviceInterfaceControlToggleButton"_s)
                ->control();
        const QPoint at = toggle->mapTo(sheet->window(), toggle->rect().center());
        QTest::mouseClick(sheet->window()->windowHandle(), Qt::LeftButton, {}, at);
        test::flushEvents();
    }
    /// The broadcasts to this line once the slider's report and the debounce
    /// have passed, as "on=<bool> dali=<value>" with "-" for a part not sent
    /// (and the line's id first for another line); taken.
    QStringList sent()
    {
        clock.advance(1000ms);
        test::flushEvents();
        QStringList lines;
        for (const auto &[line, parameter] : adapter->broadcasts) {
            lines.append(
                (line == u"line1"_s ? QString() : line + u' ')
                + u"on=%1 dali=%2"_s.arg(
                    parameter.newOnState ? QVariant(parameter.newOnState->isOn).toString() : u"-"_s,
                    parameter.newBrightness ? QString::number(parameter.newBrightness->daliValue())
                                            : u"-"_s));
        }
        adapter->broadcasts.clear();
        return lines;
    }

    test::FakeClock clock;
    core::EventBus bus;
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    std::shared_ptr<test::FakeDeviceInterfaceAdapter> adapter =
        std::make_shared<test::FakeDeviceInterfaceAdapter>();
    application::DeviceInterfaceManagementBloc commands{std::make_shared<NoLines>(), adapter, bus,
                                                        clock};
    std::unique_ptr<presentation::InterfaceControlBottomSheet> sheet;
};

} // namespace

class TestInterfaceControlSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sheet sends what its slider shows (the value text follows the
    // brightness display), dimming switches the line on, and a quick series
    // of switch changes sends only the last one.
    void lineControlSendsWhatItShows()
    {
        LineControl control(lineSetting(true, 150));
        QCOMPARE(control.slider()->sliderValue(), 150);
        dragHandle(control.track(), 120);
        const int shown = control.slider()->sliderValue();
        QVERIFY2(shown > 150, qPrintable(QString::number(shown)));
        const QString text =
            control.sheet->findChild<presentation::QvLabel *>(u"SliderBrightnessText"_s)->text();
        QCOMPARE(text, QString::number(domain::Brightness(shown).value()));
        QCOMPARE(control.sent(), QStringList{u"on=true dali=%1"_s.arg(shown)});

        // Off and on again within the quiet period: the switch shows each
        // change, and only the last one is sent.
        control.clickToggle();
        control.clock.advance(150ms);
        control.clickToggle();
        QCOMPARE(control.sent(), QStringList{u"on=true dali=150"_s});
    }

    // The slider takes input only while the line is on with a known
    // brightness; the switch only while the on state is known.
    void lineControlGatesItsControls_data()
    {
        QTest::addColumn<std::optional<bool>>("on");
        QTest::addColumn<std::optional<int>>("dali");
        QTest::addColumn<bool>("sliderWorks");
        QTest::addColumn<QStringList>("switchSends");
        QTest::newRow("on, known brightness")
            << std::optional(true) << std::optional(120) << true << QStringList();
        QTest::newRow("off: the slider is inert until switched on")
            << std::optional(false) << std::optional(120) << false
            << QStringList{u"on=true dali=120"_s};
        QTest::newRow("no brightness: the switch sends the on state alone")
            << std::optional(true) << std::optional<int>() << false
            << QStringList{u"on=false dali=-"_s};
        QTest::newRow("no on state: nothing works")
            << std::optional<bool>() << std::optional(120) << false << QStringList();
    }

    void lineControlGatesItsControls()
    {
        QFETCH(std::optional<bool>, on);
        QFETCH(std::optional<int>, dali);
        QFETCH(bool, sliderWorks);
        QFETCH(QStringList, switchSends);
        LineControl control(lineSetting(on, dali));
        QCOMPARE(control.slider()->sliderValue(), dali.value_or(domain::Brightness::kMinDali));

        dragHandle(control.track(), 120);
        QCOMPARE(control.sent().isEmpty(), !sliderWorks);
        if (sliderWorks) {
            return;
        }
        control.clickToggle();
        QCOMPARE(control.sent(), switchSends);
        if (on == std::optional(false)) {
            // Switched on, the slider follows the mouse again.
            dragHandle(control.track(), 120);
            QCOMPARE(control.sent().size(), 1);
        }
    }
};

QTEST_MAIN(TestInterfaceControlSheet)
#include "tst_interface_control_sheet.moc"
