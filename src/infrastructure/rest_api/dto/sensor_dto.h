/*
 * Models what the gateway says about sensors, from the list answer down to technology details.
 * Each class lists its fields once in a macro whose rows give the type, the accessor, the JSON
 * key, the kind of presence and, in some rows, a fallback; ORBILUME_DTO turns the rows into
 * members. A SensorList holds Sensor objects, which in turn hold the technology records.
 * SensorDevice stands outside that chain as a shorter record of a sensor.
 */
#pragma once

// The gateway's sensors ("rest/devices/controls/sensors").

#include "light_dto.h"
#include "tag.h"

namespace orbilume::infrastructure::dto {

// The technology record inside a Sensor. Sensor::interfaceId() looks here and gives no value when
// either the record or its interfaceId is absent.
class SensorTechnologyInfo
{
// All six rows are optional, so a record may hold no value at all and callers have to test each
// one before use.
#define ORBILUME_SENSOR_TECHNOLOGY_INFO_FIELDS(X)                                                  \
    X(std::optional<QString>, deviceId, "deviceId", Optional)                                      \
    X(std::optional<QString>, type, "type", Optional)                                              \
    X(std::optional<QString>, location, "location", Optional)                                      \
    X(std::optional<QString>, url, "url", Optional)                                                \
    X(std::optional<QString>, interfaceId, "interfaceId", Optional)                                \
    X(std::optional<QString>, extendedDeviceId, "extendedDeviceId", Optional)
    ORBILUME_DTO(SensorTechnologyInfo, "SensorTechnologyInfo",
                 ORBILUME_SENSOR_TECHNOLOGY_INFO_FIELDS)
#undef ORBILUME_SENSOR_TECHNOLOGY_INFO_FIELDS
};

/// The answer at the path of a sensor's technology info.
class SensorExtendedTechnologyInfo
{
// The key "GTIN" is in capitals while its accessor is not; JSON keys are case-sensitive, so the
// spelling has to stay. deviceIsReachable has three states: true, false and not reported. Testing
// the optional itself only asks whether a value is there, so a reported false would pass such a
// test.
#define ORBILUME_SENSOR_EXTENDED_TECHNOLOGY_INFO_FIELDS(X)                                         \
    X(std::optional<QString>, gtin, "GTIN", Optional)                                              \
    X(std::optional<QString>, daliVersion, "daliVersion", Optional)                                \
    X(std::optional<bool>, deviceIsReachable, "deviceIsReachable", Optional)                       \
    X(std::optional<QString>, eventFilter, "eventFilter", Optional)                                \
    X(std::optional<QString>, orbiLumeDaliProductType, "orbiLumeDaliProductType", Optional)        \
    X(std::optional<QString>, productName, "productName", Optional)                                \
    X(std::optional<QString>, publicBrightnessSensorUrl, "publicBrightnessSensorUrl", Optional)    \
    X(std::optional<QString>, publicMovementSensorUrl, "publicMovementSensorUrl", Optional)        \
    X(std::optional<QString>, publicBrightnessSensorDiffuseUrl,                                    \
      "publicBrightnessSensorDiffuseUrl", Optional)                                                \
    X(std::optional<QString>, publicBrightnessSensorSpotUrl, "publicBrightnessSensorSpotUrl",      \
      Optional)                                                                                    \
    X(std::optional<QString>, serialNumber, "serialNumber", Optional)
    ORBILUME_DTO(SensorExtendedTechnologyInfo, "SensorExtendedTechnologyInfo",
                 ORBILUME_SENSOR_EXTENDED_TECHNOLOGY_INFO_FIELDS)
#undef ORBILUME_SENSOR_EXTENDED_TECHNOLOGY_INFO_FIELDS
};

/// A member sensor of a sensor group.
class SensorDevice
{
// The name is the one optional row, so a caller that shows a member needs another text for one
// without a name.
#define ORBILUME_SENSOR_DEVICE_FIELDS(X)                                                           \
    X(QString, id, "id", Required)                                                                 \
    X(QString, type, "type", Required)                                                             \
    X(QString, url, "url", Required)                                                               \
    X(std::optional<QString>, name, "name", Optional)
    ORBILUME_DTO(SensorDevice, "SensorDevice", ORBILUME_SENSOR_DEVICE_FIELDS)
#undef ORBILUME_SENSOR_DEVICE_FIELDS
};

// One sensor as it stands in the device list. setUserDescription() leaves the object as it is and
// returns an altered copy, so the caller has to keep the result.
class Sensor : public IDevice
{
// The raw strings under the key "tags" get the accessor tagList, because tags() is the method that
// returns them parsed. It builds its map anew on each call, so keep the result for several
// lookups.
#define ORBILUME_SENSOR_FIELDS(X)                                                                  \
    X(QString, id, "id", Id)                                                                       \
    X(QString, type, "type", Required)                                                             \
    X(QList<QString>, tagList, "tags", Default)                                                    \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<QString>, url, "url", Optional)                                                \
    X(std::optional<QString>, urlTech, "urlTech", Optional)                                        \
    X(std::optional<SensorTechnologyInfo>, technologyInfo, "technologyInfo", Optional)             \
    X(std::optional<DeviceInformation>, deviceInformation, "deviceInformation", Optional)          \
    X(std::optional<SensorExtendedTechnologyInfo>, extendedTechnologyInfo,                         \
      "extendedTechnologyInfo", Optional)
    // The copyWith that setUserDescription() relies on comes from ORBILUME_DTO_COPY_WITH, which is
    // needed in addition to this macro.
    ORBILUME_DTO(Sensor, "Sensor", ORBILUME_SENSOR_FIELDS)
#undef ORBILUME_SENSOR_FIELDS
    ORBILUME_DTO_COPY_WITH(Sensor)

    std::optional<QString> interfaceId() const override;
    /// The tags of `tagList` keyed by tag key.
    TagMap tags() const;
    /// The value of the "UserDescription" tag, if any.
    std::optional<QString> userDescription() const;
    /// A copy whose "UserDescription" tag holds the description ("" for none).
    Sensor setUserDescription(const std::optional<QString> &description) const;
    /// The "motionDetected" flag of a sensor's detail answer. Throws the JSON
    /// library's parse error for a body that is no JSON and JsonTypeError for
    /// one that is no object or lacks the flag.
    static bool motionDetected(const QString &body);
};

/// The answer of "rest/devices/controls/sensors".
class SensorList
{
// The list under the key "devices" is named deviceList, which leaves devices() for the filtered
// view. deviceCount is not adjusted for that filter: with five entries, one of them the broadcast
// sensor, devices() returns four. The fallback -1 keeps a missing count apart from a count of 0.
#define ORBILUME_SENSOR_LIST_FIELDS(X)                                                             \
    X(qint64, deviceCount, "deviceCount", Default, -1)                                             \
    X(QList<Sensor>, deviceList, "devices", Default)                                               \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(SensorList, "SensorList", ORBILUME_SENSOR_LIST_FIELDS)
#undef ORBILUME_SENSOR_LIST_FIELDS

    /// Every sensor but the DALI broadcast sensor, in list order.
    QList<Sensor> devices() const;
};

} // namespace orbilume::infrastructure::dto
