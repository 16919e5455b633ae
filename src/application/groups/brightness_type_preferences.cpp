/*
 * Converts the brightness scale to and from the text kept under a single preference key, and
 * leaves the storage itself to Preferences.
 */
#include "brightness_type_preferences.h"

#include "application/platform_interfaces/preference_keys.h"
#include "application/platform_interfaces/preferences.h"

namespace orbilume::application {

BrightnessTypePreferences::BrightnessTypePreferences(std::shared_ptr<Preferences> preferences)
    : m_preferences(std::move(preferences))
{}

domain::BrightnessType BrightnessTypePreferences::lastBrightnessType() const
{
    // Left as it is when the stored value has another kind, so that case and a missing key take
    // the same conversion.
    QString stored;
    try {
        stored =
            m_preferences->get<QString>(PreferenceKeys::lastBrightnessType).value_or(QString());
    } catch (const PreferenceTypeError &) {
        // A value of another kind is no known type string either.
    }
    return domain::brightnessTypeFromPreferenceText(stored);
}

QCoro::Task<> BrightnessTypePreferences::setLastBrightnessType(domain::BrightnessType type)
{
    // Keeps the store alive until the write has finished.
    auto preferences = m_preferences;
    auto writing = preferences->set<QString>(PreferenceKeys::lastBrightnessType,
                                             domain::toPreferenceText(type));
    co_await writing;
}

} // namespace orbilume::application
