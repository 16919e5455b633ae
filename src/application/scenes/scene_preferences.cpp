/*
 * Keeps one boolean per hint in the preference store, where false means the hint is no longer
 * shown. The public getters and setters only pick the key; shouldShow reads it and hide writes it.
 * Getter and setter of a hint must use the same key, or the hint would keep coming back.
 */
#include "scene_preferences.h"

#include "application/platform_interfaces/preference_keys.h"

namespace orbilume::application {

ScenePreferences::ScenePreferences(std::shared_ptr<Preferences> preferences)
    : m_preferences(std::move(preferences))
{}

// Falls back to showing the hint: a missing key gives true through value_or, a value of another
// type gives true through the catch, and a stored false gives false.
bool ScenePreferences::shouldShow(const QString &key) const
{
    try {
        return m_preferences->get<bool>(key).value_or(true);
    } catch (const PreferenceTypeError &) {
        // A flag stored as something else was not written by its setter.
        return true;
    }
}

// The key is taken by value because a coroutine keeps its parameters in its frame; a reference
// could dangle once the caller has moved on.
QCoro::Task<> ScenePreferences::hide(QString key)
{
    // The store outlives every screen, so the hint flag is written even when
    // the screen that asked is gone.
    auto preferences = m_preferences;
    auto writing = preferences->set<bool>(key, false);
    co_await writing;
}

bool ScenePreferences::shouldShowPresenceDetectionMissingInputHint() const
{
    return shouldShow(PreferenceKeys::shouldShowPresenceDetectionMissingInputHint);
}
bool ScenePreferences::shouldShowPresenceDetectionMissingDimmableLightHint() const
{
    return shouldShow(PreferenceKeys::shouldShowPresenceDetectionMissingDimmableLightHint);
}
bool ScenePreferences::shouldShowPresenceDetectionMissingOnOffLightHint() const
{
    return shouldShow(PreferenceKeys::shouldShowPresenceDetectionMissingOnOffLightHint);
}
bool ScenePreferences::shouldShowAutomaticLightControlMissingInputHint() const
{
    return shouldShow(PreferenceKeys::shouldShowAutomaticLightControlMissingInputHint);
}
bool ScenePreferences::shouldShowBrightnessMissingDimmableLightsHint() const
{
    return shouldShow(PreferenceKeys::shouldShowBrightnessMissingDimmableLightsHint);
}
bool ScenePreferences::shouldShowColorTemperatureMissingLightsHint() const
{
    return shouldShow(PreferenceKeys::shouldShowColorTemperatureMissingLightsHint);
}

// Takes no value: despite its name it can only switch the hint off. It hands back the task of
// hide, so awaiting it waits for the write.
QCoro::Task<> ScenePreferences::setShouldShowPresenceDetectionMissingInputHint()
{
    return hide(PreferenceKeys::shouldShowPresenceDetectionMissingInputHint);
}
QCoro::Task<> ScenePreferences::setShouldShowPresenceDetectionMissingDimmableLightHint()
{
    return hide(PreferenceKeys::shouldShowPresenceDetectionMissingDimmableLightHint);
}
QCoro::Task<> ScenePreferences::setShouldShowPresenceDetectionMissingOnOffLightHint()
{
    return hide(PreferenceKeys::shouldShowPresenceDetectionMissingOnOffLightHint);
}
QCoro::Task<> ScenePreferences::setShouldShowAutomaticLightControlMissingInputHint()
{
    return hide(PreferenceKeys::shouldShowAutomaticLightControlMissingInputHint);
}
QCoro::Task<> ScenePreferences::setShouldShowBrightnessMissingDimmableLightsHint()
{
    return hide(PreferenceKeys::shouldShowBrightnessMissingDimmableLightsHint);
}
QCoro::Task<> ScenePreferences::setShouldShowColorTemperatureMissingLightsHint()
{
    return hide(PreferenceKeys::shouldShowColorTemperatureMissingLightsHint);
}

} // namespace orbilume::application
