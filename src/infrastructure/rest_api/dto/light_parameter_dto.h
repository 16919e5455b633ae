/*
 * Declares two families of objects as field tables: the LightParameter classes carry the state as
 * it is now, and the SceneMemory classes carry what a scene sets. They treat missing keys
 * differently. Numbers of the present state mostly fall back to -1, so a sparse answer can still
 * be read, while the level of a scene uses optionals, so that keys nobody set stay out of the
 * written JSON. ColorTemperature and Lightness are parts of LightParameterColorControl and
 * therefore stand before it; EventSupport comes from light_dto.h.
 */
#pragma once

// The present light state of a group or light ("/onoff", "/levelcontrol",
// "/colorcontrol") and what a group does when a scene is called.

#include "light_dto.h"

namespace orbilume::infrastructure::dto {

/// The on/off state; the key "on" is held in `state`.
class LightParameterOnOff
{
// A missing "on" reads as false, so it can't be told apart from a light that is off.
#define ORBILUME_LIGHT_PARAMETER_ON_OFF_FIELDS(X)                                                  \
    X(bool, state, "on", Default, false)                                                           \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(LightParameterOnOff, "LightParameterOnOff", ORBILUME_LIGHT_PARAMETER_ON_OFF_FIELDS)
#undef ORBILUME_LIGHT_PARAMETER_ON_OFF_FIELDS
};

/// The level state, as DALI arc levels.
class LightParameterLevelControl
{
// The fallback of -1 lies outside the DALI arc levels, so it can't be taken for 0, which means
// off. Test for it before converting: a clamp to 85..254, such as OrbilumeBaseLight::toBaseLight()
// applies to its own level, would turn -1 into 85, a level that looks real.
#define ORBILUME_LIGHT_PARAMETER_LEVEL_CONTROL_FIELDS(X)                                           \
    X(qint64, level, "level", Default, -1)                                                         \
    X(qint64, maxLevel, "maxLevel", Default, -1)                                                   \
    X(qint64, minLevel, "minLevel", Default, -1)                                                   \
    X(qint64, perceivedBrightness, "perceivedBrightness", Default, -1)                             \
    X(std::optional<bool>, readOnly, "readOnly", Optional)                                         \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(LightParameterLevelControl, "LightParameterLevelControl",
                 ORBILUME_LIGHT_PARAMETER_LEVEL_CONTROL_FIELDS)
#undef ORBILUME_LIGHT_PARAMETER_LEVEL_CONTROL_FIELDS
};

/// A colour temperature with its range, in kelvin; a missing key gives -1.
/// Not the domain's colour temperature, which the group repository makes of it.
class ColorTemperature
{
// Each key falls back on its own. An object with only "value" 2700 reads as minimum -1, maximum -1
// and value 2700, so a present value doesn't prove that there is a range to clamp it to.
#define ORBILUME_COLOR_TEMPERATURE_FIELDS(X)                                                       \
    X(qint64, minimum, "minimum", Default, -1)                                                     \
    X(qint64, maximum, "maximum", Default, -1)                                                     \
    X(qint64, value, "value", Default, -1)
    ORBILUME_DTO(ColorTemperature, "ColorTemperature", ORBILUME_COLOR_TEMPERATURE_FIELDS)
#undef ORBILUME_COLOR_TEMPERATURE_FIELDS
};

/// A lightness with its range; unlike the colour temperature every key is
/// required.
class Lightness
{
// Since no key has a fallback, a missing lightness is expressed one level up, by the optional in
// LightParameterColorControl.
#define ORBILUME_LIGHTNESS_FIELDS(X)                                                               \
    X(qint64, minimum, "minimum", Required)                                                        \
    X(qint64, maximum, "maximum", Required)                                                        \
    X(qint64, value, "value", Required)
    ORBILUME_DTO(Lightness, "Lightness", ORBILUME_LIGHTNESS_FIELDS)
#undef ORBILUME_LIGHTNESS_FIELDS
};

/// A group's colour state; the gateway's fields stand in alphabetical order.
class LightParameterColorControl
{
// The two ranges differ when their key is missing: `colorTemperature` is still an object to read,
// while `lightness` is an empty optional that must be tested first. The flags are optionals too,
// so each has three states, and a missing "hsActive" is not the same as false.
#define ORBILUME_LIGHT_PARAMETER_COLOR_CONTROL_FIELDS(X)                                           \
    X(ColorTemperature, colorTemperature, "colorTemperature", Default)                             \
    X(std::optional<bool>, colorTemperatureActive, "colorTemperatureActive", Optional)             \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)                         \
    X(std::optional<bool>, hsActive, "hsActive", Optional)                                         \
    X(std::optional<QString>, lastColorSetBy, "lastColorSetBy", Optional)                          \
    X(std::optional<Lightness>, lightness, "lightness", Optional)                                  \
    X(std::optional<bool>, lightnessActive, "lightnessActive", Optional)                           \
    X(std::optional<bool>, readOnly, "readOnly", Optional)
    ORBILUME_DTO(LightParameterColorControl, "LightParameterColorControl",
                 ORBILUME_LIGHT_PARAMETER_COLOR_CONTROL_FIELDS)
#undef ORBILUME_LIGHT_PARAMETER_COLOR_CONTROL_FIELDS
};

// The on/off state that a scene sets. Here the key must be there, since a fallback to false would
// turn an incomplete memory into a command to switch off.
class OnOffSceneMemory
{
#define ORBILUME_ON_OFF_SCENE_MEMORY_FIELDS(X) X(bool, on, "on", Required)
    ORBILUME_DTO(OnOffSceneMemory, "OnOffSceneMemory", ORBILUME_ON_OFF_SCENE_MEMORY_FIELDS)
#undef ORBILUME_ON_OFF_SCENE_MEMORY_FIELDS
};

/// The level of a scene; writes only the keys that hold a value.
class LevelControlSceneMemory
{
// Four quantities, each plain and with a "Max" and a "Min" form. The names are easy to mix up:
// "levelMax" belongs to "level", while "maxLevel" is a quantity of its own, with "maxLevelMax" and
// "maxLevelMin" beside it. Optionals take the place of the -1 used in LightParameterLevelControl,
// so an object with only `level` 128 writes just "level" and no -1 for the other eleven.
#define ORBILUME_LEVEL_CONTROL_SCENE_MEMORY_FIELDS(X)                                              \
    X(std::optional<qint64>, levelMax, "levelMax", Optional)                                       \
    X(std::optional<qint64>, levelMin, "levelMin", Optional)                                       \
    X(std::optional<qint64>, maxLevelMax, "maxLevelMax", Optional)                                 \
    X(std::optional<qint64>, maxLevelMin, "maxLevelMin", Optional)                                 \
    X(std::optional<qint64>, minLevelMax, "minLevelMax", Optional)                                 \
    X(std::optional<qint64>, minLevelMin, "minLevelMin", Optional)                                 \
    X(std::optional<qint64>, perceivedBrightnessMax, "perceivedBrightnessMax", Optional)           \
    X(std::optional<qint64>, perceivedBrightnessMin, "perceivedBrightnessMin", Optional)           \
    X(std::optional<qint64>, level, "level", Optional)                                             \
    X(std::optional<qint64>, maxLevel, "maxLevel", Optional)                                       \
    X(std::optional<qint64>, minLevel, "minLevel", Optional)                                       \
    X(std::optional<qint64>, perceivedBrightness, "perceivedBrightness", Optional)
    ORBILUME_DTO(LevelControlSceneMemory, "LevelControlSceneMemory",
                 ORBILUME_LEVEL_CONTROL_SCENE_MEMORY_FIELDS)
#undef ORBILUME_LEVEL_CONTROL_SCENE_MEMORY_FIELDS
};

/// The colour of a scene; always writes all four keys.
class ColorControlSceneMemory
{
// Because nothing is left out on writing, an unset number goes out as -1: with only
// `colorTemperature` set to 2700, "saturation" and "hue" are both written as -1. Whoever reads the
// object has to take -1 as not set, not as a colour.
#define ORBILUME_COLOR_CONTROL_SCENE_MEMORY_FIELDS(X)                                              \
    X(qint64, saturation, "saturation", Default, -1)                                               \
    X(qint64, hue, "hue", Default, -1)                                                             \
    X(qint64, colorTemperature, "colorTemperature", Default, -1)                                   \
    X(QString, lastColorSetBy, "lastColorSetBy", Default)
    ORBILUME_DTO(ColorControlSceneMemory, "ColorControlSceneMemory",
                 ORBILUME_COLOR_CONTROL_SCENE_MEMORY_FIELDS)
#undef ORBILUME_COLOR_CONTROL_SCENE_MEMORY_FIELDS
};

// The identify state that a scene sets. Only the remaining time may be missing; it then reads as
// -1, which keeps 0 free for a time that has run out.
class IdentifySceneMemory
{
#define ORBILUME_IDENTIFY_SCENE_MEMORY_FIELDS(X)                                                   \
    X(bool, identify, "identify", Required)                                                        \
    X(qint64, identifyTime, "identifyTime", Required)                                              \
    X(qint64, remainingTime, "remainingTime", Default, -1)
    ORBILUME_DTO(IdentifySceneMemory, "IdentifySceneMemory", ORBILUME_IDENTIFY_SCENE_MEMORY_FIELDS)
#undef ORBILUME_IDENTIFY_SCENE_MEMORY_FIELDS
};

} // namespace orbilume::infrastructure::dto
