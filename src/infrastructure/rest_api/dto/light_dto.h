/*
 * Declares the objects that a light list is built from, each as a table of fields that names the
 * C++ type, the accessor, the JSON key and how a missing key is treated. Each table is handed to
 * ORBILUME_DTO and undefined again right after. The objects nest by value: a LightList holds
 * Lights and ActionResends, a Light may hold a LightTechnologyInfo and Channels, and an
 * ActionResend holds an Interval. A part therefore stands before the object that holds it, and
 * each class has its ORBILUME_DTO_DEFINE line in the .cpp file.
 */
#pragma once

// The gateway's lights ("rest/devices/lights") and the small objects shared by
// the other device lists.

#include "dto_support.h"

namespace orbilume::infrastructure::dto {

/// The "eventSupport" object of the device, group and network lists.
class EventSupport
{
// A missing "active" reads as false, unlike in ActionResend, where the key must be there.
#define ORBILUME_EVENT_SUPPORT_FIELDS(X) X(bool, active, "active", Default, false)
    ORBILUME_DTO(EventSupport, "EventSupport", ORBILUME_EVENT_SUPPORT_FIELDS)
#undef ORBILUME_EVENT_SUPPORT_FIELDS
};

/// The product data of a sensor.
class DeviceInformation
{
// Only the product name may be missing. It is then an empty optional, not an empty text, so a
// caller has to test it before use.
#define ORBILUME_DEVICE_INFORMATION_FIELDS(X)                                                      \
    X(QString, gtin, "gtin", Required)                                                             \
    X(QString, manufacturerName, "manufacturerName", Required)                                     \
    X(QString, serialNumber, "serialNumber", Required)                                             \
    X(std::optional<QString>, productName, "productName", Optional)
    ORBILUME_DTO(DeviceInformation, "DeviceInformation", ORBILUME_DEVICE_INFORMATION_FIELDS)
#undef ORBILUME_DEVICE_INFORMATION_FIELDS
};

// A value with its bounds, all three of which must be present. The table does not tie the value to
// the bounds, so their order is not a rule to rely on.
class Interval
{
#define ORBILUME_INTERVAL_FIELDS(X)                                                                \
    X(qint64, minimum, "minimum", Required)                                                        \
    X(qint64, maximum, "maximum", Required)                                                        \
    X(qint64, value, "value", Required)
    ORBILUME_DTO(Interval, "Interval", ORBILUME_INTERVAL_FIELDS)
#undef ORBILUME_INTERVAL_FIELDS
};

// One resend setting of the light list. The interval is required even when `active` is false, and
// with it its own three keys.
class ActionResend
{
#define ORBILUME_ACTION_RESEND_FIELDS(X)                                                           \
    X(bool, active, "active", Required)                                                            \
    X(QString, type, "type", Required)                                                             \
    X(Interval, interval, "interval", Required)
    ORBILUME_DTO(ActionResend, "ActionResend", ORBILUME_ACTION_RESEND_FIELDS)
#undef ORBILUME_ACTION_RESEND_FIELDS
};

// The technology side of a light or a channel. The three ids may be missing independently of each
// other, so one being set says nothing about the others; Light::interfaceId() passes on the one
// held here.
class LightTechnologyInfo
{
#define ORBILUME_LIGHT_TECHNOLOGY_INFO_FIELDS(X)                                                   \
    X(QString, type, "type", Required)                                                             \
    X(QString, location, "location", Required)                                                     \
    X(QString, url, "url", Required)                                                               \
    X(std::optional<QString>, interfaceId, "interfaceId", Optional)                                \
    X(std::optional<QString>, deviceId, "deviceId", Optional)                                      \
    X(std::optional<QString>, extendedDeviceId, "extendedDeviceId", Optional)
    ORBILUME_DTO(LightTechnologyInfo, "LightTechnologyInfo", ORBILUME_LIGHT_TECHNOLOGY_INFO_FIELDS)
#undef ORBILUME_LIGHT_TECHNOLOGY_INFO_FIELDS
};

/// One channel of a virtual tunable-white light.
class Channel
{
// Shares its first six keys with Light, so a change to one of them usually concerns both tables. A
// channel has no channels of its own, which ends the nesting here.
#define ORBILUME_CHANNEL_FIELDS(X)                                                                 \
    X(QString, id, "id", Required)                                                                 \
    X(QString, type, "type", Required)                                                             \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<QString>, url, "url", Optional)                                                \
    X(std::optional<LightTechnologyInfo>, technologyInfo, "technologyInfo", Optional)              \
    X(std::optional<QString>, urlTech, "urlTech", Optional)
    ORBILUME_DTO(Channel, "Channel", ORBILUME_CHANNEL_FIELDS)
#undef ORBILUME_CHANNEL_FIELDS
};

// The cold white and warm white pair. Both are required, so a light has either the full pair or,
// through the optional in Light, no Channels at all.
class Channels
{
#define ORBILUME_CHANNELS_FIELDS(X)                                                                \
    X(Channel, coldwhite, "coldwhite", Required)                                                   \
    X(Channel, warmwhite, "warmwhite", Required)
    ORBILUME_DTO(Channels, "Channels", ORBILUME_CHANNELS_FIELDS)
#undef ORBILUME_CHANNELS_FIELDS
};

/// One light; inside the list as a summary, with `channels` in its details.
class Light : public IDevice
{
// `virtual_` ends in an underscore because `virtual` is a C++ keyword; the JSON key has none. The
// two flags are optional so that a missing key differs from false: testing the optional itself
// only tells whether the key was there, not what it says.
#define ORBILUME_LIGHT_FIELDS(X)                                                                   \
    X(QString, id, "id", Id)                                                                       \
    X(QString, type, "type", Required)                                                             \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(std::optional<QString>, url, "url", Optional)                                                \
    X(std::optional<LightTechnologyInfo>, technologyInfo, "technologyInfo", Optional)              \
    X(std::optional<QString>, urlTech, "urlTech", Optional)                                        \
    X(std::optional<bool>, virtual_, "virtual", Optional)                                          \
    X(std::optional<bool>, remoteDevice, "remoteDevice", Optional)                                 \
    X(std::optional<Channels>, channels, "channels", Optional)
    ORBILUME_DTO(Light, "Light", ORBILUME_LIGHT_FIELDS)
#undef ORBILUME_LIGHT_FIELDS
    ORBILUME_DTO_COPY_WITH(Light)

    std::optional<QString> interfaceId() const override;
};

/// The answer of "rest/devices/lights".
class LightList
{
// `deviceCount` is the number the gateway sent, not the size of `devices`. With "deviceCount" 3
// and no "devices" key the object reads as a count of 3 with an empty list, so loops must go by
// the list. `disabledActionResendUntil` stays text as received.
#define ORBILUME_LIGHT_LIST_FIELDS(X)                                                              \
    X(QList<ActionResend>, actionResend, "actionResend", Required)                                 \
    X(qint64, deviceCount, "deviceCount", Required)                                                \
    X(QList<Light>, devices, "devices", Default)                                                   \
    X(std::optional<QString>, disabledActionResendUntil, "disabledActionResendUntil", Optional)    \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(LightList, "LightList", ORBILUME_LIGHT_LIST_FIELDS)
#undef ORBILUME_LIGHT_LIST_FIELDS
    ORBILUME_DTO_COPY_WITH(LightList)
};

} // namespace orbilume::infrastructure::dto
