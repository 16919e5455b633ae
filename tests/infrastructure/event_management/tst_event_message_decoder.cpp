// The event socket's messages: which observed id a url names (whole path
// segments only), which event the values make, and which cached answers go
// stale.

#include "infrastructure/event_management/event_message_decoder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using infrastructure::DecodedEventMessage;
using Outcome = DecodedEventMessage::Outcome;
using Stale = DecodedEventMessage::Stale;

namespace {

/// "<outcome> <id> <stale> <event>", e.g. "observed s7 motion Motion(true)".
QString describe(const DecodedEventMessage &decoded)
{
    // Both lists are indexed by the enum's integer value, so their order must follow the
    // enumerators of Outcome and Stale. A reordered or inserted enumerator shifts the words in
    // every expected string.
    static const QStringList outcomes{u"notJson"_s, u"noUrl"_s, u"notObserved"_s, u"observed"_s};
    static const QStringList stale{u"-"_s, u"motion"_s, u"switch"_s};
    QString event = u"-"_s;
    if (decoded.event) {
        // as() yields null for an event of another type, so the chain stops at the first type that
        // fits. An event of none of the three keeps the "-".
        if (const auto *motion = decoded.event->as<domain::MotionSensorDetectionUpdated>()) {
            event = u"Motion(%1)"_s.arg(motion->motionDetected() ? u"true"_s : u"false"_s);
        } else if (const auto *light = decoded.event->as<domain::LightSensorMeasureUpdated>()) {
            event = u"Measure(%1)"_s.arg(light->measureValue());
        } else if (const auto *button = decoded.event->as<domain::SwitchStateUpdated>()) {
            // section() drops what stands before the first dot, so a name ending in ".longPressed"
            // is printed as "longPressed".
            event = u"Switch(%1)"_s.arg(domain::toString(button->buttonState()).section(u'.', 1));
        }
        // Printed only on a mismatch, so each expected string with an event also checks that the
        // event carries the decoded id.
        if (decoded.event->id() != decoded.id) {
            event += u" for "_s + decoded.event->id();
        }
    }
    // The arg() overload with several arguments fills all places in one pass, so a percent sign in
    // an id is not taken for a place marker.
    return u"%1 %2 %3 %4"_s.arg(outcomes.at(int(decoded.outcome)),
                                decoded.id.isEmpty() ? u"-"_s : decoded.id,
                                stale.at(int(decoded.stale)), event);
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus "_data". The first
// test compares whole decoded messages as text, the second only the id taken from the url.
class TstEventMessageDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QStringList>("subscribed");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("expected");

        const QStringList ids{u"s7"_s, u"b3"_s};
        QTest::newRow("motion detected")
            << ids
            << QByteArray(R"({"url":"rest/devices/controls/sensors/s7","motionDetected":true})")
            << u"observed s7 motion Motion(true)"_s;
        QTest::newRow("measured light")
            << ids << QByteArray(R"({"url":"rest/devices/controls/sensors/s7","measureValue":480})")
            << u"observed s7 - Measure(480)"_s;
        // One message makes at most one event: the measure of 3 is dropped, even though the motion
        // flag is false.
        QTest::newRow("motion wins over a measure")
            << ids
            << QByteArray(
                   R"({"url":"rest/devices/controls/sensors/s7","measureValue":3,"motionDetected":false})")
            << u"observed s7 motion Motion(false)"_s;
        QTest::newRow("sensor without values: no event")
            << ids << QByteArray(R"({"url":"rest/devices/controls/sensors/s7"})")
            << u"observed s7 - -"_s;
        // The stale mark needs a real boolean as well: a string under the right key leaves both
        // the mark and the event out.
        QTest::newRow("motion flag of another type: no event")
            << ids
            << QByteArray(R"({"url":"rest/devices/controls/sensors/s7","motionDetected":"yes"})")
            << u"observed s7 - -"_s;
        QTest::newRow("measure as a real: no event")
            << ids << QByteArray(R"({"url":"rest/devices/controls/sensors/s7","measureValue":4.5})")
            << u"observed s7 - -"_s;
        // The number is 2^64 - 1, which fits an unsigned but not a signed 64-bit integer.
        // Converted without a range check it could come out as -1.
        QTest::newRow("measure beyond 64 bits: no event")
            << ids
            << QByteArray(
                   R"({"url":"rest/devices/controls/sensors/s7","measureValue":18446744073709551615})")
            << u"observed s7 - -"_s;
        QTest::newRow("button state ignoring case")
            << ids
            << QByteArray(
                   R"({"url":"rest/devices/controls/switches/b3","buttonState":"LONGPRESSED"})")
            << u"observed b3 switch Switch(longPressed)"_s;
        // An unknown state still makes an event, unlike a sensor value of the wrong type, which
        // makes none.
        QTest::newRow("unknown button state is released")
            << ids
            << QByteArray(R"({"url":"rest/devices/controls/switches/b3","buttonState":"wobble"})")
            << u"observed b3 switch Switch(released)"_s;
        // Here the url alone marks the switch stale, while a sensor needs a valid motion flag for
        // its mark.
        QTest::newRow("switch without state: stale, no event")
            << ids << QByteArray(R"({"url":"rest/devices/controls/switches/b3"})")
            << u"observed b3 switch -"_s;
        // The id is matched whatever the kind of object, so the outcome is observed, but a lights
        // url yields neither event nor stale mark.
        QTest::newRow("url of another kind")
            << ids << QByteArray(R"({"url":"rest/devices/lights/s7","lampFailure":true})")
            << u"observed s7 - -"_s;
        QTest::newRow("no url") << ids << QByteArray(R"({"motionDetected":true})")
                                << u"noUrl - - -"_s;
        QTest::newRow("url of another type")
            << ids << QByteArray(R"({"url":7})") << u"noUrl - - -"_s;
        QTest::newRow("unobserved id")
            << ids
            << QByteArray(R"({"url":"rest/devices/controls/sensors/s8","motionDetected":true})")
            << u"notObserved - - -"_s;
        QTest::newRow("id only inside a segment is not observed")
            << ids
            << QByteArray(R"({"url":"rest/devices/controls/sensors/s77","motionDetected":true})")
            << u"notObserved - - -"_s;
        QTest::newRow("garbage") << ids << QByteArray("\x01{nope") << u"notJson - - -"_s;
        QTest::newRow("JSON but no object") << ids << QByteArray("[1,2]") << u"notJson - - -"_s;
        // The byte 0xff occurs nowhere in UTF-8, and the rest is well-formed JSON, so only the
        // encoding can be the reason for notJson. The literal is not a raw one because the escape
        // has to become that byte.
        QTest::newRow("ill-formed UTF-8")
            << ids << QByteArray("{\"url\":\"rest/devices/controls/sensors/s7\xff\"}")
            << u"notJson - - -"_s;
        // 100000 opening brackets and no closing one: the decoder has to come back with notJson
        // instead of recursing until the stack runs out.
        QTest::newRow("nested too deep") << ids << QByteArray(100000, '[') << u"notJson - - -"_s;
    }
    void decodes()
    {
        QFETCH(QStringList, subscribed);
        QFETCH(QByteArray, message);
        QFETCH(QString, expected);
        const core::OrderedSet<QString> ids(subscribed);
        // The view does not own its bytes, so message has to outlive the call. The length is
        // passed along, so no terminating zero is searched for.
        QCOMPARE(describe(infrastructure::decodeEventMessage(
                     std::string_view(message.constData(), size_t(message.size())), ids)),
                 expected);
    }

    // The url names the observed object by a whole path segment: with "1"
    // and "12" subscribed, a message about 12 belongs to 12, never to 1.
    void attributesUrlsByWholeSegment_data()
    {
        QTest::addColumn<QStringList>("subscribed");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("12 after 1")
            << QStringList{u"1"_s, u"12"_s} << u"rest/devices/controls/switches/12"_s << u"12"_s;
        QTest::newRow("1 before 12")
            << QStringList{u"1"_s, u"12"_s} << u"rest/devices/controls/switches/1"_s << u"1"_s;
        QTest::newRow("leading slash")
            << QStringList{u"1"_s} << u"/rest/devices/controls/switches/1"_s << u"1"_s;
        // Both ids are whole segments of this url. "devices" stands earlier in the path, but "sw"
        // was subscribed first, and the subscription order decides.
        QTest::newRow("first subscribed of two segments")
            << QStringList{u"sw"_s, u"devices"_s} << u"rest/devices/controls/switches/sw"_s
            << u"sw"_s;
        // The last path segment is "1", which is not subscribed, and the text after the question
        // mark is not searched, so no id is found.
        QTest::newRow("query left out")
            << QStringList{u"event"_s} << u"rest/devices/controls/switches/1?event"_s << u"-"_s;
        // The path is split before the segments are decoded. Decoded first, "a%2Fb" would fall
        // into "a" and "b", and the message would go to the subscribed "b".
        QTest::newRow("an id with a slash is one encoded segment")
            << QStringList{u"a/b"_s, u"b"_s} << u"rest/devices/controls/switches/a%2Fb"_s
            << u"a/b"_s;
    }
    void attributesUrlsByWholeSegment()
    {
        QFETCH(QStringList, subscribed);
        QFETCH(QString, url);
        QFETCH(QString, id);
        // The url is pasted in without JSON escaping, so a row must not contain quotes or
        // backslashes.
        const QByteArray message =
            QByteArray(R"({"url":")") + url.toUtf8() + QByteArray(R"(","buttonState":"pressed"})");
        const auto decoded = infrastructure::decodeEventMessage(
            std::string_view(message.constData(), size_t(message.size())),
            core::OrderedSet<QString>(subscribed));
        QCOMPARE(decoded.id.isEmpty() ? u"-"_s : decoded.id, id);
    }
};

QTEST_GUILESS_MAIN(TstEventMessageDecoder)
#include "tst_event_message_decoder.moc"
