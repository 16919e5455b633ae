// The names and pictures of input devices as the input screens show them.

#include "domain/product_catalog/product_catalog.h"
#include "l10n/app_localizations.h"
#include "presentation/inputs/inputs_presentation.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

// A pushbutton in which only the name varies. The name skips validation, so a row can use any
// text, such as one with a semicolon.
domain::BasicSwitch pushbutton(const QString &name)
{
    return domain::BasicSwitch(u"41"_s, domain::Name::withoutValidation(name),
                               domain::ButtonState::released, domain::SwitchFunction::inactive, {},
                               {}, {}, domain::LongButtonPressAction::both,
                               domain::ShortButtonPressAction::onOff);
}

} // namespace

// Table-driven checks of the English names and product lines, then of the photo chosen for a
// device. The presentation objects are called directly, without showing a widget.
class TestInputsPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // For the coupler, the instance number n counts from 0 and becomes input n + 1 at terminal n +
    // 4: instance 1 gives "Input 2 (Terminal 5)", instance 3 gives "Input 4 (Terminal 7)".
    void inputNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        // The values travel through an int column, and inputNames() switches on the bare numbers 0
        // to 3. Reordering these entries changes which device a row builds.
        enum Kind
        {
            pushbuttonKind,
            spotLightSensor,
            normalLightSensor,
            motionSensor
        };
        QTest::newRow("coupler input 1") << u"QUENTA LMS OrbiLume DALI KT7;Instance 1"_s
                                         << int(pushbuttonKind) << u"Input 2 (Terminal 5)"_s;
        QTest::newRow("coupler input 3") << u"LMS OrbiLume DALI KT7;Instance 3"_s
                                         << int(pushbuttonKind) << u"Input 4 (Terminal 7)"_s;
        // Without a numeric instance there is no input to compute, so the name comes back
        // unchanged.
        QTest::newRow("coupler input without number")
            << u"LMS OrbiLume DALI KT7;Instance x"_s << int(pushbuttonKind)
            << u"LMS OrbiLume DALI KT7;Instance x"_s;
        QTest::newRow("another pushbutton") << u"Door"_s << int(pushbuttonKind) << u"Door"_s;
        // The part before the semicolon and the trailing number are both ignored here; the
        // sensor's type then selects the spot wording.
        QTest::newRow("spot light sensor with number")
            << u"Room 1;LightSensor 2"_s << int(spotLightSensor) << u"Daylight harvesting (spot)"_s;
        QTest::newRow("plain light sensor")
            << u"LightSensor"_s << int(normalLightSensor) << u"Daylight harvesting control"_s;
        QTest::newRow("motion sensor")
            << u"MotionSensor"_s << int(motionSensor) << u"Presence detection"_s;
        QTest::newRow("occupancy sensor with number")
            << u"Hall;OccupancySensor 4"_s << int(motionSensor) << u"Presence detection"_s;
        // The number is split off only after a blank. "Sensor2" therefore matches no known default
        // name and is shown as it stands.
        QTest::newRow("a number without a blank stays")
            << u"Sensor2"_s << int(motionSensor) << u"Sensor2"_s;
    }
    void inputNames()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        const auto texts = l10n::lookupAppLocalizations(u"en");
        const InputsPresentation presentation(*texts);
        const domain::Name text = domain::Name::withoutValidation(name);
        switch (kind) {
        case 0: QCOMPARE(presentation.createInputDeviceName(pushbutton(name)), shown); break;
        // Both light sensor kinds share this branch and differ only in the type passed: 1 builds a
        // spot sensor, 2 a normal one.
        case 1:
        case 2:
            QCOMPARE(
                presentation.createInputDeviceName(domain::LightSensor(
                    u"22"_s, text, domain::Brightness(100),
                    kind == 1 ? domain::LightSensorType::spot : domain::LightSensorType::normal)),
                shown);
            break;
        // Takes the remaining kind, 3, the motion sensor.
        default:
            QCOMPARE(presentation.createInputDeviceName(domain::MotionSensor(
                         u"21"_s, text, domain::MotionDetection::noMotionDetected)),
                     shown);
        }
    }

    void productLines_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("isSwitch");
        QTest::addColumn<QString>("shown");
        // The coupler's line drops the manufacturer and the leading "LMS", whereas the next row
        // joins manufacturer and product with a blank.
        QTest::newRow("the coupler's own line")
            << u"QUENTA"_s << u"LMS OrbiLume DALI KT7"_s << true << u"OrbiLume DALI KT7"_s;
        QTest::newRow("another product") << u"Acme"_s << u"PIR 3"_s << false << u"Acme PIR 3"_s;
        // With no product data, the isSwitch flag alone decides between the two fallback texts.
        QTest::newRow("no product: pushbutton")
            << QString() << QString() << true << u"OrbiLume S input"_s;
        QTest::newRow("no product: sensor") << QString() << QString() << false << u"DALI sensor"_s;
    }
    void productLines()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, product);
        QFETCH(bool, isSwitch);
        QFETCH(QString, shown);
        const auto texts = l10n::lookupAppLocalizations(u"en");
        // Empty columns become nullopt, so the last two rows test a device whose manufacturer and
        // product are absent, not one that holds empty strings.
        const domain::PhysicalDevice device(domain::PhysicalDevice::Fields{
            .id = u"d"_s,
            .manufacturer = manufacturer.isEmpty() ? std::nullopt : std::optional(manufacturer),
            .productName = product.isEmpty() ? std::nullopt : std::optional(product)});
        QCOMPARE(InputProductDescription::getProductDescriptionForUI(*texts, &device, isSwitch),
                 shown);
    }

    void theGatewaysOwnInputShowsTheGatewaysPhoto()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        // The feature given here must match the one used for the catalogue lookup below, since the
        // gateway's photo is looked up by feature.
        const InputsPresentation presentation(*texts, domain::OrbilumeFeature::premium);
        const domain::PhysicalDevice internal(
            domain::PhysicalDevice::Fields{.id = u"button"_s,
                                           .type = domain::DeviceType::basicSwitch,
                                           .gtin = u"0x03a525f09035"_s,
                                           .location = domain::DeviceLocation::internal});
        // Unlike the device above, this one gives no location and is a sensor, so it must not
        // receive the gateway's photo.
        const domain::PhysicalDevice unknown(
            domain::PhysicalDevice::Fields{.id = u"other"_s,
                                           .type = domain::DeviceType::basicSensor,
                                           .gtin = u"0x000000000000"_s});
        // The expected path comes from the catalogue itself, so replacing the image there does not
        // break the test.
        QCOMPARE(presentation.photoPath(internal),
                 domain::ProductCatalog()
                     .getInternalProductInformation(domain::OrbilumeFeature::premium)
                     .imagePath);
        QCOMPARE(presentation.photoPath(unknown), std::nullopt);
        // Having no photo path still has to leave an image for the details page.
        QVERIFY(presentation.detailsPageImageForDevice(unknown) != nullptr);
    }
};

QTEST_MAIN(TestInputsPresentation)
#include "tst_inputs_presentation.moc"
