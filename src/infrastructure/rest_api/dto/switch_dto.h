#pragma once

// The gateway's pushbuttons ("rest/devices/controls/switches").

#include "light_dto.h"

#include "domain/devices/device_enums.h"

#include <exception>

namespace orbilume::infrastructure::dto {

/// The last state of a pushbutton as the gateway reports it.
enum class ButtonState
{
    pressed,
    longPressed,
    released,
    clicked,
    doubleClicked,
    stuck
};
constexpr detail::EnumTable<ButtonState, 6> enumTable(ButtonState)
{
    return {"ButtonState",
            {{{ButtonState::pressed, "pressed", "Pressed"},
              {ButtonState::longPressed, "longPressed", "LongPressed"},
              {ButtonState::released, "released", "Released"},
              {ButtonState::clicked, "clicked", "Clicked"},
              {ButtonState::doubleClicked, "doubleClicked", "DoubleClicked"},
              {ButtonState::stuck, "stuck", "Stuck"}}}};
}

/// The state of a switch event's "buttonState" text: the member whose name
/// equals it ignoring case, `released` when none does.
ButtonState buttonStateFromString(const QString &text);
/// The domain's button state of the member of the same name.
domain::ButtonState domainButtonState(ButtonState state);

class SwitchTechnologyInfo
{
#define ORBILUME_SWITCH_TECHNOLOGY_INFO_FIELDS(X)                                                  \
    X(QString, location, "location", Default)                                                      \
    X(QString, type, "type", Default)                                                              \
    X(QString, url, "url", Default)                                                                \
    X(std::optional<QString>, interfaceId, "interfaceId", Optional)
    ORBILUME_DTO(SwitchTechnologyInfo, "SwitchTechnologyInfo",
                 ORBILUME_SWITCH_TECHNOLOGY_INFO_FIELDS)
#undef ORBILUME_SWITCH_TECHNOLOGY_INFO_FIELDS
};

/// A pushbutton's product data; a class of its own beside `DeviceInformation`.
class SwitchDeviceInformation
{
#define ORBILUME_SWITCH_DEVICE_INFORMATION_FIELDS(X)                                               \
    X(QString, gtin, "gtin", Required)                                                             \
    X(QString, manufacturerName, "manufacturerName", Required)                                     \
    X(QString, serialNumber, "serialNumber", Required)                                             \
    X(std::optional<QString>, productName, "productName", Optional)
    ORBILUME_DTO(SwitchDeviceInformation, "SwitchDeviceInformation",
                 ORBILUME_SWITCH_DEVICE_INFORMATION_FIELDS)
#undef ORBILUME_SWITCH_DEVICE_INFORMATION_FIELDS
};

class Switch : public IDevice
{
#define ORBILUME_SWITCH_FIELDS(X)                                                                  \
    X(QString, id, "id", Id)                                                                       \
    X(QString, type, "type", Required)                                                             \
    X(std::optional<QString>, name, "name", Optional)                                              \
    X(QString, url, "url", Default)                                                                \
    X(bool, broadcastConnectionEnabled, "broadcastConnectionEnabled", Default, false)              \
    X(ButtonState, buttonState, "buttonState", Default, ButtonState::released)                     \
    X(std::optional<SwitchTechnologyInfo>, technologyInfo, "technologyInfo", Optional)             \
    X(std::optional<SwitchDeviceInformation>, deviceInformation, "deviceInformation", Optional)
    ORBILUME_DTO(Switch, "Switch", ORBILUME_SWITCH_FIELDS)
#undef ORBILUME_SWITCH_FIELDS

    std::optional<QString> interfaceId() const override;
};

/// Whether `failure` is a decoding error of the switch `id`, one that leaves
/// only that switch out of a list; when it is, logs one warning that names
/// the switch and what did not decode.
bool warnIfUndecodable(const QString &id, const std::exception_ptr &failure);

namespace detail {

/// The "devices" of a switch list: a switch that does not decode is left out
/// with a warning; absent or null gives none.
struct SwitchListConverter
{
    static QList<Switch> decode(const Json *value, std::string_view key);
    static std::optional<Json> encode(const QList<Switch> &devices);
};

} // namespace detail

/// The answer of "rest/devices/controls/switches".
class SwitchList
{
#define ORBILUME_SWITCH_LIST_FIELDS(X)                                                             \
    X(qint64, deviceCount, "deviceCount", Required)                                                \
    X(QList<Switch>, devices, "devices", Custom, detail::SwitchListConverter)                      \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(SwitchList, "SwitchList", ORBILUME_SWITCH_LIST_FIELDS)
#undef ORBILUME_SWITCH_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
