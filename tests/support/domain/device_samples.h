/*
 * Builds domain devices from little more than an id, so that tests can tell them apart without
 * spelling out each constructor argument.
 */
#pragma once

#include "domain/devices/basic_switch.h"
#include "domain/devices/logical_device.h"

namespace orbilume::test {

/// Small logical devices for tests: ids double as names.
inline domain::Light light(const QString &id,
                           domain::LightType type = domain::LightType::dimmableLight)
{
    // The id is used as the name without validation, so it need not satisfy the rules for names.
    return domain::Light(id, domain::Name::withoutValidation(id), type);
}

inline domain::MotionSensor motionSensor(const QString &id)
{
    return domain::MotionSensor(id, domain::Name::withoutValidation(id),
                                domain::MotionDetection::noMotionDetected);
}

inline domain::BasicSwitch
pushbutton(const QString &id, domain::SwitchFunction function = domain::SwitchFunction::touchDim)
{
    // The button starts released, with its three collections empty and the default long and short
    // press actions.
    return domain::BasicSwitch(id, domain::Name::withoutValidation(id),
                               domain::ButtonState::released, function, {}, {}, {},
                               domain::BasicSwitch::defaultLongPressAction,
                               domain::BasicSwitch::defaultShortPressAction);
}

} // namespace orbilume::test
