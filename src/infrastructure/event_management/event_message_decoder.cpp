/*
 * Translates one event socket text into an outcome, an observed id, a cache hint and possibly a
 * domain event. The checks run from the outside in: JSON object, url, subscribed id, then the
 * resource kind, which selects the sensor or switch decoder. The first failed check sets the
 * outcome and ends the work. It keeps no state and changes no cache; acting on the hint is left to
 * the caller.
 */
#include "event_message_decoder.h"

#include "infrastructure/rest_api/dto/switch_dto.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"
#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include <nlohmann/json.hpp>

#include <limits>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using Json = nlohmann::ordered_json;
using Outcome = DecodedEventMessage::Outcome;
using Stale = DecodedEventMessage::Stale;

/// The gateway writes event urls without a leading "/"; one is tolerated.
QString pathOf(const std::string &url)
{
    QString path = QString::fromStdString(url);
    return path.startsWith(u'/') ? path.mid(1) : path;
}

std::optional<QString> observedId(const QString &url, const core::OrderedSet<QString> &ids)
{
    for (const QString &id : ids) {
        if (paths::hasPathSegment(url, id)) {
            return id;
        }
    }
    return std::nullopt;
}

void decodeSensor(const Json &message, DecodedEventMessage &decoded)
{
    // A "motionDetected" that is not a boolean is treated as absent, and the measure is tried
    // instead.
    if (const auto motion = message.find("motionDetected");
        motion != message.end() && motion->is_boolean()) {
        decoded.stale = Stale::sensorMotionDetection;
        decoded.event = domain::MotionSensorDetectionUpdated(decoded.id, motion->get<bool>());
        return;
    }
    const auto measure = message.find("measureValue");
    // The JSON library stores non-negative integers as unsigned, so they are checked against the
    // signed maximum before conversion. 300 passes, while 9223372036854775808 is one too large and
    // 21.5 is no integer; both leave the event empty.
    if (measure == message.end() || !measure->is_number_integer()
        || (measure->is_number_unsigned()
            && measure->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))) {
        return;
    }
    decoded.event = domain::LightSensorMeasureUpdated(decoded.id, measure->get<qint64>());
}

void decodeSwitch(const Json &message, DecodedEventMessage &decoded)
{
    // Set before the state is examined, so a switch message without a readable state still makes
    // the cached details stale.
    decoded.stale = Stale::switchDetails;
    const auto state = message.find("buttonState");
    if (state == message.end() || !state->is_string()) {
        return;
    }
    const auto member =
        dto::buttonStateFromString(QString::fromStdString(state->get<std::string>()));
    decoded.event = domain::SwitchStateUpdated(decoded.id, dto::domainButtonState(member));
}

} // namespace

DecodedEventMessage decodeEventMessage(std::string_view utf8,
                                       const core::OrderedSet<QString> &subscribedIds)
{
    DecodedEventMessage decoded;
    Json message;
    try {
        message = parseJsonObject(utf8);
    } catch (const std::exception &) {
        decoded.outcome = Outcome::notJson;
        return decoded;
    }
    const auto url = message.find("url");
    if (url == message.end() || !url->is_string()) {
        decoded.outcome = Outcome::noUrl;
        return decoded;
    }
    const QString path = pathOf(url->get<std::string>());
    const auto id = observedId(path, subscribedIds);
    if (!id) {
        decoded.outcome = Outcome::notObserved;
        return decoded;
    }
    decoded.outcome = Outcome::observed;
    decoded.id = *id;
    // The added slash makes the whole resource path match, not merely a longer name that begins
    // the same way. A url of neither kind stays observed, with no event and nothing stale.
    if (path.startsWith(paths::uri(paths::kSensors) + u'/')) {
        decodeSensor(message, decoded);
    } else if (path.startsWith(paths::uri(paths::kSwitches) + u'/')) {
        decodeSwitch(message, decoded);
    }
    return decoded;
}

} // namespace orbilume::infrastructure
