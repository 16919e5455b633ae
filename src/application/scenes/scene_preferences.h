/*
 * Declares the reader and writer of the hint flags, a thin layer over a shared Preferences store.
 * It caches nothing, so a getter reflects what the store holds at that moment.
 */
#pragma once

#include "application/platform_interfaces/preferences.h"

#include <memory>

namespace orbilume::application {

/// The one-time hints of the scene-configuration tabs: each is shown until
/// its setter has run once (an absent flag means "show").
class ScenePreferences
{
public:
    explicit ScenePreferences(std::shared_ptr<Preferences> preferences);

    bool shouldShowPresenceDetectionMissingInputHint() const;
    bool shouldShowPresenceDetectionMissingDimmableLightHint() const;
    bool shouldShowPresenceDetectionMissingOnOffLightHint() const;
    bool shouldShowAutomaticLightControlMissingInputHint() const;
    bool shouldShowBrightnessMissingDimmableLightsHint() const;
    bool shouldShowColorTemperatureMissingLightsHint() const;

    // The setters turn a hint off for good, as no method here stores true again. Each returns a
    // task that ends when the store's write has ended.
    QCoro::Task<> setShouldShowPresenceDetectionMissingInputHint();
    QCoro::Task<> setShouldShowPresenceDetectionMissingDimmableLightHint();
    QCoro::Task<> setShouldShowPresenceDetectionMissingOnOffLightHint();
    QCoro::Task<> setShouldShowAutomaticLightControlMissingInputHint();
    QCoro::Task<> setShouldShowBrightnessMissingDimmableLightsHint();
    QCoro::Task<> setShouldShowColorTemperatureMissingLightsHint();

private:
    bool shouldShow(const QString &key) const;
    // Shared by all setters; stores false under the key.
    QCoro::Task<> hide(QString key);

    std::shared_ptr<Preferences> m_preferences;
};

} // namespace orbilume::application
