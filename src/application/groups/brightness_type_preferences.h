#pragma once

#include "domain/light_management/brightness.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::application {

class Preferences;

/// Stores the chosen brightness display scale as its type string.
class BrightnessTypePreferences
{
public:
    explicit BrightnessTypePreferences(std::shared_ptr<Preferences> preferences);

    /// A missing or unknown stored text gives `perceivedBrightness`.
    domain::BrightnessType lastBrightnessType() const;
    QCoro::Task<> setLastBrightnessType(domain::BrightnessType type);

private:
    std::shared_ptr<Preferences> m_preferences;
};

} // namespace orbilume::application
