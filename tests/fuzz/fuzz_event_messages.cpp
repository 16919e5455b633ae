// The event socket's message decoder on any text. The first line names the
// subscribed ids (separated by ","), the rest is the message. Properties: an
// observed message names the first subscribed id that is a whole segment of
// its url's path, an unobserved one names none; an event is about that id and
// matches the url's kind and the stale cache; and an event written back as a
// message decodes to the same event.

#include "fuzz_check.h"

#include "infrastructure/event_management/event_message_decoder.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace orbilume;
using infrastructure::DecodedEventMessage;
using Json = nlohmann::ordered_json;
using Outcome = DecodedEventMessage::Outcome;
using Stale = DecodedEventMessage::Stale;

namespace {

const QString kSensors = QStringLiteral("rest/devices/controls/sensors/");
const QString kSwitches = QStringLiteral("rest/devices/controls/switches/");

DecodedEventMessage decode(const std::string &text, const core::OrderedSet<QString> &ids)
{
    return infrastructure::decodeEventMessage(std::string_view(text), ids);
}

/// The message that carries `event` as the gateway writes it.
std::string messageOf(const domain::DomainEvent &event)
{
    const QString id = infrastructure::paths::encodePathSegment(event.id());
    if (const auto *motion = dynamic_cast<const domain::MotionSensorDetectionUpdated *>(&event)) {
        return Json{{"url", (kSensors + id).toStdString()},
                    {"motionDetected", motion->motionDetected()}}
            .dump();
    }
    if (const auto *light = dynamic_cast<const domain::LightSensorMeasureUpdated *>(&event)) {
        return Json{{"url", (kSensors + id).toStdString()}, {"measureValue", light->measureValue()}}
            .dump();
    }
    const auto &button = dynamic_cast<const domain::SwitchStateUpdated &>(event);
    return Json{
        {"url", (kSwitches + id).toStdString()},
        {"buttonState", domain::toString(button.buttonState()).section(u'.', 1).toStdString()}}
        .dump();
}

void checkAttribution(const std::string &message, const core::OrderedSet<QString> &ids,
                      const DecodedEventMessage &decoded)
{
    const Json parsed = Json::parse(message, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("url") || !parsed["url"].is_string()) {
        return;
    }
    QString url = QString::fromStdString(parsed["url"].get<std::string>());
    if (url.startsWith(u'/')) {
        url = url.mid(1);
    }
    QString first;
    for (const QString &id : ids) {
        if (infrastructure::paths::hasPathSegment(url, id)) {
            first = id;
            break;
        }
    }
    if (decoded.outcome == Outcome::notObserved) {
        FUZZ_CHECK(first.isEmpty());
    }
    if (decoded.outcome == Outcome::observed) {
        FUZZ_CHECK(decoded.id == first);
        if (decoded.event) {
            const bool sensor = url.startsWith(kSensors);
            const bool button = url.startsWith(kSwitches);
            FUZZ_CHECK(sensor || button);
            FUZZ_CHECK(button == (decoded.stale == Stale::switchDetails));
            FUZZ_CHECK(
                (decoded.stale == Stale::sensorMotionDetection)
                == (dynamic_cast<const domain::MotionSensorDetectionUpdated *>(&**decoded.event)
                    != nullptr));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string head =
        newline == std::string::npos ? std::string() : input.substr(0, newline);
    const std::string message = newline == std::string::npos ? input : input.substr(newline + 1);
    const core::OrderedSet<QString> ids(
        QString::fromUtf8(head.data(), qsizetype(head.size())).split(u',', Qt::SkipEmptyParts));

    const DecodedEventMessage decoded = decode(message, ids);
    if (decoded.outcome != Outcome::observed) {
        FUZZ_CHECK(decoded.id.isEmpty() && !decoded.event && decoded.stale == Stale::nothing);
    } else {
        FUZZ_CHECK(ids.contains(decoded.id));
    }
    checkAttribution(message, ids, decoded);

    if (decoded.event) {
        FUZZ_CHECK((*decoded.event)->id() == decoded.id);
        // Written back under its own id alone, it decodes to itself.
        const DecodedEventMessage again =
            decode(messageOf(**decoded.event), core::OrderedSet<QString>{decoded.id});
        FUZZ_CHECK(again.outcome == Outcome::observed && again.event
                   && *again.event == *decoded.event);
    }
    return 0;
}
