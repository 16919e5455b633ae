#pragma once

#include <QString>

namespace orbilume::application::PreferenceKeys {

// Every key the program keeps in `Preferences`. All are optional; their
// owners decide what an absent value means.

/// Gateway address of the last manual login (string).
inline const QString lastManualConnectedAddress = QStringLiteral("LastManualConnectedAddress");
/// The remembered address suggestions as JSON text (string).
inline const QString autoCompleteOptions = QStringLiteral("AutoCompleteOptions");
/// Type string of the last chosen brightness type (string).
inline const QString lastBrightnessType = QStringLiteral("LastBrightnessType");
/// Program version whose changelog was shown last (string).
inline const QString changelogLastLaunchedVersion = QStringLiteral("ChangelogLastLaunchedVersion");

// Hint flags (bool): absent means "show the hint".
inline const QString shouldShowAutomaticLightControlMissingInputHint =
    QStringLiteral("ShouldShowAutomaticLightControlMissingInputHint");
inline const QString shouldShowBrightnessMissingDimmableLightsHint =
    QStringLiteral("ShouldShowBrightnessMissingDimmableLightsHint");
inline const QString shouldShowColorTemperatureMissingLightsHint =
    QStringLiteral("ShouldShowColorTemperatureMissingLightsHint");
inline const QString shouldShowPresenceDetectionMissingInputHint =
    QStringLiteral("ShouldShowPresenceDetectionMissingInputHint");
inline const QString shouldShowPresenceDetectionMissingDimmableLightHint =
    QStringLiteral("ShouldShowPresenceDetectionMissingDimmableLightHint");
inline const QString shouldShowPresenceDetectionMissingOnOffLightHint =
    QStringLiteral("ShouldShowPresenceDetectionMissingOnOffLightHint");

} // namespace orbilume::application::PreferenceKeys
