/*
 * Builds the gateway's resource paths as relative strings, from fixed collection paths plus ids
 * and query values supplied by the caller. Ids placed in the path and values placed in the query
 * are percent-encoded on the way in, so callers pass them raw; an already encoded one would be
 * encoded twice. The per-object functions start from a collection path, and longer paths are made
 * by appending a fixed suffix to a shorter one. `hasPathSegment` goes the other way and looks for
 * an id in a finished url, using the same encoding.
 */
#include "resource_paths.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure::paths {

namespace {

// The common step of the per-object paths: the collection stays as it is and only the id is
// encoded, so an id containing a slash adds no path level. An empty id leaves a path that ends in
// a slash.
QString below(const char *collection, const QString &id)
{
    return uri(collection) + u'/' + encodePathSegment(id);
}

/// Allowed literally in a path segment and in a query value, and without
/// meaning to the gateway's parser there.
QByteArray keptLiterally()
{
    // '/', '?', '&', '=', '#', '+' and '%' are not in this list and so get escaped; adding one
    // would let an id split the path or a value end its query parameter. Letters, digits and
    // "-._~" stay literal without an entry.
    return QByteArrayLiteral(":@!$'()*,");
}

} // namespace

QString uri(const char *path)
{
    return QString::fromLatin1(path);
}

// The text is encoded as UTF-8 bytes, so "a/b c" becomes "a%2Fb%20c". The result is plain ASCII,
// which is why reading it back as Latin-1 loses nothing.
QString encodePathSegment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keptLiterally()));
}

QString encodeQueryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keptLiterally()));
}

bool hasPathSegment(const QString &url, const QString &id)
{
    // A path with a leading, trailing or doubled slash has empty parts, which an empty id would
    // otherwise match.
    if (id.isEmpty()) {
        return false;
    }
    const QString segment = encodePathSegment(id);
    const QStringView path = QStringView(url).left(url.indexOf(u'?'));
    for (const QStringView part : path.tokenize(u'/')) {
        // Whole segments are compared, so the id "1" is not found in a path that ends in "/12".
        // The query was cut off before, so an id that occurs only there is not found either.
        if (part == segment) {
            return true;
        }
    }
    return false;
}

QString lightUri(const QString &id)
{
    return below(kLights, id);
}

QString lightsOnStateUri(const QString &id)
{
    return lightUri(id) + u"/onoff"_s;
}

QString lightsLevelControlUri(const QString &id)
{
    return lightUri(id) + u"/levelcontrol"_s;
}

QString lightsIdentifyUri(const QString &id)
{
    return lightUri(id) + u"/identify"_s;
}

// Addresses the collection with the device's id in the query, unlike `lightUri`, which puts the
// light's own id in the path; the two kinds of id are not interchangeable here.
QString lightDeleteUri(const QString &deviceId)
{
    return uri(kLights) + u"?deviceId="_s + encodeQueryValue(deviceId);
}

QString sensorDetailsUri(const QString &id)
{
    return below(kSensors, id);
}

QString sensorsIdentifyUri(const QString &id)
{
    return sensorDetailsUri(id) + u"/identify"_s;
}

QString sensorsEventUri(const QString &id)
{
    return sensorDetailsUri(id) + u"/event"_s;
}

QString sensorDeleteUri(const QString &deviceId)
{
    return uri(kSensors) + u"?deviceId="_s + encodeQueryValue(deviceId);
}

QString switchDetailsUri(const QString &id)
{
    return below(kSwitches, id);
}

QString switchesEventUri(const QString &id)
{
    return switchDetailsUri(id) + u"/event"_s;
}

QString switchDeleteUri(const QString &deviceId)
{
    return uri(kSwitches) + u"?deviceId="_s + encodeQueryValue(deviceId);
}

QString lightGroupUri(const QString &groupId)
{
    return below(kLightGroups, groupId);
}

QString lightGroupOnOffUri(const QString &groupId)
{
    return lightGroupUri(groupId) + u"/onoff"_s;
}

QString lightGroupLevelControlUri(const QString &groupId)
{
    return lightGroupUri(groupId) + u"/levelcontrol"_s;
}

QString lightGroupColorControlUri(const QString &groupId)
{
    return lightGroupUri(groupId) + u"/colorcontrol"_s;
}

// The group is named in the path and the scene in the query, so the resource addressed is still
// the group.
QString lightGroupUriForScene(const QString &groupId, const QString &sceneId)
{
    return lightGroupUri(groupId) + u"?sceneId="_s + encodeQueryValue(sceneId);
}

QString sensorGroupUri(const QString &sensorGroupId)
{
    return below(kSensorGroups, sensorGroupId);
}

QString sensorGroupUriForDevice(const QString &sensorGroupId, const QString &deviceId)
{
    return sensorGroupUri(sensorGroupId) + u"?deviceId="_s + encodeQueryValue(deviceId);
}

QString sceneDetailsUri(const QString &sceneId)
{
    return below(kScenes, sceneId);
}

// Unlike the other query paths here, this one has a slash before the '?'.
QString subSceneDeleteUri(const QString &sceneId)
{
    return sceneDetailsUri(sceneId) + u"/?subScenes"_s;
}

QString scenecallerUri(const QString &callerId)
{
    return below(kSceneCallers, callerId);
}

QString scenecallerUriWithSceneId(const QString &callerId, const QString &sceneId)
{
    return scenecallerUri(callerId) + u"?sceneId="_s + encodeQueryValue(sceneId);
}

// "appcaller" is a fixed segment in the place where `scenecallerUri` puts a caller's id; the
// argument is a scene's id and goes into the query.
QString appcallerUri(const QString &sceneId)
{
    return uri(kSceneCallers) + u"/appcaller?sceneId="_s + encodeQueryValue(sceneId);
}

QString taskmoduleUri(const QString &id)
{
    return below(kTaskModules, id);
}

QString daliInterfaceBaseTechDetails(const QString &interfaceId)
{
    return below(kDaliInterfaces, interfaceId);
}

QString deviceScanUriForInterface(const QString &interfaceId)
{
    return daliInterfaceBaseTechDetails(interfaceId) + u"/busscan"_s;
}

// The colons of a MAC address stay literal because `keptLiterally` lists them: "aa:bb" and 50 end
// the path in "?macAddress=aa:bb&port=50". The port is written as given, without a range check.
QString daliEthernetDeleteUri(const QString &macAddress, int port)
{
    return uri(kDaliEthernet) + u"?macAddress="_s + encodeQueryValue(macAddress) + u"&port="_s
           + QString::number(port);
}

QString userUri(const QString &username)
{
    return below(kUsers, username);
}

QString backupNameUri(const QString &backupName)
{
    return uri(kBackup) + u"?backupName="_s + encodeQueryValue(backupName);
}

// Answers a resource path with the name in its query, not a bare file name.
QString backupArchiveName(const QString &archiveName)
{
    return uri(kBackupArchive) + u"?backupName="_s + encodeQueryValue(archiveName);
}

QString filenameUri(const QString &fileName)
{
    return uri(kFileStorage) + u"/file?name="_s + encodeQueryValue(fileName);
}

// Without ids the result is the base itself, apart from collapsed slashes. The base is not
// encoded, and it must be a relative path: the "//" of an absolute url would be collapsed too.
QString toUri(const QList<QString> &ids, const QString &base)
{
    QStringList parts{base};
    for (const QString &id : ids) {
        parts.append(encodePathSegment(id));
    }
    // A base that ends in a slash would give a double one when joined: "a/" and "5" make "a//5",
    // then "a/5". Slashes inside an id are "%2F" by now and are not affected. Being static, the
    // expression is built once.
    static const QRegularExpression slashes(u"/{2,}"_s);
    return parts.join(u'/').replace(slashes, u"/"_s);
}

QString daliInterfacesWithChildrenUri()
{
    return uri(kDaliInterfaces) + u"?showChildren"_s;
}

QString showChildrenUri()
{
    return uri(kRest) + u"?showChildren"_s;
}

QString sessionSaveUri()
{
    return uri(kSession) + u"?save"_s;
}

QString rebootUri()
{
    return u"rest/system/power?reboot"_s;
}

QString hotspotReloadUri()
{
    return uri(kHotspot) + u"?reload"_s;
}

QString networkClientConnectUri()
{
    return uri(kNetworkClient) + u"?connect"_s;
}

QString networkClientDisconnectUri()
{
    return uri(kNetworkClient) + u"?disconnect"_s;
}

QString networkInterfacesApplyUri()
{
    return uri(kNetworkInterfaces) + u"?apply"_s;
}

QString daliEthernetUpdateStartUri()
{
    return uri(kDaliEthernetUpdate) + u"?update"_s;
}

QString unsubscribeAllUri()
{
    return u"rest/system/subscriptions?unsubscribe"_s;
}

// The '&' relies on `filenameUri` having opened the query with "?name="; a '&' inside the file
// name is escaped and cannot be taken for this one.
QString filenameDownloadUri(const QString &fileName)
{
    return filenameUri(fileName) + u"&download"_s;
}

} // namespace orbilume::infrastructure::paths
