/*
 * Defines the sensor DTOs and the sensor methods that compute something. A user description is
 * kept as one tag among the strings of tagList, so reading it and changing it both go through the
 * tag map.
 */
#include "sensor_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(SensorTechnologyInfo)
ORBILUME_DTO_DEFINE(SensorExtendedTechnologyInfo)
ORBILUME_DTO_DEFINE(SensorDevice)
ORBILUME_DTO_DEFINE(Sensor)
ORBILUME_DTO_DEFINE(SensorList)

namespace {
const QString userDescriptionKey = QStringLiteral("UserDescription");
}

std::optional<QString> Sensor::interfaceId() const
{
    return technologyInfo() ? technologyInfo()->interfaceId() : std::nullopt;
}

TagMap Sensor::tags() const
{
    return Tag::getMap(tagList());
}

std::optional<QString> Sensor::userDescription() const
{
    // The map needs a name of its own, because tag points into it and is still read on the next
    // line.
    const TagMap map = tags();
    const Tag *tag = map.find(userDescriptionKey);
    return tag ? std::optional<QString>(tag->value()) : std::nullopt;
}

Sensor Sensor::setUserDescription(const std::optional<QString> &description) const
{
    // Without a description the tag stays in the list with an empty value instead of being
    // removed.
    TagMap map = tags();
    map.set(userDescriptionKey, Tag({.key = userDescriptionKey,
                                     .value = description.value_or(QString()),
                                     .separator = QStringLiteral("=")}));
    const QList<QString> strings = tagMapToList(map);
    return copyWith([&strings](Init &fields) { fields.tagList = strings; });
}

bool Sensor::motionDetected(const QString &body)
{
    const Json json = Json::parse(body.toStdString());
    if (!json.is_object()) {
        detail::throwTypeError("motionDetected", "an object", json);
    }
    const auto found = json.find("motionDetected");
    if (found == json.end() || !found->is_boolean()) {
        // A missing flag is reported as a null value, since end() must not be dereferenced.
        detail::throwTypeError("motionDetected", "a boolean",
                               found == json.end() ? Json() : *found);
    }
    return found->get<bool>();
}

QList<Sensor> SensorList::devices() const
{
    QList<Sensor> result;
    for (const Sensor &sensor : deviceList()) {
        // A sensor without a name is kept, as an empty optional differs from the text.
        if (sensor.name() != QStringLiteral("DALI broadcast sensor")) {
            result.append(sensor);
        }
    }
    return result;
}

} // namespace orbilume::infrastructure::dto
