/*
 * Describes the JSON of the gateway's system, clock and location answers as field lists from which
 * ORBILUME_DTO builds the class members. Each X entry gives a C++ type, a member name, a JSON key,
 * a decoding kind and, for some, a fallback value. SystemInformation is the root of a tree: it
 * holds Hardware, Application with its FeatureFile and plugins, and an optional OperatingSystem
 * with its Memory. Parts are held by value, so a class has to stand before the one that contains
 * it. Clock and Location are separate answers.
 */
#pragma once

// What the gateway says about itself: "rest/system", its clock and location.

#include "dto_support.h"

#include "core/ordered_map.h"

namespace orbilume::infrastructure::dto {

class Hardware
{
// The four texts are of the Default kind, so even the serial number is not demanded here, whereas
// SwitchDeviceInformation marks its "serialNumber" as Required.
#define ORBILUME_HARDWARE_FIELDS(X)                                                                \
    X(QString, baseBoardRev, "baseBoardRev", Default)                                              \
    X(QString, systemBoardRev, "systemBoardRev", Default)                                          \
    X(QString, daliPhy, "daliPhy", Default)                                                        \
    X(QString, serialNumber, "serialNumber", Default)
    // The macro receives the list by name and expands it at this point, so this line must stay
    // between the #define and the #undef.
    ORBILUME_DTO(Hardware, "Hardware", ORBILUME_HARDWARE_FIELDS)
#undef ORBILUME_HARDWARE_FIELDS
};

class FeatureFile
{
// The version is a pair of numbers that fall back to 0, so 0 and 0 can mean either a reported
// version or absent keys.
#define ORBILUME_FEATURE_FILE_FIELDS(X)                                                            \
    X(QString, description, "description", Default)                                                \
    X(QString, name, "name", Default)                                                              \
    X(QList<QString>, packages, "packages", Default)                                               \
    X(qint64, verMajor, "verMajor", Default, 0)                                                    \
    X(qint64, verMinor, "verMinor", Default, 0)
    ORBILUME_DTO(FeatureFile, "FeatureFile", ORBILUME_FEATURE_FILE_FIELDS)
#undef ORBILUME_FEATURE_FILE_FIELDS
};

class Plugin
{
// No field has a fallback: an entry without "vendor", for example, is a decoding error and not a
// plugin with an empty vendor.
#define ORBILUME_PLUGIN_FIELDS(X)                                                                  \
    X(QString, compatVersion, "compatVersion", Required)                                           \
    X(QString, description, "description", Required)                                               \
    X(bool, loaded, "loaded", Required)                                                            \
    X(QString, vendor, "vendor", Required)                                                         \
    X(QString, version, "version", Required)
    ORBILUME_DTO(Plugin, "Plugin", ORBILUME_PLUGIN_FIELDS)
#undef ORBILUME_PLUGIN_FIELDS
};

using PluginMap = core::OrderedMap<QString, Plugin>;

class Application
{
// The JSON key "Plugins" starts with a capital, unlike the other three keys and the member's own
// name. Its entries are keyed by text in a PluginMap, so a plugin's key is not among the fields of
// Plugin itself.
#define ORBILUME_APPLICATION_FIELDS(X)                                                             \
    X(QString, appVersion, "appVersion", Default)                                                  \
    X(QString, restVersion, "restVersion", Default)                                                \
    X(FeatureFile, featureFile, "featureFile", Default)                                            \
    X(PluginMap, plugins, "Plugins", Default)
    ORBILUME_DTO(Application, "Application", ORBILUME_APPLICATION_FIELDS)
#undef ORBILUME_APPLICATION_FIELDS
};

/// Memory figures in kilobytes.
class Memory
{
// The last two JSON keys have a capital L ("orbiLume...") that the member names lack; the quoted
// text is the one that has to match the gateway. A figure of 0 can also stand for an absent key.
#define ORBILUME_MEMORY_FIELDS(X)                                                                  \
    X(qint64, totalKb, "totalKb", Default, 0)                                                      \
    X(qint64, freeKb, "freeKb", Default, 0)                                                        \
    X(qint64, orbilumeCurrentKb, "orbiLumeCurrentKb", Default, 0)                                  \
    X(qint64, orbilumePeakKb, "orbiLumePeakKb", Default, 0)
    ORBILUME_DTO(Memory, "Memory", ORBILUME_MEMORY_FIELDS)
#undef ORBILUME_MEMORY_FIELDS
};

class OperatingSystem
{
// Optional keeps an absent entry apart from an empty text, so callers must test a field before
// using it. The major version is text here, while FeatureFile holds its own as a number.
#define ORBILUME_OPERATING_SYSTEM_FIELDS(X)                                                        \
    X(std::optional<QString>, version, "version", Optional)                                        \
    X(std::optional<QString>, versionBuild, "versionBuild", Optional)                              \
    X(std::optional<QString>, versionConfig, "versionConfig", Optional)                            \
    X(std::optional<QString>, versionMajor, "versionMajor", Optional)                              \
    X(std::optional<Memory>, memory, "memory", Optional)
    ORBILUME_DTO(OperatingSystem, "OperatingSystem", ORBILUME_OPERATING_SYSTEM_FIELDS)
#undef ORBILUME_OPERATING_SYSTEM_FIELDS
};

/// The answer of "rest/system".
class SystemInformation
{
// The three JSON keys are capitalised. Hardware and Application are plain members that can be read
// without a presence test; the operating system may be missing and must be tested first.
#define ORBILUME_SYSTEM_INFORMATION_FIELDS(X)                                                      \
    X(Hardware, hardware, "Hardware", Default)                                                     \
    X(Application, application, "Application", Default)                                            \
    X(std::optional<OperatingSystem>, operatingSystem, "OperatingSystem", Optional)
    ORBILUME_DTO(SystemInformation, "SystemInformation", ORBILUME_SYSTEM_INFORMATION_FIELDS)
#undef ORBILUME_SYSTEM_INFORMATION_FIELDS
};

/// The answer of "rest/system/clock".
class Clock
{
// Dates and times stay text as received, so a caller that needs to calculate with them has to
// parse them. A false "ntpEnabled" can also mean that the key was absent.
#define ORBILUME_CLOCK_FIELDS(X)                                                                   \
    X(QString, currentDateTime, "currentDateTime", Default)                                        \
    X(QString, currentDateTimeExt, "currentDateTimeExt", Default)                                  \
    X(QString, timeZone, "timeZone", Default)                                                      \
    X(bool, ntpEnabled, "ntpEnabled", Default, false)                                              \
    X(QList<QString>, availableTimeZones, "availableTimeZones", Default)
    ORBILUME_DTO(Clock, "Clock", ORBILUME_CLOCK_FIELDS)
#undef ORBILUME_CLOCK_FIELDS
};

/// The answer and the body of "rest/system/location".
class Location
{
// The coordinates have no fallback because 0 is a valid latitude and longitude and could not be
// told from a missing one. The sun times are optional, so a request body can be built from the two
// coordinates alone.
#define ORBILUME_LOCATION_FIELDS(X)                                                                \
    X(double, latitude, "latitude", Required)                                                      \
    X(double, longitude, "longitude", Required)                                                    \
    X(std::optional<QString>, localSunRiseToday, "localSunRiseToday", Optional)                    \
    X(std::optional<QString>, localSunSetToday, "localSunSetToday", Optional)
    ORBILUME_DTO(Location, "Location", ORBILUME_LOCATION_FIELDS)
#undef ORBILUME_LOCATION_FIELDS
};

} // namespace orbilume::infrastructure::dto
