#pragma once

// The gateway's resource paths, relative to its base URL and without the
// signing parameters (the REST caller adds those).
//
// Every id, name and value put into a path is percent-encoded as one path
// segment or one query value: a name such as "a/b?c&d" must stay one segment
// of the path it is put into, not add segments or query parameters. The
// signature covers the encoded text, which is exactly what is sent.
//
// Characters that are harmless in both places (":", "@", "!", "$", "'", "(",
// ")", "*", ",") stay as they are, so ordinary values such as a MAC address
// "00:11:22:33:44:55" reach the gateway exactly as written.

#include <QList>
#include <QString>

namespace orbilume::infrastructure::paths {

inline constexpr auto kRest = "rest";
inline constexpr auto kLights = "rest/devices/lights";
inline constexpr auto kLightGroups = "rest/devices/lights/groups";
inline constexpr auto kSensors = "rest/devices/controls/sensors";
inline constexpr auto kSensorGroups = "rest/devices/controls/sensors/groups";
inline constexpr auto kSwitches = "rest/devices/controls/switches";
inline constexpr auto kScenes = "rest/devices/scenes";
inline constexpr auto kSceneCallers = "rest/devices/scenes/scenecallers";
inline constexpr auto kTaskModules = "rest/devices/taskmodules";
inline constexpr auto kStructures = "rest/devices/structures";
inline constexpr auto kDeviceTypes = "rest/devices/types";
inline constexpr auto kDaliInterfaces = "rest/mods/dali/interfaces";
inline constexpr auto kBackup = "rest/system/backup";
inline constexpr auto kBackupArchive = "rest/system/backup/archive";
inline constexpr auto kFileStorage = "rest/system/filestorage";
inline constexpr auto kSystem = "rest/system";
inline constexpr auto kSession = "rest/system/session";
inline constexpr auto kUsers = "rest/system/users";
inline constexpr auto kHostname = "rest/system/hostname";
inline constexpr auto kLocation = "rest/system/location";
inline constexpr auto kClock = "rest/system/clock";
inline constexpr auto kZeroConf = "rest/system/network/zeroconf";
inline constexpr auto kOtaUpdate = "rest/system/otaupdate";
inline constexpr auto kReset = "rest/system/reset";
inline constexpr auto kEthernet = "rest/system/network/ethernet";
inline constexpr auto kHotspot = "rest/system/network/hotspot";
inline constexpr auto kNetworkClient = "rest/system/network/client";
inline constexpr auto kNetworkInterfaces = "rest/system/network/interfaces";

/// One of the fixed paths above as text.
QString uri(const char *path);

/// `text` percent-encoded so that it is one path segment: everything but
/// letters, digits, "-", ".", "_", "~" and the harmless characters above is
/// encoded (UTF-8 bytes); "/", "?", "#", "%", "&", "=", "+", ";" and blanks are.
QString encodePathSegment(const QString &text);
/// `text` percent-encoded as the value of one query parameter (the same
/// rule: "&", "=", "?", "#", "+", "/" and ";" are all encoded).
QString encodeQueryValue(const QString &text);
/// Whether `id`, encoded as one path segment, is a whole segment of the path
/// of `url` (its query left out): the id "1" is in "rest/x/1/event", not in
/// "rest/x/12/event".
bool hasPathSegment(const QString &url, const QString &id);

QString lightUri(const QString &id);
QString lightsOnStateUri(const QString &id);
QString lightsLevelControlUri(const QString &id);
QString lightsIdentifyUri(const QString &id);
QString lightDeleteUri(const QString &deviceId);
QString sensorDetailsUri(const QString &id);
QString sensorsIdentifyUri(const QString &id);
QString sensorsEventUri(const QString &id);
QString sensorDeleteUri(const QString &deviceId);
QString switchDetailsUri(const QString &id);
QString switchesEventUri(const QString &id);
QString switchDeleteUri(const QString &deviceId);
QString lightGroupUri(const QString &groupId);
QString lightGroupOnOffUri(const QString &groupId);
QString lightGroupLevelControlUri(const QString &groupId);
QString lightGroupColorControlUri(const QString &groupId);
QString lightGroupUriForScene(const QString &groupId, const QString &sceneId);
QString sensorGroupUri(const QString &sensorGroupId);
QString sensorGroupUriForDevice(const QString &sensorGroupId, const QString &deviceId);
QString sceneDetailsUri(const QString &sceneId);
/// The scene path, then "/?subScenes" (with the slash).
QString subSceneDeleteUri(const QString &sceneId);
QString scenecallerUri(const QString &callerId);
QString scenecallerUriWithSceneId(const QString &callerId, const QString &sceneId);
QString appcallerUri(const QString &sceneId);
QString taskmoduleUri(const QString &id);
QString daliInterfaceBaseTechDetails(const QString &interfaceId);
QString deviceScanUriForInterface(const QString &interfaceId);
QString daliEthernetDeleteUri(const QString &macAddress, int port);
QString userUri(const QString &username);
QString backupNameUri(const QString &backupName);
QString backupArchiveName(const QString &archiveName);
QString filenameUri(const QString &fileName);

/// The base followed by the ids, each as one encoded segment, joined with
/// "/"; runs of "/" collapse into one. The base itself for no ids.
QString toUri(const QList<QString> &ids, const QString &base);

/// The DALI interfaces with every resource below them ("?showChildren"),
/// the source of the devices' DALI information.
QString daliInterfacesWithChildrenUri();

// --- DALI interfaces, device scan, events, file storage and migration -----

inline constexpr auto kDaliEthernet = "rest/mods/dali/ethernet";
inline constexpr auto kDaliEthernetUpdate = "rest/mods/dali/ethernet/update";
inline constexpr auto kDeviceScan = "rest/devices/devicescan";
inline constexpr auto kDbMigration = "rest/system/dbmigration";

/// The whole configuration in one answer ("rest?showChildren").
QString showChildrenUri();
/// Asks the gateway to save its configuration persistently.
QString sessionSaveUri();
QString rebootUri();
QString hotspotReloadUri();
QString networkClientConnectUri();
QString networkClientDisconnectUri();
QString networkInterfacesApplyUri();

/// Starts the firmware update of the Ethernet DALI gateways.
QString daliEthernetUpdateStartUri();
/// Ends every event subscription of this client.
QString unsubscribeAllUri();
/// The stored file's content as a download.
QString filenameDownloadUri(const QString &fileName);

} // namespace orbilume::infrastructure::paths
