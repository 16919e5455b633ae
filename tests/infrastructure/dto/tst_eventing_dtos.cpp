/*
 * Runs eventing and sequence objects through decoding from JSON, encoding back to text, text
 * forms, equality, hashing and the three event comparisons. Table rows carry a class name and JSON
 * as plain strings, and a lookup turns the name into the matching decode-and-encode function for
 * the shared checks. Inputs list their keys in shuffled order while expected texts have one fixed
 * order, so a changed field order shows up as a failure. The schedule update body and the
 * comparisons are tested through real Event objects instead of that lookup.
 */
#include "dto_json_helpers.h"

#include "infrastructure/rest_api/dto/eventing_dto.h"
#include "infrastructure/rest_api/dto/sequence_dto.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;

namespace {

// Turns the className column into a function pointer, so one test body can serve several types. A
// name that is not in the table gives a default-constructed Reencode, so a row for another class
// needs an entry here first.
Reencode reencoderOf(const QString &className)
{
    // Static, so the hash is built on the first call and reused for the following rows.
    static const QHash<QString, Reencode> table{
        {QStringLiteral("Sequence"), &reencoded<Sequence>},
        {QStringLiteral("SceneSequence"), &reencoded<SceneSequence>},
        {QStringLiteral("ColorSequence"), &reencoded<ColorSequence>},
        {QStringLiteral("Eventing"), &reencoded<Eventing>},
        {QStringLiteral("Event"), &reencoded<Event>},
        {QStringLiteral("EventValueAbsolute"), &reencoded<EventValueAbsolute>},
        {QStringLiteral("EventValueAstro"), &reencoded<EventValueAstro>},
    };
    return table.value(className);
}

// Rows that need an Event object rather than text use this. Decoding then happens while the data
// table is being built, so an error in the JSON surfaces in the _data slot and not in the test
// body.
Event eventFrom(const char *json)
{
    return Event::fromJson(parse(QString::fromUtf8(json)));
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row.
// Column names are matched as strings, so renaming a column means changing the code that fetches
// it too.
class TestEventingDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodingFollowsDeclarationOrder_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // The two zz_dbg keys are missing from the output because they have no default, unlike the
        // four keys written here.
        QTest::newRow("empty eventing writes its four defaults")
            << QStringLiteral("Eventing") << QStringLiteral("{}")
            << QStringLiteral(R"({"eventingIterationsMaxReached":false,"events":[],)"
                              R"("iterations":{"count":-1,"maximum":-1},"relative":false})");
        // Covers several rules at once: 12.7 is cut to 12, null events become an empty list, the
        // key "extra" is dropped, and iterations are completed key by key, so maximum stays 3
        // while the absent count becomes -1.
        QTest::newRow("eventing with the diagnostic timer and an unknown key")
            << QStringLiteral("Eventing")
            << QStringLiteral(R"({"zz_dbg_timer_remainingTime": 12.7, "relative": true,
                                  "zz_dbg_timer_isActive": true, "extra": 1,
                                  "iterations": {"maximum": 3}, "events": null})")
            << QStringLiteral(R"({"eventingIterationsMaxReached":false,"events":[],)"
                              R"("iterations":{"count":-1,"maximum":3},"relative":true,)"
                              R"("zz_dbg_timer_isActive":true,"zz_dbg_timer_remainingTime":12})");
        // Absent parts of an event are left out of the encoding, not written as null, so an empty
        // event stays empty.
        QTest::newRow("empty event")
            << QStringLiteral("Event") << QStringLiteral("{}") << QStringLiteral("{}");
        // Ordering applies at every depth: minute comes before hour, max before min, and inside
        // those hour before minute. The minute value has no limits in the input, and none are
        // added.
        QTest::newRow("event in reverse key order")
            << QStringLiteral("Event")
            << QStringLiteral(R"({"dayOfYear": {"value": "40"}, "dayOfWeek": {"value": "1"},
                                  "sunSet": {"offset": 5, "min": {"minute": 0, "hour": 6},
                                             "max": {"minute": 30, "hour": 9}},
                                  "hour": {"value": "7", "maximum": 23, "minimum": 0},
                                  "minute": {"value": "30"}})")
            << QStringLiteral(R"({"minute":{"value":"30"},)"
                              R"("hour":{"value":"7","minimum":0,"maximum":23},)"
                              R"("sunSet":{"max":{"hour":9,"minute":30},)"
                              R"("min":{"hour":6,"minute":0},"offset":5},)"
                              R"("dayOfWeek":{"value":"1"},"dayOfYear":{"value":"40"}})");
        // 3.9 tells truncation from rounding, since it must give 3 and not 4. 6.0 must come out as
        // the integer 6, without a decimal point.
        QTest::newRow("absolute value truncates its limits")
            << QStringLiteral("EventValueAbsolute")
            << QStringLiteral(R"({"maximum": 6.0, "minimum": 3.9, "value": "4"})")
            << QStringLiteral(R"({"value":"4","minimum":3,"maximum":6})");
        QTest::newRow("scene sequence")
            << QStringLiteral("SceneSequence")
            << QStringLiteral(R"({"url": "rest/devices/scenes/s1", "name": "Morning",
                                  "id": "s1", "index": 2})")
            << QStringLiteral(R"({"index":2,"id":"s1","name":"Morning",)"
                              R"("url":"rest/devices/scenes/s1"})");
        // The optional colour temperature object comes after the five plain fields, and the absent
        // lightness leaves no key behind. 60.0 is written as 60.
        QTest::newRow("colour point without lightness")
            << QStringLiteral("ColorSequence")
            << QStringLiteral(R"({"colorTemperature": {"value": 4000, "maximum": 6500,
                                                       "minimum": 2700},
                                  "lightnessActive": false, "index": 3, "hsActive": false,
                                  "distanceToNext": 60.0, "colorTemperatureActive": true})")
            << QStringLiteral(R"({"colorTemperatureActive":true,"distanceToNext":60,)"
                              R"("hsActive":false,"index":3,"lightnessActive":false,)"
                              R"("colorTemperature":{"minimum":2700,"maximum":6500,)"
                              R"("value":4000}})");
        // A null colour temperature counts as absent, so it disappears from the output. Lightness
        // carries the extra field dali, which is written first and cut from 229.9 to 229.
        QTest::newRow("colour point with lightness, without colour temperature")
            << QStringLiteral("ColorSequence")
            << QStringLiteral(R"({"lightness": {"value": 50, "maximum": 100, "minimum": 1,
                                                "dali": 229.9},
                                  "lightnessActive": true, "index": 0, "hsActive": false,
                                  "distanceToNext": 1, "colorTemperatureActive": false,
                                  "colorTemperature": null})")
            << QStringLiteral(R"({"colorTemperatureActive":false,"distanceToNext":1,)"
                              R"("hsActive":false,"index":0,"lightnessActive":true,)"
                              R"("lightness":{"dali":229,"minimum":1,"maximum":100,"value":50}})");
        QTest::newRow("boolean step")
            << QStringLiteral("Sequence") << QStringLiteral(R"({"value": true, "index": 1})")
            << QStringLiteral(R"({"index":1,"value":true})");
    }
    void encodingFollowsDeclarationOrder() { checkReencoding(&reencoderOf); }

    // The kind column names the category of error expected. In this table it is "type" for missing
    // keys as well as for values of the wrong JSON type.
    void decodingFails_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        QTest::newRow("astro value without min")
            << QStringLiteral("EventValueAstro")
            << QStringLiteral(R"({"max": {"hour": 9, "minute": 0}, "offset": 0})")
            << QStringLiteral("type");
        // The missing minute sits one level down, inside max, and must still make the whole value
        // fail instead of being filled with a default.
        QTest::newRow("astro time without minute")
            << QStringLiteral("EventValueAstro")
            << QStringLiteral(R"({"max": {"hour": 9}, "min": {"hour": 6, "minute": 0},
                                  "offset": 0})")
            << QStringLiteral("type");
        // Values are texts such as "7" even when they hold a number; a JSON number is rejected,
        // not converted.
        QTest::newRow("absolute value as a number")
            << QStringLiteral("EventValueAbsolute") << QStringLiteral(R"({"value": 7})")
            << QStringLiteral("type");
        // An event may lack its hour, but an hour that is present must have a value. Its limits
        // remain optional.
        QTest::newRow("event hour without value")
            << QStringLiteral("Event") << QStringLiteral(R"({"hour": {"minimum": 0}})")
            << QStringLiteral("type");
        // The first event is valid and the second has neither max nor min. One bad element must
        // fail the complete list; it may not be skipped.
        QTest::newRow("eventing with a failing event")
            << QStringLiteral("Eventing")
            << QStringLiteral(R"({"events": [{}, {"sunRise": {"offset": 1}}]})")
            << QStringLiteral("type");
        QTest::newRow("scene sequence without url")
            << QStringLiteral("SceneSequence")
            << QStringLiteral(R"({"index": 0, "id": "s", "name": "S"})") << QStringLiteral("type");
        QTest::newRow("colour point without index")
            << QStringLiteral("ColorSequence")
            << QStringLiteral(R"({"colorTemperatureActive": true, "distanceToNext": 1,
                                  "hsActive": false, "lightnessActive": false})")
            << QStringLiteral("type");
        // Lightness may be absent, but once given it must be complete. The false lightnessActive
        // flag does not excuse the missing dali.
        QTest::newRow("colour point lightness without dali")
            << QStringLiteral("ColorSequence")
            << QStringLiteral(R"({"colorTemperatureActive": true, "distanceToNext": 1,
                                  "hsActive": false, "index": 0, "lightnessActive": false,
                                  "lightness": {"minimum": 1, "maximum": 100, "value": 5}})")
            << QStringLiteral("type");
        // The text "true" must not pass as a boolean; the matching row above accepts a real true.
        QTest::newRow("step value as text")
            << QStringLiteral("Sequence") << QStringLiteral(R"({"index": 0, "value": "true"})")
            << QStringLiteral("type");
    }
    void decodingFails() { checkDecodingFailure(&reencoderOf); }

    void textForms()
    {
        // Text forms show absent fields as null, where the encoding leaves them out. They also use
        // member names, so zz_dbg_timer_isActive appears as zzDbgTimerIsActive, and a false flag
        // stays distinguishable from an absent one.
        QCOMPARE(Eventing::fromJson(parse(QStringLiteral(
                                        R"({"events": [{"hour": {"value": "7"}}],
                                            "zz_dbg_timer_isActive": false})")))
                     .toString(),
                 QStringLiteral("Eventing(eventingIterationsMaxReached: false, "
                                "events: [Event(minute: null, hour: EventValueAbsolute(value: 7, "
                                "minimum: null, maximum: null), sunRise: null, sunSet: null, "
                                "dayOfWeek: null, dayOfYear: null)], "
                                "iterations: Iterations(count: -1, maximum: -1), relative: false, "
                                "zzDbgTimerIsActive: false, zzDbgTimerRemainingTime: null)"));
        // The empty braces are the event list and the second argument holds the scene paths. Every
        // path is wrapped in its own UrlParam.
        const SceneSequencerUpdateDto body =
            SceneSequencerUpdateDto::create({}, {QStringLiteral("rest/devices/scenes/a")});
        QCOMPARE(body.toString(),
                 QStringLiteral("SceneSequencerUpdateDto._(generalParameters: "
                                "SceneSequencerUpdateGeneralParameters(eventing: "
                                "EventingUpdate(events: [])), "
                                "sceneSequence: [UrlParam(url: rest/devices/scenes/a)])"));
    }

    void equalObjectsHashEqually()
    {
        const char *json = R"({"events": [{"sunRise": {"max": {"hour": 9, "minute": 0},
                                "min": {"hour": 5, "minute": 0}, "offset": -15}},
                                {"hour": {"value": "8"}, "minute": {"value": "0"}}]})";
        // Decoding the same text twice makes equality depend on the contents, not on one object
        // being a copy of the other.
        const Eventing a = Eventing::fromJson(parse(QString::fromUtf8(json)));
        const Eventing b = Eventing::fromJson(parse(QString::fromUtf8(json)));
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QList<Event> swapped = a.events();
        swapped.swapItemsAt(0, 1);
        // init() hands out the fields as a plain struct, from which a changed object can be built.
        // Only the order of the two events differs here, so the inequality shows that list order
        // counts.
        Eventing::Init changed = a.init();
        changed.events = swapped;
        QVERIFY(!(Eventing(changed) == a));
    }

    void scheduleUpdateBody_data()
    {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("output");
        // Empty lists must still be written as [], so both top-level keys are present even when
        // there is nothing to schedule.
        QTest::newRow("nothing") << QList<Event>{} << QStringList{}
                                 << QStringLiteral(
                                        R"({"generalParameters":{"eventing":{"events":[]}},)"
                                        R"("sceneSequence":[]})");
        // Both lists keep the order in which they are passed, while the keys within an event are
        // put into the fixed order: the first event is given weekday last and hour second, and is
        // written minute, hour, dayOfWeek.
        QTest::newRow("two events with their scenes")
            << QList<Event>{eventFrom(R"({"minute": {"value": "30"}, "hour": {"value": "7"},
                                      "dayOfWeek": {"value": "1"}})"),
                            eventFrom(R"({"sunSet": {"max": {"hour": 22, "minute": 0},
                                      "min": {"hour": 17, "minute": 15}, "offset": 10}})")}
            << QStringList{QStringLiteral("rest/devices/scenes/a"),
                           QStringLiteral("rest/devices/scenes/b")}
            << QStringLiteral(R"({"generalParameters":{"eventing":{"events":[)"
                              R"({"minute":{"value":"30"},"hour":{"value":"7"},)"
                              R"("dayOfWeek":{"value":"1"}},)"
                              R"({"sunSet":{"max":{"hour":22,"minute":0},)"
                              R"("min":{"hour":17,"minute":15},"offset":10}}]}},)"
                              R"("sceneSequence":[{"url":"rest/devices/scenes/a"},)"
                              R"({"url":"rest/devices/scenes/b"}]})");
    }
    void scheduleUpdateBody()
    {
        QFETCH(QList<Event>, events);
        QFETCH(QStringList, paths);
        QFETCH(QString, output);
        // Comparing the dumped text makes key order part of the check, which a comparison of
        // values might not do.
        QCOMPARE(dumped(SceneSequencerUpdateDto::create(events, paths).toJson()), output);
    }

    // The comparison column selects the method, and expected is the exact result -1, 0 or 1, not
    // just its sign.
    void eventComparisons_data()
    {
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("expected");

        const QString weekday = QStringLiteral("weekday");
        const QString type = QStringLiteral("type");
        const QString time = QStringLiteral("time");
        const QString monday = QStringLiteral(R"({"dayOfWeek": {"value": "1"}})");
        const QString friday = QStringLiteral(R"({"dayOfWeek": {"value": "5"}})");
        const QString noDay = QStringLiteral("{}");
        // "Mon" decodes without error because a value is any text, but it yields no day number to
        // compare.
        const QString wordDay = QStringLiteral(R"({"dayOfWeek": {"value": "Mon"}})");
        // The two sunrises are built to disagree: by offset, -15 comes before 10, but by earliest
        // time 8:00 comes after 4:00. A comparison using the wrong field therefore gives the
        // opposite sign.
        const QString sunRiseEarly = QStringLiteral(
            R"({"sunRise": {"max": {"hour": 9, "minute": 0}, "min": {"hour": 8, "minute": 0},
                            "offset": -15}})");
        const QString sunRiseLate = QStringLiteral(
            R"({"sunRise": {"max": {"hour": 9, "minute": 0}, "min": {"hour": 4, "minute": 0},
                            "offset": 10}})");
        const QString sunSet0730 = QStringLiteral(
            R"({"sunSet": {"max": {"hour": 9, "minute": 0}, "min": {"hour": 7, "minute": 30},
                           "offset": 0}})");
        // Same arrangement for sunsets: the offset 20 is larger than 0, while the earliest time
        // 1:00 lies before 7:30.
        const QString sunSetLater = QStringLiteral(
            R"({"sunSet": {"max": {"hour": 9, "minute": 0}, "min": {"hour": 1, "minute": 0},
                           "offset": 20}})");
        const QString time0730 =
            QStringLiteral(R"({"hour": {"value": "7"}, "minute": {"value": "30"}})");
        const QString time0745 =
            QStringLiteral(R"({"hour": {"value": "7"}, "minute": {"value": "45"}})");
        // Holds 6:59, so its minute is larger than the 30 of the 7:30 event although its hour is
        // smaller.
        const QString time0600 =
            QStringLiteral(R"({"hour": {"value": "6"}, "minute": {"value": "59"}})");
        // Hour, minute and sunrise together make an event of no kind: 00:00.
        const QString noKind = QStringLiteral(
            R"({"hour": {"value": "7"}, "minute": {"value": "30"},
                "sunRise": {"max": {"hour": 9, "minute": 0}, "min": {"hour": 8, "minute": 0},
                            "offset": 0}})");

        QTest::newRow("weekday: earlier day") << weekday << monday << friday << -1;
        QTest::newRow("weekday: later day") << weekday << friday << monday << 1;
        QTest::newRow("weekday: same day") << weekday << friday << friday << 0;
        // A day that is absent or not numeric on either side gives 0. Here 0 means that no order
        // can be told, not that the days are the same.
        QTest::newRow("weekday: this without day") << weekday << noDay << friday << 0;
        QTest::newRow("weekday: this day no number") << weekday << wordDay << friday << 0;
        QTest::newRow("weekday: other without day") << weekday << monday << noDay << 0;
        // The earliest times would say the reverse, 8:00 against 7:30, so -1 can only come from
        // the kind of event.
        QTest::newRow("type: sunrise before sunset") << type << sunRiseEarly << sunSet0730 << -1;
        QTest::newRow("type: sunset after sunrise") << type << sunSet0730 << sunRiseEarly << 1;
        QTest::newRow("type: two sunrises") << type << sunRiseEarly << sunRiseLate << 0;
        // Only sunrise and sunset are ranked against each other; a fixed time against a sunset
        // gives 0.
        QTest::newRow("type: time and sunset") << type << time0730 << sunSet0730 << 0;
        QTest::newRow("time: sunrises by offset") << time << sunRiseEarly << sunRiseLate << -1;
        QTest::newRow("time: sunsets by offset") << time << sunSetLater << sunSet0730 << 1;
        // Against a fixed time, a sunset is represented by its min time, here 7:30.
        QTest::newRow("time: time equals earliest sunset") << time << time0730 << sunSet0730 << 0;
        QTest::newRow("time: minutes decide") << time << time0745 << time0730 << 1;
        QTest::newRow("time: hours decide before minutes") << time << time0600 << time0730 << -1;
        // 8:00 against 7:45 gives 1. If the offset of -15 minutes were added to the sunrise, both
        // would be 7:45 and the result 0, so the offset must stay out of this comparison.
        QTest::newRow("time: sunrise counts with earliest time")
            << time << sunRiseEarly << time0745 << 1;
        // Midnight lies before 6:59 and gives -1. Using either the event's own 7:30 or its sunrise
        // at 8:00 would give 1.
        QTest::newRow("time: event of no kind counts as midnight")
            << time << noKind << time0600 << -1;
    }
    void eventComparisons()
    {
        QFETCH(QString, comparison);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, expected);
        const Event a = Event::fromJson(parse(left));
        const Event b = Event::fromJson(parse(right));
        int result = 2;
        // Any text other than "weekday" and "type" ends in the time comparison, so a new kind of
        // comparison needs its own branch here.
        if (comparison == QLatin1StringView("weekday")) {
            result = a.compareWeekdayTo(b);
        } else if (comparison == QLatin1StringView("type")) {
            result = a.compareEventTypeTo(b);
        } else {
            result = a.compareTimeTo(b);
        }
        QCOMPARE(result, expected);
    }
};

// Generates a main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEventingDtos)
#include "tst_eventing_dtos.moc"
