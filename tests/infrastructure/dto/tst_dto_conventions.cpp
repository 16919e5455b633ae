/*
 * Checks the rules the data objects have in common: key order, absent and null keys, number
 * conversion, text form, equality, enumerations, unions and shared storage. A few real classes
 * serve as samples, joined by a small palette type declared here with the same macros to cover a
 * list of enumeration members. Most tests decode a literal JSON text and compare the dumped JSON
 * or the toString() result as a whole. Failing input is told apart by exception type, and by
 * message where the wording matters. Storage is shared only while a ValuePool is open, so the test
 * for it keeps its pools in an inner scope and leaves the other tests unaffected.
 */
#include "infrastructure/rest_api/dto/light_dto.h"
#include "infrastructure/rest_api/dto/sensor_dto.h"
#include "infrastructure/rest_api/dto/sensor_group_dto.h"
#include "infrastructure/rest_api/dto/system_information_dto.h"
#include "infrastructure/rest_api/dto/value_pool.h"

// Only for a data object of this test that holds a list of enumeration members.
#include "infrastructure/rest_api/dto/dto_support_impl.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;

namespace palette {
// Kept in a named namespace together with its table function, so that a call with a Colour
// argument finds the function by argument-dependent lookup.
enum class Colour
{
    red,
    green
};
// The parameter has no name because its type alone selects the overload. Each entry holds the
// member, its name in the text form and its JSON string, so red prints as Colour.red and is
// encoded as "Red". The size 2 has to follow the number of members.
constexpr orbilume::infrastructure::dto::detail::EnumTable<Colour, 2> enumTable(Colour)
{
    return {"Colour", {{{Colour::red, "red", "Red"}, {Colour::green, "green", "Green"}}}};
}

class Palette
{
// One X entry describes a field by type, accessor, JSON key and handling of a missing key. A type
// with a comma outside parentheses, such as a map, would be split into two macro arguments and
// needs an alias.
#define PALETTE_FIELDS(X) X(QList<Colour>, colours, "colours", Default)
    ORBILUME_DTO(Palette, "Palette", PALETTE_FIELDS)
#undef PALETTE_FIELDS
};
// Stays inside the namespace because it names the class without qualification.
ORBILUME_DTO_DEFINE(Palette)
} // namespace palette

namespace {
// Malformed text throws here, so a typing error in a test's literal shows up as an exception and
// not as a null value.
Json parse(const char *text)
{
    return Json::parse(text);
}

// Without an indent argument the output is compact, which is why the expected texts have no blanks
// after colons and commas.
QString dumped(const Json &json)
{
    return QString::fromStdString(json.dump());
}
} // namespace

class TestDtoConventions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesInDeclarationOrder()
    {
        // Keys follow the declaration order (not alphabetical); nullable
        // fields without a value are left out; unknown keys are dropped.
        const Json input = parse(R"({"zzz": 1, "url": "rest/devices/lights/7",
            "type": "dimmablelight", "id": "7", "virtual": false,
            "technologyInfo": {"url": "t/1", "location": "Internal", "type": "dali",
                               "interfaceId": "uart0"}})");
        const Light light = Light::fromJson(input);
        QCOMPARE(
            dumped(light.toJson()),
            QStringLiteral(R"({"id":"7","type":"dimmablelight","url":"rest/devices/lights/7",)"
                           R"("technologyInfo":{"type":"dali","location":"Internal","url":"t/1",)"
                           R"("interfaceId":"uart0"},"virtual":false})"));
        // The value comes from the nested technologyInfo. A light without that object answers with
        // an empty optional and does not fail.
        QCOMPARE(light.interfaceId(), QStringLiteral("uart0"));
        QCOMPARE(Light::fromJson(parse(R"({"id":"1","type":"x"})")).interfaceId(), std::nullopt);
    }

    // Values are kept as text so that 3 and 3.0 reach the parser in their own spelling; a numeric
    // column would lose the difference.
    void decodesIntegers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QStringLiteral("3") << qint64(3);
        QTest::newRow("integral real") << QStringLiteral("3.0") << qint64(3);
        QTest::newRow("positive real truncates") << QStringLiteral("12.9") << qint64(12);
        // Rounding down would give -13 here, so this row separates truncation from floor, which
        // the positive one can't do.
        QTest::newRow("negative real truncates toward zero")
            << QStringLiteral("-12.9") << qint64(-12);
        // This is 2^64 - 1. It fits an unsigned 64-bit integer, which is how the parser stores it,
        // and a plain cast to qint64 would turn it into -1.
        QTest::newRow("beyond 64 bits saturates")
            << QStringLiteral("18446744073709551615") << std::numeric_limits<qint64>::max();
        // Converting a real that is out of range to an integer is undefined in C++, so the limits
        // have to be tested before the conversion.
        QTest::newRow("huge real saturates")
            << QStringLiteral("1e30") << std::numeric_limits<qint64>::max();
        QTest::newRow("huge negative real saturates")
            << QStringLiteral("-1e30") << std::numeric_limits<qint64>::min();
    }
    void decodesIntegers()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        // The placeholder has no quotes, which makes the inserted value a JSON number.
        const Json json = Json::parse(QStringLiteral(R"({"minimum": 0, "maximum": 0, "value": %1})")
                                          .arg(value)
                                          .toStdString());
        QCOMPARE(Interval::fromJson(json).value(), expected);
    }

    // Each row breaks one thing in an otherwise valid light list, whose required keys are
    // actionResend and deviceCount.
    void failsWithTypeError_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("string in a number field")
            << QStringLiteral(R"({"actionResend": [], "deviceCount": "3"})");
        QTest::newRow("required key absent") << QStringLiteral(R"({"actionResend": []})");
        // Null counts as absent, and a required field has no default to fall back on.
        QTest::newRow("required key null")
            << QStringLiteral(R"({"actionResend": [], "deviceCount": null})");
        // This field may be missing, but if it is given it must be a text; being optional does not
        // loosen the type.
        QTest::newRow("number in a text field") << QStringLiteral(
            R"({"actionResend": [], "deviceCount": 1, "disabledActionResendUntil": 5})");
        QTest::newRow("object where a list is expected")
            << QStringLiteral(R"({"actionResend": {}, "deviceCount": 1})");
        QTest::newRow("string true in a flag field") << QStringLiteral(
            R"({"actionResend": [], "deviceCount": 1, "eventSupport": {"active": "true"}})");
        // The first light is complete and the second lacks its type. No partial list is returned.
        QTest::newRow("nested failure fails the whole")
            << QStringLiteral(R"({"actionResend": [], "deviceCount": 1,
                                  "devices": [{"id": "1", "type": "x"}, {"id": "2"}]})");
    }
    void failsWithTypeError()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 LightList::fromJson(Json::parse(json.toStdString())));
    }

    // The text named the offending value in full: a deep value took the
    // stack and a secret reached the log.
    void typeErrorNamesThePlaceNotTheValue()
    {
        // The offending value is an object with a recognisable text and a nested list inside, so
        // that any quoting of the value would show up in the message.
        const Json json = Json::parse(
            R"({"actionResend": [], "deviceCount": {"wifiKey": "hunter2", "more": [[1]]}})");
        try {
            LightList::fromJson(json);
            // Reached only if decoding succeeds. The failure it records is not a JsonTypeError, so
            // the handler below does not hide it.
            QFAIL("no error");
        } catch (const JsonTypeError &error) {
            const QString text = QString::fromUtf8(error.what());
            // The message has to give the key and the kind of value found, which is enough to
            // locate the mistake. It is also passed on as the failure text, so a failing run
            // prints it.
            QVERIFY2(text.contains(u"deviceCount") && text.contains(u"object"), error.what());
            QVERIFY2(!text.contains(u"hunter2"), error.what());
        }
    }

    // Absent and null must lead to the same object. The second row also writes the count as 2.0,
    // which becomes 2 and so fits the same expected text.
    void defaultsAbsentAndNullKeys_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("absent") << QStringLiteral(R"({"actionResend": [], "deviceCount": 2})");
        QTest::newRow("null") << QStringLiteral(
            R"({"actionResend": [], "deviceCount": 2.0, "devices": null})");
    }
    void defaultsAbsentAndNullKeys()
    {
        QFETCH(QString, json);
        const LightList list = LightList::fromJson(Json::parse(json.toStdString()));
        QVERIFY(list.devices().isEmpty());
        // The two kinds of missing key differ in the output: devices has a default and appears as
        // [], whereas eventSupport and disabledActionResendUntil have no value and are left out.
        QCOMPARE(dumped(list.toJson()),
                 QStringLiteral(R"({"actionResend":[],"deviceCount":2,"devices":[]})"));
    }

    // The text form prints each declared field, with null for a missing value, where the JSON
    // leaves such keys out. Nested objects are printed in full by the same rule.
    void textForm()
    {
        const Light light =
            Light::fromJson(parse(R"({"id": "7", "type": "onofflight", "virtual": true,
                      "channels": {"coldwhite": {"id": "c", "type": "t"},
                                   "warmwhite": {"id": "w", "type": "t", "name": "Warm"}}})"));
        QCOMPARE(light.toString(),
                 QStringLiteral("Light(id: 7, type: onofflight, name: null, url: null, "
                                "technologyInfo: null, urlTech: null, virtual: true, "
                                "remoteDevice: null, channels: Channels(coldwhite: Channel(id: c, "
                                "type: t, name: null, url: null, technologyInfo: null, urlTech: "
                                "null), warmwhite: Channel(id: w, type: t, name: Warm, url: null, "
                                "technologyInfo: null, urlTech: null)))"));
        // Builds the list in code through the field structures. Designated initialisers must
        // follow the declaration order, so moving a field in the class breaks this place at
        // compile time.
        const LightList list(
            {.actionResend = {ActionResend(
                 {.active = true,
                  .type = QStringLiteral("on"),
                  .interval = Interval({.minimum = 1, .maximum = 9, .value = 4})})},
             .deviceCount = 0});
        QCOMPARE(list.toString(),
                 QStringLiteral("LightList(actionResend: [ActionResend(active: true, type: on, "
                                "interval: Interval(minimum: 1, maximum: 9, value: 4))], "
                                "deviceCount: 0, devices: [], disabledActionResendUntil: null, "
                                "eventSupport: null)"));
    }

    // Covers the switch between plain and exponent notation. Values from 0.000001 up to but
    // excluding 1e21 are printed plainly, and those outside get an exponent, with a plus sign if
    // it is positive.
    void printsReals_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // The input is an integer, yet the field is a real and its text keeps a decimal point: 50
        // becomes 50.0.
        QTest::newRow("integral keeps a point") << QStringLiteral("50") << QStringLiteral("50.0");
        QTest::newRow("fraction") << QStringLiteral("8.25") << QStringLiteral("8.25");
        QTest::newRow("negative") << QStringLiteral("-0.5") << QStringLiteral("-0.5");
        // The sign of zero survives, although -0.0 and 0.0 compare as equal.
        QTest::newRow("negative zero") << QStringLiteral("-0.0") << QStringLiteral("-0.0");
        QTest::newRow("large integral stays plain")
            << QStringLiteral("100000") << QStringLiteral("100000.0");
        QTest::newRow("largest plain")
            << QStringLiteral("1e20") << QStringLiteral("100000000000000000000.0");
        QTest::newRow("exponent from 1e21") << QStringLiteral("1e21") << QStringLiteral("1e+21");
        QTest::newRow("exponent with fraction")
            << QStringLiteral("1.5e300") << QStringLiteral("1.5e+300");
        QTest::newRow("smallest plain") << QStringLiteral("0.000001") << QStringLiteral("0.000001");
        QTest::newRow("small exponent") << QStringLiteral("1.5e-7") << QStringLiteral("1.5e-7");
        // All 17 digits are needed. The shorter 0.3 would read back as a different double.
        QTest::newRow("shortest round trip")
            << QStringLiteral("0.30000000000000004") << QStringLiteral("0.30000000000000004");
    }
    void printsReals()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        const Location location = Location::fromJson(Json::parse(
            QStringLiteral(R"({"latitude": %1, "longitude": 0})").arg(json).toStdString()));
        QCOMPARE(location.toString(),
                 QStringLiteral("Location(latitude: %1, longitude: 0.0, localSunRiseToday: null, "
                                "localSunSetToday: null)")
                     .arg(text));
    }

    // Enumeration members inside a list follow the same rules as single ones. The order Green, Red
    // is the reverse of the declaration and has to be kept.
    void enumerationListElements()
    {
        using palette::Colour;
        using palette::Palette;
        const Palette colours = Palette::fromJson(parse(R"({"colours": ["Green", "Red"]})"));
        QCOMPARE(colours.colours(), (QList<Colour>{Colour::green, Colour::red}));
        QCOMPARE(dumped(colours.toJson()), QStringLiteral(R"({"colours":["Green","Red"]})"));
        QCOMPARE(colours.toString(),
                 QStringLiteral("Palette(colours: [Colour.green, Colour.red])"));
        // A null element names no member, like an unknown string.
        QVERIFY_THROWS_EXCEPTION(JsonArgumentError,
                                 Palette::fromJson(parse(R"({"colours": ["Red", null]})")));
        // The lower-case "red" is the member's name in the text form and not its JSON string, so
        // the two spellings can't be exchanged.
        QVERIFY_THROWS_EXCEPTION(JsonArgumentError,
                                 Palette::fromJson(parse(R"({"colours": ["red"]})")));
    }

    void equalityAndHash()
    {
        const Json json = parse(R"({"id": "7", "type": "x", "remoteDevice": true})");
        const Light a = Light::fromJson(json);
        const Light b = Light::fromJson(json);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // The function receives the field structure of a copy. The source object stays as it was,
        // which the check of its remoteDevice below confirms.
        const Light c = a.copyWith([](Light::Init &f) { f.remoteDevice = false; });
        QVERIFY(a != c);
        QCOMPARE(a.remoteDevice(), true);

        // For a list field the order is part of the value, so the same two tags swapped make a
        // different sensor. The hashes of the unequal pair are not compared, because different
        // values may share a hash.
        const Sensor ordered =
            Sensor::fromJson(parse(R"({"id": "s", "type": "t", "tags": ["a=1", "b=2"]})"));
        const Sensor same =
            Sensor::fromJson(parse(R"({"id": "s", "type": "t", "tags": ["a=1", "b=2"]})"));
        const Sensor swapped =
            Sensor::fromJson(parse(R"({"id": "s", "type": "t", "tags": ["b=2", "a=1"]})"));
        QCOMPARE(ordered, same);
        QCOMPARE(qHash(ordered), qHash(same));
        QVERIFY(ordered != swapped);
    }

    void decodesUnionVariants_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expectedText");
        // Just the four required keys are given. The expected text therefore shows the default of
        // each remaining field in the light variant, such as -1 for measureValue.
        QTest::newRow("light group with defaults")
            << QStringLiteral(
                   R"({"type": "lightsensorgroup", "deviceCount": 0, "id": "g", "name": "N"})")
            << QStringLiteral(
                   "SensorGroup.lightsensorgroup(deviceCount: 0, id: g, name: N, "
                   "type: SensorGroupType.lightsensorgroup, measureType: MeasureType.lux, "
                   "measureOperation: MeasureOperation.arithmeticAverage, url: , "
                   "measureValue: -1, devices: [])");
        // The motion variant replaces the measuring fields by its own. "All" is decoded to a
        // member and printed as MotionOperation.all.
        QTest::newRow("motion group")
            << QStringLiteral(R"({"type": "motionsensorgroup", "deviceCount": 1.0, "id": "m",
                                  "name": "M", "motionOperation": "All"})")
            << QStringLiteral(
                   "SensorGroup.motionsensorgroup(deviceCount: 1, id: m, name: M, "
                   "type: SensorGroupType.motionsensorgroup, url: , motionDetected: false, "
                   "motionOperation: MotionOperation.all, devices: [])");
    }
    void equalValuesShareStorageWhileAPoolIsOpen()
    {
        // The lights differ in id and url but agree in type and in technologyInfo, the two values
        // that can be shared.
        const Json list = parse(R"({"actionResend":[],"deviceCount":2,"devices":[
            {"id":"1","type":"dimmablelight","url":"rest/devices/lights/1",
             "technologyInfo":{"type":"dali","location":"line 1","url":"rest/mods/dali/interfaces/1"}},
            {"id":"2","type":"dimmablelight","url":"rest/devices/lights/2",
             "technologyInfo":{"type":"dali","location":"line 1","url":"rest/mods/dali/interfaces/1"}}]})");
        // Compares addresses, not contents. constData() does not detach, so asking for the address
        // leaves shared text shared.
        const auto shares = [](const LightList &lights) {
            const Light &first = lights.devices().at(0);
            const Light &second = lights.devices().at(1);
            return std::pair{first.type().constData() == second.type().constData(),
                             &first.technologyInfo()->init() == &second.technologyInfo()->init()};
        };
        const LightList apart = LightList::fromJson(list);

        // Declared outside the block so that the result outlives both pools. The checks below then
        // also show that its values remain valid after the pools are closed.
        std::optional<LightList> pooled;
        {
            const ValuePool outer;
            const ValuePool inner; // leaves the outer one in place
            pooled = LightList::fromJson(list);
        }

        QCOMPARE(shares(apart), std::pair(false, false));
        QCOMPARE(shares(*pooled), std::pair(true, true));
        QCOMPARE(*pooled, apart);
        // Once the block has ended, decoding makes separate copies again, so nothing of the pool
        // lingers.
        QCOMPARE(shares(LightList::fromJson(list)), std::pair(false, false));
    }

    // Uses the rows of decodesUnionVariants_data. Qt Test pairs them by name, so the slot standing
    // between them has no effect.
    void decodesUnionVariants()
    {
        QFETCH(QString, json);
        QFETCH(QString, expectedText);
        QCOMPARE(SensorGroup::fromJson(Json::parse(json.toStdString())).toString(), expectedText);
    }

    // The discriminator comes last in the input and is written in its declared place after the
    // name. It has to be in the output, or the result could not be decoded again.
    void encodesUnionVariantWithItsDiscriminator()
    {
        const SensorGroup group = SensorGroup::fromJson(
            parse(R"({"name": "N", "id": "g", "deviceCount": 2, "type": "lightsensorgroup",
                      "devices": [{"id": "s", "type": "t", "url": "u"}]})"));
        QCOMPARE(
            dumped(group.toJson()),
            QStringLiteral(R"({"deviceCount":2,"id":"g","name":"N","type":"lightsensorgroup",)"
                           R"("measureType":"Lux","measureOperation":"ArithmeticAverage","url":"",)"
                           R"("measureValue":-1,"devices":[{"id":"s","type":"t","url":"u"}]})"));
        QCOMPARE(group.id(), QStringLiteral("g"));
        QVERIFY(group.as<LightSensorGroup>() != nullptr);
    }

    // The message quotes the text that was found. A missing key is reported as "null", and a known
    // name in different case is as invalid as an unknown one.
    void unknownUnionDiscriminatorFails_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown value")
            << QStringLiteral(R"({"type": "heatgroup", "deviceCount": 0, "id": "g", "name": "N"})")
            << QStringLiteral(R"(Invalid union type "heatgroup"!)");
        QTest::newRow("absent key")
            << QStringLiteral(R"({"deviceCount": 0, "id": "g", "name": "N"})")
            << QStringLiteral(R"(Invalid union type "null"!)");
        QTest::newRow("different case")
            << QStringLiteral(
                   R"({"type": "LightSensorGroup", "deviceCount": 0, "id": "g", "name": "N"})")
            << QStringLiteral(R"(Invalid union type "LightSensorGroup"!)");
    }
    void unknownUnionDiscriminatorFails()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        // The exception is caught by hand because its parts are examined: the message, the same
        // message through what(), the key and the class.
        try {
            SensorGroup::fromJson(Json::parse(json.toStdString()));
            QFAIL("decoding succeeded");
        } catch (const UnionDecodingError &error) {
            QCOMPARE(error.message(), message);
            QCOMPARE(QString::fromUtf8(error.what()), message);
            QCOMPARE(error.key(), QStringLiteral("type"));
            QCOMPARE(error.className(), QStringLiteral("SensorGroup"));
        }
    }

    void enumerationFailsWithArgumentError_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("named");
        QTest::newRow("lower-case member string")
            << QStringLiteral(R"({"type": "motionsensorgroup", "deviceCount": 0, "id": "g",
                                  "name": "N", "motionOperation": "all"})")
            << QStringLiteral("all");
        // "default" is accepted when the variant is chosen, since no union error results. The same
        // text is then decoded as a member of the type enumeration, which has none of that name,
        // and this raises the argument error.
        QTest::newRow("plain variant's discriminator is no member")
            << QStringLiteral(R"({"type": "default", "deviceCount": 0, "id": "g", "name": "N"})")
            << QStringLiteral("default");
    }
    void enumerationFailsWithArgumentError()
    {
        QFETCH(QString, json);
        QFETCH(QString, named);
        // Only the argument error is caught. A different exception type leaves the slot and fails
        // the test.
        try {
            SensorGroup::fromJson(Json::parse(json.toStdString()));
            QFAIL("decoding succeeded");
        } catch (const JsonArgumentError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(named), error.what());
        }
    }

    // The two groups agree in all the keys given apart from the type. Comparing the common fields
    // alone would wrongly make them equal.
    void unionVariantsWithEqualCommonFieldsDiffer()
    {
        const SensorGroup light = SensorGroup::fromJson(
            parse(R"({"type": "lightsensorgroup", "deviceCount": 0, "id": "g", "name": "N"})"));
        const SensorGroup motion = SensorGroup::fromJson(
            parse(R"({"type": "motionsensorgroup", "deviceCount": 0, "id": "g", "name": "N"})"));
        QVERIFY(light != motion);
        // Taking the variant out and wrapping it again gives an equal group. The pointer can be
        // dereferenced because the input's type selected exactly this variant.
        QCOMPARE(light, SensorGroup(*light.as<LightSensorGroup>()));
    }
};

// The generated moc code is included below and not compiled separately, because the Q_OBJECT class
// is defined in a source file and moc's code needs to see it.
QTEST_GUILESS_MAIN(TestDtoConventions)
#include "tst_dto_conventions.moc"
