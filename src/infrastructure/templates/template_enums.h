/*
 * Binds the enumerators of six domain enumerations to their texts at compile time. Each enumTable
 * overload takes an unnamed enum value whose type alone selects the table, and returns the
 * enumeration's name with rows of one enumerator and two texts. The overloads stand in
 * orbilume::domain because argument-dependent lookup searches the namespace of the enum type;
 * moved into infrastructure, they would no longer be found that way. The number in the return type
 * counts the rows, so a new enumerator needs a row and a higher count.
 */
#pragma once

// The JSON strings of the domain enumerations a template file holds, as
// tables the data-object mechanism finds by argument-dependent lookup.

#include "domain/devices/device_enums.h"
#include "domain/light_management/light_function.h"
#include "domain/light_management/sensor_parameters.h"
#include "domain/schedules/weekday.h"
#include "infrastructure/rest_api/dto/dto_support.h"

namespace orbilume::domain {

/// Only named for the text form: a template writes the type as its number.
constexpr infrastructure::dto::detail::EnumTable<DeviceType, 3> enumTable(DeviceType)
{
    using M = DeviceType;
    return {"DeviceType",
            {{{M::light, "light", "light"},
              {M::basicSwitch, "basicSwitch", "basicSwitch"},
              {M::basicSensor, "basicSensor", "basicSensor"}}}};
}

constexpr infrastructure::dto::detail::EnumTable<AutomaticMode, 3> enumTable(AutomaticMode)
{
    using M = AutomaticMode;
    return {"AutomaticMode",
            {{{M::full, "full", "full"},
              {M::half, "half", "half"},
              {M::unknown, "unknown", "unknown"}}}};
}

// The two texts of a row differ here in the case of the first letter, as in onlySwitchOn and
// OnlySwitchOn, so unlike in the other tables they cannot be swapped.
constexpr infrastructure::dto::detail::EnumTable<GeneralParametersSwitchMode, 4>
enumTable(GeneralParametersSwitchMode)
{
    using M = GeneralParametersSwitchMode;
    return {"GeneralParametersSwitchMode",
            {{{M::onlySwitchOn, "onlySwitchOn", "OnlySwitchOn"},
              {M::onlySwitchOff, "onlySwitchOff", "OnlySwitchOff"},
              {M::switchBoth, "switchBoth", "SwitchBoth"},
              {M::unknown, "unknown", "Unknown"}}}};
}

constexpr infrastructure::dto::detail::EnumTable<AdjustmentSpeed, 3> enumTable(AdjustmentSpeed)
{
    using M = AdjustmentSpeed;
    return {
        "AdjustmentSpeed",
        {{{M::slow, "slow", "slow"}, {M::medium, "medium", "medium"}, {M::fast, "fast", "fast"}}}};
}

constexpr infrastructure::dto::detail::EnumTable<AstroEventType, 2> enumTable(AstroEventType)
{
    using M = AstroEventType;
    return {"AstroEventType",
            {{{M::sunrise, "sunrise", "sunrise"}, {M::sunset, "sunset", "sunset"}}}};
}

constexpr infrastructure::dto::detail::EnumTable<Weekday, 7> enumTable(Weekday)
{
    using M = Weekday;
    return {"Weekday",
            {{{M::mon, "mon", "mon"},
              {M::tue, "tue", "tue"},
              {M::wed, "wed", "wed"},
              {M::thu, "thu", "thu"},
              {M::fri, "fri", "fri"},
              {M::sat, "sat", "sat"},
              {M::sun, "sun", "sun"}}}};
}

} // namespace orbilume::domain
