#pragma once

#include "brightness_type_preferences.h"

#include "core/state_holder.h"

#include <memory>

namespace orbilume::application {

struct BrightnessTypeState
{
    domain::BrightnessType brightnessType = domain::BrightnessType::perceivedBrightness;

    /// "BrightnessTypeState(brightnessType: <value>)".
    QString toString() const;
    bool operator==(const BrightnessTypeState &) const = default;
};

/// The scale in which brightness values are shown. `Brightness::type()`
/// always equals the last state's value; the choice survives the program
/// through the preferences.
class BrightnessTypeCubit : public core::StateHolder<BrightnessTypeState>
{
public:
    explicit BrightnessTypeCubit(std::shared_ptr<BrightnessTypePreferences> preferences);

    /// Switches the formatters at once, publishes once the choice is stored.
    QCoro::Task<> setNewBrightnessType(domain::BrightnessType type);

private:
    std::shared_ptr<BrightnessTypePreferences> m_preferences;
};

} // namespace orbilume::application
