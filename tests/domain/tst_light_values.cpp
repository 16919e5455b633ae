/*
 * Checks the light value types of the domain layer: brightness conversion between DALI levels and
 * percents, feature sets, sensor speed presets and light functions. Table-driven tests take their
 * rows from a companion slot with the suffix _data; the others build values inline, copy or
 * convert them and compare the results. The selected brightness scale is process-wide state which
 * value(), getDaliValue() and unit() consult when called, so the tests switch it only through a
 * scoped guard and otherwise rely on the perceived scale being active.
 */
#include "domain/light_management/brightness.h"
#include "domain/light_management/device_feature.h"
#include "domain/light_management/light_function.h"
#include "domain/light_management/sensor_parameters.h"

#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace orbilume::domain;

// Lets addColumn and QFETCH carry these types. The macro specialises a global Qt template, so it
// has to stay outside the namespaces.
Q_DECLARE_METATYPE(orbilume::domain::BrightnessType)
Q_DECLARE_METATYPE(std::optional<orbilume::domain::AdjustmentSpeed>)

namespace {

/// Restores the process-wide scale after each test.
struct ScaleGuard
{
    // The guard must be a named local variable: an unnamed temporary would be destroyed at the end
    // of its own statement and the scale would be back at the default before the check runs.
    explicit ScaleGuard(BrightnessType type) { Brightness::setType(type); }
    // Runs on early exit too, which matters because a failing QCOMPARE or QVERIFY returns from the
    // test at once. It sets the perceived scale rather than the one found at construction, so an
    // inner guard would also end the effect of an outer one.
    ~ScaleGuard() { Brightness::setType(BrightnessType::perceivedBrightness); }
};

// Builds parameters whose bounds are 0 to 99 throughout, unlike the presets (medium has a
// fastWindow maximum of 40). A row that still yields a speed therefore shows that speedOf() goes
// by the values and not by the bounds.
SpeedAdjustments readBack(qint64 fastWindow, qint64 fastWindowStep, qint64 slowWindow,
                          qint64 slowWindowStep, qint64 speedUp, qint64 speedDown)
{
    auto v = [](qint64 value) { return MinMaxValue{value, 0, 99, QStringLiteral("minMax")}; };
    // The aggregate takes speedDown before speedUp, the reverse of this function's parameters.
    // Both have the same type, so a mix-up here would compile.
    return SpeedAdjustments{v(fastWindow),     v(fastWindowStep), v(slowWindow),
                            v(slowWindowStep), v(speedDown),      v(speedUp)};
}

// Base configuration for the equality test. The shut-off delay, current sensor value and minimum
// dim level are not assigned here, so a test can set one of them and compare it with the absent
// case.
AutomaticBrightness::Args regulation()
{
    AutomaticBrightness::Args args;
    args.adjustmentSpeed = AdjustmentSpeed::medium;
    args.baseTargetValue = BaseTargetValue(300);
    args.brightness = Brightness(200);
    args.nominalValue = 300;
    args.shutOffThreshold = 5;
    return args;
}

} // namespace

// Qt Test runs the private slots as tests and calls a _data slot first to fill the rows of its
// namesake. The column names and types must match those given to QFETCH exactly, because the
// lookup happens at run time.
class TestLightValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelToPercent_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("perceived");
        QTest::addColumn<int>("lightOutput");
        // Level 85 is 1 percent and 254 is 100 on both scales, but between them the curves part.
        // Perceived brightness rises evenly, 99 percent over 169 levels: level 100 gives 1 + 15 *
        // 99 / 169 = 9.8, shown as 10. Light output is logarithmic and still shows 1 there.
        QTest::newRow("85") << 85 << 1 << 1;
        QTest::newRow("86") << 86 << 2 << 1;
        QTest::newRow("87") << 87 << 2 << 1;
        QTest::newRow("88") << 88 << 3 << 1;
        QTest::newRow("100") << 100 << 10 << 1;
        QTest::newRow("101") << 101 << 10 << 2;
        QTest::newRow("118") << 118 << 20 << 2;
        QTest::newRow("170") << 170 << 51 << 10;
        QTest::newRow("212") << 212 << 75 << 32;
        QTest::newRow("254") << 254 << 100 << 100;
    }
    void levelToPercent()
    {
        QFETCH(int, level);
        QFETCH(int, perceived);
        QFETCH(int, lightOutput);
        // One object serves for the three scales: it holds the DALI level, and value() converts it
        // on demand. The inner blocks end each guard before the next check, so the last line sees
        // the default scale again.
        const Brightness b = Brightness::fromDali(level);
        QCOMPARE(b.asPerceivedBrightnessPercent(), perceived);
        QCOMPARE(b.asLightOutputPercent(), lightOutput);
        {
            ScaleGuard scale(BrightnessType::lightOutput);
            QCOMPARE(b.value(), lightOutput);
        }
        {
            ScaleGuard scale(BrightnessType::dali);
            QCOMPARE(b.value(), level);
        }
        QCOMPARE(b.value(), perceived); // the default scale
    }

    void percentToLevel_data()
    {
        QTest::addColumn<BrightnessType>("scale");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("level");
        QTest::newRow("perceived 1") << BrightnessType::perceivedBrightness << 1 << 85;
        // The way back need not hit the level one started from. Levels 86 and 87 both show as 2
        // percent, while entering 2 gives 85 + 169 / 99 = 86.7, rounded to 87.
        QTest::newRow("perceived 2") << BrightnessType::perceivedBrightness << 2 << 87;
        QTest::newRow("perceived 50") << BrightnessType::perceivedBrightness << 50 << 169;
        QTest::newRow("perceived 100") << BrightnessType::perceivedBrightness << 100 << 254;
        QTest::newRow("output 1") << BrightnessType::lightOutput << 1 << 85;
        // Light output levels lie far apart at the dark end: 1 percent is level 85 and 2 percent
        // already 111, whereas level 101 is also displayed as 2.
        QTest::newRow("output 2") << BrightnessType::lightOutput << 2 << 111;
        QTest::newRow("output 3") << BrightnessType::lightOutput << 3 << 126;
        QTest::newRow("output 4") << BrightnessType::lightOutput << 4 << 136;
        QTest::newRow("output 10") << BrightnessType::lightOutput << 10 << 170;
        QTest::newRow("output 100") << BrightnessType::lightOutput << 100 << 254;
        QTest::newRow("dali 120") << BrightnessType::dali << 120 << 120;
    }
    void percentToLevel()
    {
        QFETCH(BrightnessType, scale);
        QFETCH(int, shown);
        QFETCH(int, level);
        ScaleGuard guard(scale);
        // The number is read in whichever scale is active, so the guard has to be in place before
        // this call. The same input 2 means level 87 as perceived brightness and 111 as light
        // output.
        QCOMPARE(Brightness::getDaliValue(shown), level);
    }

    void roundTripsThroughTheScales()
    {
        // An entered perceived percent shows again as the same percent; the
        // light-output tables are rounded independently and need not.
        int previous = 0;
        for (int p = 1; p <= 100; ++p) {
            QCOMPARE(Brightness::perceivedPercentOf(Brightness::daliOfPerceivedPercent(p)), p);
            const int level = Brightness::daliOfLightOutputPercent(p);
            // Neighbouring percents may share a level, hence no strict increase. The start value 0
            // lies below the lowest level, 85, so the first pass always has room.
            QVERIFY(level >= previous);
            QVERIFY(qAbs(Brightness::lightOutputPercentOf(level) - p) <= 1);
            previous = level;
        }
    }

    void outOfRange()
    {
        // fromDali() clamps to 85..254, the plain constructor does not. A level outside that range
        // survives in the object and only throws once a percent is asked of it.
        QCOMPARE(Brightness::fromDali(300).daliValue(), 254);
        QCOMPARE(Brightness::fromDali(0).daliValue(), 85);
        QCOMPARE(Brightness(300).daliValue(), 300); // the plain constructor keeps it
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Brightness(84).asPerceivedBrightnessPercent());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Brightness(255).asLightOutputPercent());
        ScaleGuard guard(BrightnessType::lightOutput);
        // Entered percents are not clamped: 0 and 101 throw, so callers have to keep input within
        // 1 to 100 on this scale.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Brightness::getDaliValue(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Brightness::getDaliValue(101));
    }

    void unit()
    {
        {
            // On the DALI scale the unit is empty unless the argument true asks for it; the
            // percent scales give the same sign either way.
            ScaleGuard guard(BrightnessType::dali);
            QCOMPARE(Brightness::unit(), QString());
            QCOMPARE(Brightness::unit(true), QStringLiteral("DALI"));
        }
        for (const auto scale :
             {BrightnessType::perceivedBrightness, BrightnessType::lightOutput}) {
            ScaleGuard guard(scale);
            QCOMPARE(Brightness::unit(), QStringLiteral("%"));
            QCOMPARE(Brightness::unit(true), QStringLiteral("%"));
        }
        // An unknown preference text falls back to the perceived scale instead of failing.
        QCOMPARE(toString(brightnessTypeFromPreferenceText(QStringLiteral("bogus"))),
                 toString(BrightnessType::perceivedBrightness));
        QCOMPARE(toString(brightnessTypeFromPreferenceText(toPreferenceText(BrightnessType::dali))),
                 toString(BrightnessType::dali));
    }

    void combinedBrightness()
    {
        // The extra parentheses keep the commas inside the braces from being taken as macro
        // argument separators.
        QCOMPARE((LightParameter{OnState{false}, {}, {}}.combinedBrightness().daliValue()), 85);
        QCOMPARE((LightParameter{OnState{true}, {}, {}}.combinedBrightness().daliValue()), 254);
        QCOMPARE(LightParameter{}.combinedBrightness().daliValue(), 85);
        // An explicit brightness wins over the on state: off with level 120 stays 120. Only
        // without a brightness does the on state decide, giving 254 for on and 85 for off or
        // absent.
        QCOMPARE(
            (LightParameter{OnState{false}, Brightness(120), {}}.combinedBrightness().daliValue()),
            120);
        const LightParameter full{OnState{true}, Brightness(100),
                                  ColorTemperature{3000, 2700, 6500}};
        // Copying or deleting one field must leave the others as they were, and the colour
        // temperature keeps its bounds 2700 and 6500 when only its value changes.
        QVERIFY(full.copyWith(Brightness(150)).newColorTemperature == full.newColorTemperature);
        QVERIFY(!full.deleteBrightness().newBrightness.has_value());
        QVERIFY(full.deleteOnState().newBrightness == full.newBrightness);
        QVERIFY((full.newColorTemperature->copyWith(4000) == ColorTemperature{4000, 2700, 6500}));
    }

    void featureSets()
    {
        const FeatureSet empty;
        // With no requirement given, supports() holds even for the empty set.
        QVERIFY(empty.supports());
        QVERIFY(FeatureSet{DeviceFeature::onoff}.supports());
        QVERIFY(empty.missing(FeatureSet{}).isEmpty());
        const FeatureSet dimmable{DeviceFeature::onoff, DeviceFeature::dimmable};
        QVERIFY(dimmable.supports(DeviceFeature::dimmable));
        // The arguments add up: having the first feature does not help when the set passed second
        // is lacking.
        QVERIFY(!dimmable.supports(DeviceFeature::dimmable, FeatureSet{DeviceFeature::wwcw}));
        QVERIFY(!dimmable.supports(
            std::nullopt, std::nullopt,
            orbilume::core::OrderedSet<DeviceFeature>{DeviceFeature::lightSensing}));
        // missing() returns what the argument has and this set lacks. Of wwcw and onoff only wwcw
        // remains, since onoff is present.
        QVERIFY(dimmable.missing(FeatureSet{DeviceFeature::wwcw, DeviceFeature::onoff})
                == FeatureSet{DeviceFeature::wwcw});
        const FeatureSet folded =
            FeatureSet::foldFeaturesFrom({dimmable, FeatureSet{DeviceFeature::wwcw}});
        // Folding forms the union, and equality ignores the order of the features. The hash below
        // must ignore it as well, or equal sets would not be found in a hash container.
        QVERIFY(
            (folded
             == FeatureSet{DeviceFeature::wwcw, DeviceFeature::dimmable, DeviceFeature::onoff}));
        QVERIFY(FeatureSet::foldFeaturesFrom(std::vector<FeatureSet>{}).isEmpty());
        QCOMPARE(qHash(folded), qHash(FeatureSet{DeviceFeature::wwcw, DeviceFeature::dimmable,
                                                 DeviceFeature::onoff}));
    }

    void speedReadBack_data()
    {
        QTest::addColumn<SpeedAdjustments>("parameters");
        QTest::addColumn<std::optional<AdjustmentSpeed>>("speed");
        QTest::newRow("medium") << readBack(16, 4, 8, 1, 0, 2)
                                << std::optional(AdjustmentSpeed::medium);
        QTest::newRow("slow") << readBack(15, 5, 15, 1, 5, 10)
                              << std::optional(AdjustmentSpeed::slow);
        QTest::newRow("fast") << readBack(20, 4, 15, 1, 5, 10)
                              << std::optional(AdjustmentSpeed::fast);
        // Differs from the fast row in one value, 17 instead of 20. A speed needs an exact match
        // of the whole row; the nearest preset is not chosen.
        QTest::newRow("fastWindow 17")
            << readBack(17, 4, 15, 1, 5, 10) << std::optional<AdjustmentSpeed>();
        QTest::newRow("speedUp and speedDown swapped")
            << readBack(16, 4, 8, 1, 2, 0) << std::optional<AdjustmentSpeed>();
    }
    void speedReadBack()
    {
        QFETCH(SpeedAdjustments, parameters);
        QFETCH(std::optional<AdjustmentSpeed>, speed);
        QVERIFY(SpeedAdjustments::speedOf(parameters) == speed);
        // The round trip holds for real speeds only. forSpeed() turns an absent speed into the
        // fast row, which would read back as fast and not as absent.
        if (speed) {
            QVERIFY(SpeedAdjustments::speedOf(SpeedAdjustments::forSpeed(speed)) == speed);
        }
    }

    void speedPresets()
    {
        // A regulation without a speed is written with the fast row.
        QVERIFY(SpeedAdjustments::forSpeed(std::nullopt)
                == SpeedAdjustments::forSpeed(AdjustmentSpeed::fast));
        const SpeedAdjustments medium = SpeedAdjustments::forSpeed(AdjustmentSpeed::medium);
        QCOMPARE(medium.fastWindow.maximum, 40);
        QCOMPARE(medium.speedUp.maximum, 20);
        QCOMPARE(medium.speedUp.minimum, 0);
        QCOMPARE(medium.fastWindow.minimum, 0);
        QVERIFY(medium.fastWindow.value == MinMaxValue::Number(qint64(16)));
        QCOMPARE(medium.fastWindow.runtimeType, QStringLiteral("minMax"));
        // A real value reads back as the same speed and equals the integer.
        SpeedAdjustments real = medium;
        real.fastWindow.value = 16.0;
        QVERIFY(SpeedAdjustments::speedOf(real) == AdjustmentSpeed::medium);
        QVERIFY(real == medium);
        // Integer 16 and real 16.0 compare equal, so they must hash alike too.
        QCOMPARE(qHash(real), qHash(medium));
    }

    void targetValues()
    {
        BaseTargetValue changed;
        // Assigning the field afterwards equals constructing with it, which requires the default
        // constructor to set the same bounds, 1 and 1000.
        changed.value = 300;
        QVERIFY(changed == BaseTargetValue(300));
        QCOMPARE(qHash(changed), qHash(BaseTargetValue(300)));
        QCOMPARE(BaseTargetValue(7).toString(),
                 QStringLiteral("BaseTargetValue(value: 7, minValue: 1, maxValue: 1000)"));
    }

    void automaticBrightnessEquality()
    {
        auto absentDelay = regulation();
        auto zeroDelay = regulation();
        // For the delay and the sensor value, absent and 0 count as equal, whereas a delay of 3
        // differs from an absent one.
        zeroDelay.shutOffDelay = 0;
        QVERIFY(AutomaticBrightness(absentDelay) == AutomaticBrightness(zeroDelay));
        auto zeroSensor = regulation();
        zeroSensor.currentSensorValue = 0;
        QVERIFY(AutomaticBrightness(absentDelay) == AutomaticBrightness(zeroSensor));
        auto withMinimum = regulation();
        // The minimum dim level does tell absent from set, even at 85, the lowest level of the
        // scale. The adjustment speed is likewise compared as an optional.
        withMinimum.minDimLevel = Brightness(85);
        QVERIFY(!(AutomaticBrightness(absentDelay) == AutomaticBrightness(withMinimum)));
        auto withoutSpeed = regulation();
        withoutSpeed.adjustmentSpeed.reset();
        QVERIFY(!(AutomaticBrightness(absentDelay) == AutomaticBrightness(withoutSpeed)));
        auto otherDelay = regulation();
        otherDelay.shutOffDelay = 3;
        QVERIFY(!(AutomaticBrightness(absentDelay) == AutomaticBrightness(otherDelay)));
    }

    void lightFunctions()
    {
        QVERIFY(OnOffFunction(true) == OnOffFunction(true));
        QVERIFY(!(OnOffFunction(true) == OnOffFunction(false)));
        // Different classes with equal base fields are never equal.
        QVERIFY(!(AutomaticColorTemperature() == FixedColorTemperature(3000, 0, 0)));
        QVERIFY(FixedBrightness(Brightness(100)).requiredFeatures()
                == FeatureSet{DeviceFeature::dimmable});
        QVERIFY((AutomaticBrightness(regulation()).requiredFeatures()
                 == FeatureSet{DeviceFeature::lightSensing, DeviceFeature::dimmable}));
        const FixedColorTemperature color(3000, 10, 20);
        QVERIFY(color.copyWith(4000) == FixedColorTemperature(4000, 10, 20));
        const BaseLight base{OnState{true}, Brightness(100), OnState{false}, FollowUpTime()};
        const PresenceDetection presence(true, 5, AutomaticMode::full, base);
        // An absent argument means keep: the 5 stays although std::nullopt is passed for it, and
        // only the mode changes.
        QVERIFY(presence.copyWith(base, std::nullopt, AutomaticMode::half)
                == PresenceDetection(true, 5, AutomaticMode::half, base));
        QCOMPARE(FollowUpTime().value, 10);
        QVERIFY(FollowUpTime().copyWith(30) == FollowUpTime(30));

        std::vector<LightFunctionPtr> functions{
            EmptyGroupLightFunction::getDummyFunction(),
            std::make_shared<OnOffFunction>(true),
            std::make_shared<FixedBrightness>(Brightness(120)),
            std::make_shared<PresenceDetection>(presence),
            std::make_shared<FixedColorTemperature>(color),
        };
        // The elements are pointers to different classes, so sorting moves pointers and the
        // comparator orders by the functions' types. Only the two ends are checked; the order of
        // the three between them is left open here.
        std::sort(functions.begin(), functions.end(), LightFunctionTypeLess());
        QCOMPARE(toString(functions.front()->type()),
                 toString(LightFunctionType::motionSensorControl));
        QCOMPARE(toString(functions.back()->type()), toString(LightFunctionType::invalidFunction));
    }
};

// Starts a QCoreApplication, so the test needs no display. The moc include has to follow the class
// because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestLightValues)
#include "tst_light_values.moc"
