/*
 * Translates scene data between the gateway's form and the domain's light functions. Reading
 * collects a group's own stored values first and then those of its active modules; a separate
 * filter then removes what the group type does not support or an automatic function replaces.
 * Writing goes the other way, with one JSON memory for the group and one each for automatic
 * brightness and presence detection. The methods are static and keep no state, so the units and
 * defaults used in reading must agree with those used in writing.
 */
#include "light_scene_converter.h"

#include "infrastructure/rest_api/dto/task_module_enums.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using dto::Json;

using domain::LightFunctionPtr;
using domain::LightFunctions;

// Whether at least one function is a `Function` or derived from it; false for an empty list.
template<typename Function>
bool holds(const LightFunctions &functions)
{
    return std::any_of(functions.begin(), functions.end(), [](const LightFunctionPtr &function) {
        return dynamic_cast<const Function *>(function.get()) != nullptr;
    });
}

/// The scene's entry among a module's scenes, when its memory is active.
template<typename Memory>
const Memory *activeMemory(const QList<dto::TaskModuleScene> &scenes, const QString &sceneId)
{
    const auto scene =
        std::find_if(scenes.begin(), scenes.end(),
                     [&](const dto::TaskModuleScene &s) { return s.id() == sceneId; });
    if (scene == scenes.end()) {
        return nullptr;
    }
    // The memory is asked for as the type the caller expects. Null covers three cases alike: no
    // such scene, a memory of another type, and an inactive one.
    const Memory *memory = scene->sceneMemory().template as<Memory>();
    return memory && memory->active() ? memory : nullptr;
}

// Recovers the single adjustment speed from six stored numbers. One missing number is enough to
// give no speed, as the lookup takes all six.
std::optional<domain::AdjustmentSpeed> speedOf(const dto::AutomaticLightControlSceneMemory &memory)
{
    const std::optional<dto::MinMaxValue> values[] = {memory.fastWindow(), memory.fastWindowStep(),
                                                      memory.slowWindow(), memory.slowWindowStep(),
                                                      memory.speedDown(),  memory.speedUp()};
    if (std::any_of(std::begin(values), std::end(values),
                    [](const auto &value) { return !value.has_value(); })) {
        return std::nullopt;
    }
    const auto number = [](const std::optional<dto::MinMaxValue> &value) {
        return domain::MinMaxValue{.value = value->value()};
    };
    // The arguments go by position, so their order must stay that of the array above: fast window
    // and step, slow window and step, down, up.
    return domain::SpeedAdjustments::speedOf({number(values[0]), number(values[1]),
                                              number(values[2]), number(values[3]),
                                              number(values[4]), number(values[5])});
}

// Most values come from the scene's memory, but the sensor reading and the calculated target come
// from the module itself, as they are not part of the scene. Conversions to `int` cut off
// fractions.
LightFunctionPtr automaticBrightnessOf(const dto::AutomaticLightControl &module,
                                       const dto::AutomaticLightControlSceneMemory &memory)
{
    domain::AutomaticBrightness::Args args;
    args.adjustmentSpeed = speedOf(memory);
    args.baseTargetValue = domain::BaseTargetValue(int(memory.nominalValue().value()));
    args.brightness = domain::Brightness::fromDali(int(memory.onLevel().value()));
    // Stays in place, without values, when the memory holds no dynamic light control.
    args.dynamicValueCorrection = domain::DynamicValueCorrection{};
    if (const auto &dynamic = memory.dynamicLightControl()) {
        args.dynamicValueCorrection =
            domain::DynamicValueCorrection{dynamic->active(), int(dynamic->correctionFactor())};
    }
    // A level below 1 means that no minimum is set. The writing side stores 0 for that case, so
    // the absence survives a round trip.
    if (memory.minDimLevel() && memory.minDimLevel()->value() >= 1) {
        args.minDimLevel = domain::Brightness::fromDali(int(memory.minDimLevel()->value()));
    }
    args.nominalValue = int(memory.nominalValue().value());
    // The stored delay is divided by 60 here and multiplied by 60 when written. The remainder is
    // dropped: 150 becomes 2, which is written back as 120.
    args.shutOffDelay = int(memory.shutOffDelay() / 60);
    args.shutOffThreshold = memory.turnOffThreshold() ? int(memory.turnOffThreshold()->value()) : 0;
    args.currentSensorValue = int(module.inputMeasureValue().value_or(0));
    if (const auto &calculated = module.specificParameters().calculatedNominalValue()) {
        args.currentTargetValue = int(calculated->value());
    }
    return std::make_shared<domain::AutomaticBrightness>(args);
}

// Builds the function as active, since the caller passes only memories that `activeMemory` found
// active.
LightFunctionPtr presenceDetectionOf(const dto::MotionSensorControlSceneMemory &memory)
{
    // Without a stored base light the fallback is switched off, at the lowest DALI level and with
    // a default follow-up time.
    domain::BaseLight baseLight{domain::OnState{false},
                                domain::Brightness(domain::Brightness::kMinDali),
                                domain::OnState{false}, domain::FollowUpTime()};
    if (memory.baseLight()) {
        baseLight = memory.baseLight()->toBaseLight();
    }
    return std::make_shared<domain::PresenceDetection>(
        true, int(memory.generalParameters().shutOffDelay() / 60),
        dto::automaticModeOf(memory.generalParameters().switchMode()), baseLight);
}

Json valueOf(qint64 value)
{
    // The braces form one key and value pair, which the JSON library turns into an object: 500
    // becomes {"value": 500}.
    return Json{{"value", value}};
}

} // namespace

const QString LightSceneConverter::kDefaultIcon = u"defaultIcon"_s;

domain::LightSceneType LightSceneConverter::typeOf(const dto::Scene &entry)
{
    const auto tag = entry.tags().value(u"type"_s);
    // A scene without the tag and one with an unknown value both count as regular, so a new kind
    // needs its own branch here.
    if (!tag) {
        return domain::LightSceneType::regular;
    }
    if (tag->value() == u"scenegroup"_s) {
        return domain::LightSceneType::scenegroup;
    }
    if (tag->value() == u"schedule"_s) {
        return domain::LightSceneType::schedule;
    }
    if (tag->value() == u"thresholdcontrol"_s) {
        return domain::LightSceneType::threshold;
    }
    return domain::LightSceneType::regular;
}

QString LightSceneConverter::iconTagOf(const dto::Scene &details)
{
    const auto tag = details.tags().value(u"icon"_s);
    // The default stands in only for a missing tag; a tag with an empty value gives that empty
    // text.
    return tag ? tag->value() : kDefaultIcon;
}

dto::Tag LightSceneConverter::sceneTag(const QString &key, const QString &value)
{
    return dto::Tag({.key = key, .value = value, .separator = u"="_s});
}

LightFunctions LightSceneConverter::functionsOf(const QString &sceneId,
                                                const dto::GroupInformation &information,
                                                const GroupModules &modules)
{
    LightFunctions functions;
    const QList<dto::GroupInformationScene> scenes =
        information.scenes().value_or(QList<dto::GroupInformationScene>());
    // A group without an entry for this scene adds nothing of its own, not even the placeholder,
    // but its modules are still searched below.
    const auto own = std::find_if(scenes.begin(), scenes.end(),
                                  [&](const auto &scene) { return scene.id() == sceneId; });
    if (own != scenes.end()) {
        const dto::GroupInformationSceneMemory &memory = own->sceneMemory();
        if (const auto &color = memory.colorControlSceneMemory()) {
            functions.push_back(std::make_shared<domain::FixedColorTemperature>(
                int(color->colorTemperature()), int(color->hue()), int(color->saturation())));
        }
        // Two things can be absent here, the level memory and the level inside it, and both must
        // be there before the value is read.
        if (const auto &level = memory.levelControlSceneMemory(); level && level->level()) {
            functions.push_back(std::make_shared<domain::FixedBrightness>(
                domain::Brightness::fromDali(int(*level->level()))));
        }
        if (const auto &onOff = memory.onOffSceneMemory()) {
            functions.push_back(std::make_shared<domain::OnOffFunction>(onOff->on()));
        }
        // Has to run before the modules add their functions, because an empty list means here that
        // the group's own memory held no values.
        if (functions.empty()) {
            functions.push_back(domain::EmptyGroupLightFunction::getDummyFunction());
        }
    }
    if (modules.motionSensorControl) {
        if (const auto *memory = activeMemory<dto::MotionSensorControlSceneMemory>(
                modules.motionSensorControl->scenes(), sceneId)) {
            functions.push_back(presenceDetectionOf(*memory));
        }
    }
    if (modules.automaticLightControl) {
        if (const auto *memory = activeMemory<dto::AutomaticLightControlSceneMemory>(
                modules.automaticLightControl->scenes(), sceneId)) {
            functions.push_back(automaticBrightnessOf(*modules.automaticLightControl, *memory));
        }
    }
    // Only the first sequencer is looked at. The function carries no values, so an active memory
    // for the scene is all that is needed.
    if (!modules.hclSequencers.empty()
        && activeMemory<dto::ColorSequencerSceneMemory>(modules.hclSequencers.front().scenes(),
                                                        sceneId)) {
        functions.push_back(std::make_shared<domain::AutomaticColorTemperature>());
    }
    return functions;
}

LightFunctions LightSceneConverter::filterByGroup(const LightFunctions &functions,
                                                  const dto::Group &entry)
{
    const bool hasDevices = entry.deviceCount() >= 1;
    // Each ability includes the next weaker one: colour, dimming, switching. A "dimmablegroup"
    // with 3 devices can dim and switch, so it keeps automatic brightness and presence detection
    // but loses automatic colour. With 0 devices all three are false, whatever the type.
    const bool colorGroup = hasDevices && entry.type() == u"colorgroup"_s;
    const bool dimmableGroup = colorGroup || (hasDevices && entry.type() == u"dimmablegroup"_s);
    const bool switchableGroup = dimmableGroup || (hasDevices && entry.type() == u"onoffgroup"_s);
    // Both flags are taken from the whole input before the loop, so the result does not depend on
    // whether the fixed or the automatic function comes first.
    const bool automaticBrightness = holds<domain::AutomaticBrightness>(functions);
    const bool automaticColor = holds<domain::AutomaticColorTemperature>(functions);
    LightFunctions kept;
    for (const LightFunctionPtr &function : functions) {
        const domain::LightFunction *f = function.get();
        // The fixed values and on/off are not tied to the group's type: a fixed brightness goes
        // only when an automatic one is present, and on/off always stays.
        const bool dropped =
            (dynamic_cast<const domain::FixedBrightness *>(f) && automaticBrightness)
            || (dynamic_cast<const domain::FixedColorTemperature *>(f) && automaticColor)
            || (dynamic_cast<const domain::AutomaticBrightness *>(f) && !dimmableGroup)
            || (dynamic_cast<const domain::AutomaticColorTemperature *>(f) && !colorGroup)
            || (dynamic_cast<const domain::PresenceDetection *>(f) && !switchableGroup)
            || dynamic_cast<const domain::EmptyGroupLightFunction *>(f);
        if (!dropped) {
            kept.push_back(function);
        }
    }
    return kept;
}

bool LightSceneConverter::isGroupFunction(const domain::LightFunction &function)
{
    // Must name the same types as the branches of `groupSceneMemory`. Presence detection and
    // automatic colour are left out, as they have no key there.
    return dynamic_cast<const domain::OnOffFunction *>(&function)
           || dynamic_cast<const domain::FixedBrightness *>(&function)
           || dynamic_cast<const domain::AutomaticBrightness *>(&function)
           || dynamic_cast<const domain::FixedColorTemperature *>(&function);
}

dto::GroupInformationSceneMemory
LightSceneConverter::groupSceneMemory(const LightFunctions &functions)
{
    // Starts as an empty object, so a list without group functions still gives a valid memory
    // without keys.
    Json memory = Json::object();
    for (const LightFunctionPtr &function : functions) {
        const domain::LightFunction *f = function.get();
        if (const auto *onOff = dynamic_cast<const domain::OnOffFunction *>(f)) {
            memory["onoff"] = Json{{"on", onOff->isOn()}};
        } else if (const auto *fixed = dynamic_cast<const domain::FixedBrightness *>(f)) {
            memory["levelcontrol"] = Json{{"level", fixed->brightness().daliValue()}};
        } else if (const auto *automatic = dynamic_cast<const domain::AutomaticBrightness *>(f)) {
            // Automatic brightness shares the level key with the fixed one. Its brightness is also
            // written as "onLevel" in the automatic light control's memory.
            memory["levelcontrol"] = Json{{"level", automatic->brightness().daliValue()}};
        } else if (const auto *color = dynamic_cast<const domain::FixedColorTemperature *>(f)) {
            memory["colorcontrol"] = Json{{"colorTemperature", color->colorTemperature()},
                                          {"hue", color->hue()},
                                          {"saturation", color->saturation()}};
        }
    }
    return dto::GroupInformationSceneMemory::fromJson(memory);
}

dto::Json
LightSceneConverter::automaticLightControlSceneMemory(const domain::AutomaticBrightness &function)
{
    // A missing shut-off delay is written as 0. The nominal value is taken from the base target
    // value, which reading fills from the same key.
    Json memory{{"active", true},
                {"nominalValue", valueOf(function.baseTargetValue().value)},
                {"onLevel", valueOf(function.brightness().daliValue())},
                {"turnOffThreshold", valueOf(function.shutOffThreshold())},
                {"shutOffDelay", function.shutOffDelay().value_or(0) * 60}};
    // The key is left out when neither part is set. When just one is set, the other is written as
    // null: a factor of 5 alone gives {"active": null, "correctionFactor": 5}.
    if (const auto &dynamic = function.dynamicValueCorrection();
        dynamic && (dynamic->active || dynamic->correctionFactor)) {
        memory["dynamicLightControl"] =
            Json{{"active", dynamic->active ? Json(*dynamic->active) : Json()},
                 {"correctionFactor",
                  dynamic->correctionFactor ? Json(*dynamic->correctionFactor) : Json()}};
    }
    // The reverse of `speedOf`: one speed is spread over the six numbers the gateway stores.
    const domain::SpeedAdjustments speed =
        domain::SpeedAdjustments::forSpeed(function.adjustmentSpeed());
    const auto number = [](const domain::MinMaxValue &value) {
        // The number may be held in one of several types; visiting it writes it in the type it
        // has. A missing number becomes an explicit null, so all six keys are present.
        return value.value ? std::visit(
                   [](auto v) {
                       return Json{{"value", v}};
                   },
                   *value.value)
                           : Json{{"value", nullptr}};
    };
    memory["fastWindow"] = number(speed.fastWindow);
    memory["fastWindowStep"] = number(speed.fastWindowStep);
    memory["slowWindow"] = number(speed.slowWindow);
    memory["slowWindowStep"] = number(speed.slowWindowStep);
    memory["speedDown"] = number(speed.speedDown);
    memory["speedUp"] = number(speed.speedUp);
    // Written even without a minimum, as 0, which reading takes as not set.
    memory["minDimLevel"] =
        valueOf(function.minDimLevel() ? function.minDimLevel()->daliValue() : 0);
    return memory;
}

dto::Json
LightSceneConverter::motionSensorControlSceneMemory(const domain::PresenceDetection &function)
{
    // The base light goes through its transfer type, which supplies the follow-up time in seconds
    // and the level as the gateway stores them.
    const dto::OrbilumeBaseLight baseLight =
        dto::OrbilumeBaseLight::fromBaseLight(function.baseLight());
    const dto::GeneralParametersSwitchMode mode =
        dto::generalParametersSwitchModeFromAutomaticMode(function.automaticMode());
    // The delay is multiplied by 60, undoing the division in `presenceDetectionOf`: 5 is written
    // as 300. The active flag comes from the function, so an inactive one can be written, though
    // reading would then skip it.
    return Json{{"active", function.active()},
                {"generalParameters",
                 {{"shutOffDelay", function.shutOffDelay() * 60},
                  {"switchMode", dto::enumJsonString(mode).toStdString()}}},
                {"baseLight",
                 {{"followUpTime", baseLight.followUpTimeSeconds()}, {"level", baseLight.level()}}},
                {"type", "motionSensorControlSceneMemory"}};
}

} // namespace orbilume::infrastructure
