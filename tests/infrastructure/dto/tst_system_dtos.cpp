/*
 * Checks the JSON rules of the system data objects: system information, users, files, updates,
 * networks and service discovery. Two table-driven tests go through reencoderOf, which maps a
 * class name to its decode-and-encode function; one expects an exact output text, the other a
 * failure. The remaining tests call the classes directly, to look at what a round trip cannot
 * show: accessors, text output with masked secrets, request bodies, update states and the
 * advertisement derived from discovery records. Expected JSON is compared as text, so key order
 * and number format count as much as the values.
 */
#include "dto_json_helpers.h"

#include "infrastructure/rest_api/dto/system_information_dto.h"
#include "infrastructure/rest_api/dto/system_maintenance_dto.h"
#include "infrastructure/rest_api/dto/user_dto.h"
#include "infrastructure/rest_api/dto/wifi_dto.h"
#include "infrastructure/rest_api/dto/wired_network_dto.h"
#include "infrastructure/rest_api/dto/zero_conf_dto.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume::infrastructure::dto;
using namespace orbilume::test;
using orbilume::domain::ConfigStep;
using orbilume::domain::Mode;

namespace {

/// The decoding and re-encoding of each system data object, by class name.
Reencode reencoderOf(const QString &className)
{
    // Filled once, on the first call. A class name without an entry gives back a
    // default-constructed Reencode, so a new row for a new class needs an entry here as well.
    static const QHash<QString, Reencode> table{
        {QStringLiteral("SystemInformation"), &reencoded<SystemInformation>},
        {QStringLiteral("OperatingSystem"), &reencoded<OperatingSystem>},
        {QStringLiteral("Clock"), &reencoded<Clock>},
        {QStringLiteral("Location"), &reencoded<Location>},
        {QStringLiteral("SessionDto"), &reencoded<SessionDto>},
        {QStringLiteral("AuthFailure"), &reencoded<AuthFailure>},
        {QStringLiteral("User"), &reencoded<User>},
        {QStringLiteral("UserList"), &reencoded<UserList>},
        {QStringLiteral("FileList"), &reencoded<FileList>},
        {QStringLiteral("StorageFile"), &reencoded<StorageFile>},
        {QStringLiteral("OtaUpdate"), &reencoded<OtaUpdate>},
        {QStringLiteral("EthernetSettings"), &reencoded<EthernetSettings>},
        {QStringLiteral("NetworkInterfacesData"), &reencoded<NetworkInterfacesData>},
        {QStringLiteral("NetworkInterfaceMode"), &reencoded<NetworkInterfaceMode>},
        {QStringLiteral("NetworkHotspot"), &reencoded<NetworkHotspot>},
        {QStringLiteral("NetworkClientData"), &reencoded<NetworkClientData>},
        {QStringLiteral("ZeroConf"), &reencoded<ZeroConf>},
        {QStringLiteral("AvahiService"), &reencoded<AvahiService>},
        {QStringLiteral("TxtRecord"), &reencoded<TxtRecord>},
    };
    return table.value(className);
}

// The closing brace is left off on purpose: each user appends u'}' after making its own
// replacements. Those replacements search for exact text, so changing the spacing or values here
// can stop them from matching, and the failure rows would then decode a valid hotspot.
const char *hotspot = R"({"channel": 6.0, "clientCount": 1.0, "clients": [{"ip": "i",
    "mac": "m", "name": "n"}], "hidden": false, "isLocked": false, "name": "Gw",
    "shutOffDelayActive": true, "shutOffDelayMinutes": 10.0, "subnet": "s",
    "usingAlternativeSubnet": false)";
} // namespace

class TestSystemDtos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sparseObjectsEncodeTheirDefaults_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // A null Hardware is treated like a missing one and becomes an object of empty strings.
        // Application is filled in the same way down to its feature file, while the absent
        // OperatingSystem stays out of the output.
        QTest::newRow("empty system information")
            << QStringLiteral("SystemInformation") << QStringLiteral(R"({"Hardware": null})")
            << QStringLiteral(R"({"Hardware":{"baseBoardRev":"","systemBoardRev":"","daliPhy":"",)"
                              R"("serialNumber":""},"Application":{"appVersion":"",)"
                              R"("restVersion":"","featureFile":{"description":"","name":"",)"
                              R"("packages":[],"verMajor":0,"verMinor":0},"Plugins":{}}})");
        // Unlike the system information above, this object has no defaults to write: what was
        // absent stays absent, so {} comes back as {}.
        QTest::newRow("empty operating system")
            << QStringLiteral("OperatingSystem") << QStringLiteral("{}") << QStringLiteral("{}");
        // For the clock every field has a default, so an empty object grows to five keys, with an
        // empty list for the time zones.
        QTest::newRow("empty clock")
            << QStringLiteral("Clock") << QStringLiteral("{}")
            << QStringLiteral(R"({"currentDateTime":"","currentDateTimeExt":"","timeZone":"",)"
                              R"("ntpEnabled":false,"availableTimeZones":[]})");
        QTest::newRow("empty auth failure")
            << QStringLiteral("AuthFailure") << QStringLiteral("{}") << QStringLiteral("{}");
        QTest::newRow("user with name only")
            << QStringLiteral("User") << QStringLiteral(R"({"username": "bob"})")
            << QStringLiteral(R"({"username":"bob","superUser":false,"accessList":[]})");
        // The size arrives as the real 1024.0 and must leave as the integer 1024; the name moves
        // ahead of it because the class fixes the order.
        QTest::newRow("stored file with real size")
            << QStringLiteral("StorageFile") << QStringLiteral(R"({"size": 1024.0, "name": "a"})")
            << QStringLiteral(R"({"name":"a","size":1024})");
        QTest::newRow("ethernet with mode only")
            << QStringLiteral("EthernetSettings") << QStringLiteral(R"({"mode": "static"})")
            << QStringLiteral(R"({"mode":"static"})");
        // Null in an optional field means the same as leaving it out, so config and description
        // vanish instead of being written back as null.
        QTest::newRow("interface mode with null config and description")
            << QStringLiteral("NetworkInterfaceMode")
            << QStringLiteral(R"({"role": "StaticIP", "config": null, "description": null})")
            << QStringLiteral(R"({"role":"StaticIP"})");
        // eventSupport is optional here and is not invented when missing. The interface's mode,
        // given only a role, is likewise written with that role alone.
        QTest::newRow("interface list without event support")
            << QStringLiteral("NetworkInterfacesData")
            << QStringLiteral(R"({"interfaces": [{"addressEntries": [{"address": "a",
                                  "broadcast": "b", "netmask": "n"}], "hwAddress": "h",
                                  "mode": {"role": "DHCPClient"}, "name": "eth0"}],
                                  "defaultGateway": "g", "dnsServers": []})")
            << QStringLiteral(R"({"interfaces":[{"addressEntries":[{"address":"a",)"
                              R"("broadcast":"b","netmask":"n"}],"hwAddress":"h",)"
                              R"("mode":{"role":"DHCPClient"},"name":"eth0"}],)"
                              R"("defaultGateway":"g","dnsServers":[]})");
        // The base text lacks its closing brace, which is appended here. Channel, client count and
        // delay come in as reals, such as 10.0, and must be written as integers.
        QTest::newRow("hotspot with real numbers")
            << QStringLiteral("NetworkHotspot") << QString::fromLatin1(hotspot) + u'}'
            << QStringLiteral(R"({"channel":6,"clientCount":1,"clients":[{"ip":"i","mac":"m",)"
                              R"("name":"n"}],"hidden":false,"isLocked":false,"name":"Gw",)"
                              R"("shutOffDelayActive":true,"shutOffDelayMinutes":10,)"
                              R"("subnet":"s","usingAlternativeSubnet":false})");
        // One list is missing and the other is null, and both become []. The counts 3 and 2 are
        // kept as received, even though they no longer agree with the empty lists.
        QTest::newRow("zero configuration without lists")
            << QStringLiteral("ZeroConf")
            << QStringLiteral(R"({"txtRecordsCount": 3, "avahiServicesCount": 2,
                                  "avahiBrowserActive": false, "txtRecords": null})")
            << QStringLiteral(R"({"avahiBrowserActive":false,"avahiServicesCount":2,)"
                              R"("txtRecordsCount":3,"avahiServices":[],"txtRecords":[]})");
    }
    void sparseObjectsEncodeTheirDefaults() { checkReencoding(&reencoderOf); }

    void decodingFails_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        QTest::newRow("location without longitude")
            << QStringLiteral("Location") << QStringLiteral(R"({"latitude": 1})")
            << QStringLiteral("type");
        // Null is accepted for this key, as the table above shows, but a value of another type is
        // not replaced by defaults.
        QTest::newRow("hardware as text")
            << QStringLiteral("SystemInformation") << QStringLiteral(R"({"Hardware": "x"})")
            << QStringLiteral("type");
        QTest::newRow("session without flag")
            << QStringLiteral("SessionDto") << QStringLiteral("{}") << QStringLiteral("type");
        // The text "true" is not converted to a boolean, so the flag must arrive as a real JSON
        // true or false.
        QTest::newRow("session flag as text")
            << QStringLiteral("SessionDto") << QStringLiteral(R"({"persistentSaving": "true"})")
            << QStringLiteral("type");
        // Leaving the wait time out is allowed, but when present it must be a number; digits
        // inside a string are rejected.
        QTest::newRow("wait time as text")
            << QStringLiteral("AuthFailure") << QStringLiteral(R"({"nextAuthInSecs": "30"})")
            << QStringLiteral("type");
        // The superUser entry is valid, so the failure comes from the list: one bad element makes
        // decoding of the whole user list fail.
        QTest::newRow("user list entry without user name")
            << QStringLiteral("UserList")
            << QStringLiteral(
                   R"({"superUser": {"username": "a"}, "users": [{"superUser": false}]})")
            << QStringLiteral("type");
        QTest::newRow("user list without users")
            << QStringLiteral("UserList") << QStringLiteral(R"({"superUser": {"username": "a"}})")
            << QStringLiteral("type");
        // diskSpace is required, while files and the file count have defaults, as maintenanceRules
        // shows.
        QTest::newRow("file list without disk space")
            << QStringLiteral("FileList") << QStringLiteral(R"({"files": []})")
            << QStringLiteral("type");
        QTest::newRow("update without info url")
            << QStringLiteral("OtaUpdate") << QStringLiteral(R"({"active": true})")
            << QStringLiteral("type");
        // mode is the one field this class insists on, so null does not pass as absent here the
        // way it does for optional fields.
        QTest::newRow("ethernet with null mode")
            << QStringLiteral("EthernetSettings") << QStringLiteral(R"({"mode": null})")
            << QStringLiteral("type");
        QTest::newRow("interface list without dns servers")
            << QStringLiteral("NetworkInterfacesData")
            << QStringLiteral(R"({"interfaces": [], "defaultGateway": "g"})")
            << QStringLiteral("type");
        // The networks are read from the key "clients", although the accessor and the text output
        // call them networks. All other keys of the valid body in secretsAreMaskedInTextOnly are
        // present, so the wrong key is what causes the failure.
        QTest::newRow("client networks under their field name")
            << QStringLiteral("NetworkClientData")
            << QStringLiteral(R"({"networks": [], "configIsActive": true, "connected": true,
                                  "connecting": false, "enabled": true, "gateway": "g", "ip": "i",
                                  "ipMode": "dhcp", "isLocked": false, "networkCount": 0,
                                  "psk": "p", "security": "s", "ssid": "A", "subnet": "s",
                                  "wpaState": "w"})")
            << QStringLiteral("type");
        // Cuts the subnet pair together with its trailing comma so that the rest remains valid
        // JSON. The test then fails on the missing key and not on a syntax error.
        QTest::newRow("hotspot without subnet")
            << QStringLiteral("NetworkHotspot")
            << QString::fromLatin1(hotspot).replace(QStringLiteral(R"("subnet": "s",)"), QString())
                   + u'}'
            << QStringLiteral("type");
        // Only the hotspot's own name matches the search text; the client inside the list is
        // called "n" and keeps its name.
        QTest::newRow("hotspot with null name")
            << QStringLiteral("NetworkHotspot")
            << QString::fromLatin1(hotspot).replace(QStringLiteral(R"("name": "Gw")"),
                                                    QStringLiteral(R"("name": null)"))
                   + u'}'
            << QStringLiteral("type");
        // A service must bring its own txtRecords, whereas the outer object may leave its list of
        // the same name out or set it to null.
        QTest::newRow("service without records")
            << QStringLiteral("ZeroConf")
            << QStringLiteral(R"({"avahiBrowserActive": true, "avahiServicesCount": 1,
                                  "txtRecordsCount": 0, "avahiServices": [{"address": "a",
                                  "hostname": "h", "interface": "eth0", "name": "n", "port": 80,
                                  "serviceType": "_http._tcp"}]})")
            << QStringLiteral("type");
        QTest::newRow("record value as number")
            << QStringLiteral("TxtRecord") << QStringLiteral(R"({"key": "k", "value": 1})")
            << QStringLiteral("type");
    }
    void decodingFails() { checkDecodingFailure(&reencoderOf); }

    void systemInformationDefaults()
    {
        // Keys are matched with their exact case: the lower-case "hardware" is ignored, so the
        // serial number "x" does not reach the output. A null Application gives the same defaults
        // as a missing one.
        const SystemInformation info = SystemInformation::fromJson(
            parse(QStringLiteral(R"({"hardware": {"serialNumber": "x"}, "Application": null})")));
        QCOMPARE(dumped(info.toJson()),
                 QStringLiteral(
                     R"({"Hardware":{"baseBoardRev":"","systemBoardRev":"","daliPhy":"",)"
                     R"("serialNumber":""},"Application":{"appVersion":"","restVersion":"",)"
                     R"("featureFile":{"description":"","name":"","packages":[],"verMajor":0,)"
                     R"("verMinor":0},"Plugins":{}}})"));
    }

    void pluginsAndMemory()
    {
        const SystemInformation info = SystemInformation::fromJson(parse(QStringLiteral(
            R"({"Application": {"Plugins": {"z": {"compatVersion": "1", "description": "d",
                "loaded": true, "vendor": "v", "version": "2"}}, "featureFile": {"verMajor": 2.7}},
                "OperatingSystem": {"memory": {"freeKb": 2048.0}}})")));
        // Plugins are looked up by the key they have in the JSON object. The iterator is
        // dereferenced without a check, so "z" has to be present in the input above.
        QCOMPARE(info.application().plugins().find(QStringLiteral("z"))->vendor(),
                 QStringLiteral("v"));
        // Truncation also applies to nested version numbers: 2.7 is stored as 2.
        QCOMPARE(info.application().featureFile().verMajor(), 2);
        // Once a memory object is given, its three missing sizes are written as 0, in contrast to
        // a missing memory object, which is not written at all.
        QCOMPARE(dumped(info.operatingSystem()->toJson()),
                 QStringLiteral(R"({"memory":{"totalKb":0,"freeKb":2048,"orbiLumeCurrentKb":0,)"
                                R"("orbiLumePeakKb":0}})"));
        // The text form spells the two process sizes orbilumeCurrentKb and orbilumePeakKb, while
        // the JSON keys use orbiLume with a capital L. Keep the two spellings apart when changing
        // either one.
        QCOMPARE(info.operatingSystem()->memory()->toString(),
                 QStringLiteral("Memory(totalKb: 0, freeKb: 2048, orbilumeCurrentKb: 0, "
                                "orbilumePeakKb: 0)"));
        // An absent Plugins object is fine, but an entry inside it may not be empty: a plugin has
        // required fields, and their absence fails the whole system information.
        QVERIFY_THROWS_EXCEPTION(
            JsonTypeError, SystemInformation::fromJson(parse(
                               QStringLiteral(R"({"Application": {"Plugins": {"z": {}}}})"))));
    }

    void locationKeepsReals()
    {
        const Location location =
            Location::fromJson(parse(QStringLiteral(R"({"latitude": 50, "longitude": 8.25})")));
        // The integer 50 is held as a real and written as 50.0. The sun times were not given, so
        // JSON drops them, while the text below prints them as null.
        QCOMPARE(dumped(location.toJson()),
                 QStringLiteral(R"({"latitude":50.0,"longitude":8.25})"));
        QCOMPARE(
            location.toString(),
            QStringLiteral("Location(latitude: 50.0, longitude: 8.25, localSunRiseToday: null, "
                           "localSunSetToday: null)"));
        // The longitude is valid, so the quoted latitude alone must cause the exception.
        QVERIFY_THROWS_EXCEPTION(
            JsonTypeError,
            Location::fromJson(parse(QStringLiteral(R"({"latitude": "50", "longitude": 8})"))));
    }

    void usersUseTheirOwnKeys()
    {
        // The key superUser has two meanings here: in the list it holds the administrator's user
        // object, and inside a user it is a boolean flag.
        const UserList list = UserList::fromJson(parse(QStringLiteral(
            R"({"users": [{"username": "bob"}], "superUser": {"username": "admin", "superUser": true}})")));
        // The administrator is written first although the input puts users first. For bob, both
        // the flag and the access list come from defaults.
        QCOMPARE(
            dumped(list.toJson()),
            QStringLiteral(R"({"superUser":{"username":"admin","superUser":true,"accessList":[]},)"
                           R"("users":[{"username":"bob","superUser":false,"accessList":[]}]})"));
        // The text output uses the field names adminUser and name, which differ from the JSON keys
        // superUser and username.
        QVERIFY(
            list.toString().startsWith(QStringLiteral("UserList(adminUser: User(name: admin, ")));
        // The field name does not work as a JSON key: with "name" in place of "username" the
        // required key is missing.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 User::fromJson(parse(QStringLiteral(R"({"name": "bob"})"))));
        QCOMPARE(AuthFailure::fromJson(parse(QStringLiteral(R"({"nextAuthInSecs": 30.0})")))
                     .nextAuthInSecs(),
                 30);
    }

    void otaUpdateState_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<FirmwareUpdateStateEnum>("state");
        // An update that has not reported anything has an empty message and counts as idle.
        QTest::newRow("empty") << QString() << FirmwareUpdateStateEnum::idle;
        // A non-empty message without a known keyword is taken as an upload in progress.
        QTest::newRow("other text")
            << QStringLiteral("Downloading") << FirmwareUpdateStateEnum::uploading;
        // Matching depends on case, so lower-case "flashing" is not recognised and falls through
        // to uploading.
        QTest::newRow("lower-case flashing")
            << QStringLiteral("flashing") << FirmwareUpdateStateEnum::uploading;
        // Keywords are found inside the message and ranked, not taken by position: here Failed
        // stands first, yet Flashing decides. With the next row the order is flashing, then
        // failed, then ok.
        QTest::newRow("flashing wins over failed")
            << QStringLiteral("Failed Flashing") << FirmwareUpdateStateEnum::flashing;
        QTest::newRow("failed wins over ok")
            << QStringLiteral("UpdateOk Failed") << FirmwareUpdateStateEnum::error;
        QTest::newRow("ok") << QStringLiteral("UpdateOk")
                            << FirmwareUpdateStateEnum::readyForReboot;
    }
    void otaUpdateState()
    {
        QFETCH(QString, message);
        QFETCH(FirmwareUpdateStateEnum, state);
        const OtaUpdate update(
            {.updateInfoUrl = QStringLiteral("u"), .lastUpdateMessage = message});
        // Despite its name, the getter returns the state derived from the message and not the
        // message text.
        QCOMPARE(update.getLastUpdateMessage(), state);
    }

    void otaUpdateBodies()
    {
        const OtaUpdate update =
            OtaUpdate::fromJson(parse(QStringLiteral(R"({"updateInfoUrl": "h/x"})")));
        // Given only the address, decoding sets both acceptLosingConfiguration and active to true.
        // Code that reads a sparse reply therefore sees an active update.
        QCOMPARE(dumped(update.toJson()),
                 QStringLiteral(
                     R"({"updateInfoUrl":"h/x","lastUpdateMessage":"",)"
                     R"("acceptLosingConfiguration":true,"active":true,"credentialsSet":false,)"
                     R"("currentSystemVersion":""})"));
        // The body for starting an update is a subset: the message, the credentials flag and the
        // version are left out.
        QCOMPARE(dumped(update.toJsonForUpdate()),
                 QStringLiteral(R"({"updateInfoUrl":"h/x","acceptLosingConfiguration":true,)"
                                R"("active":true})"));
        // The version defaults to an empty string, which is written. Only an explicit nullopt
        // removes the key, so the two cases are not interchangeable.
        const OtaUpdate withoutVersion(
            {.updateInfoUrl = QStringLiteral("u"), .currentSystemVersion = std::nullopt});
        QVERIFY(!withoutVersion.toJson().contains("currentSystemVersion"));
    }

    void maintenanceRules_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // A missing file count becomes -1 and is not computed from the empty list, which keeps
        // "not reported" distinct from a count of 0.
        QTest::newRow("file list defaults")
            << QStringLiteral(R"({"diskSpace": {"free": 1, "total": 2}})")
            << QStringLiteral("files")
            << QStringLiteral(R"({"diskSpace":{"free":1,"total":2},"fileCount":-1,"files":[]})");
        // Without the flag the database is taken as disabled, so dbDisabled is written as true.
        QTest::newRow("migration defaults to disabled")
            << QStringLiteral(R"({"lastMigration": ""})") << QStringLiteral("migration")
            << QStringLiteral(R"({"lastMigration":"","dbDisabled":true})");
        // The empty expected text marks a row that must throw. Everything but "active" inside
        // eventSupport is supplied, so that missing key is the cause.
        QTest::newRow("backup event support needs active")
            << QStringLiteral(R"({"backupCreationSuccess": true, "backups": [], "eventSupport": {},
                                  "saveLocation": "x"})")
            << QStringLiteral("backup") << QString();
    }
    void maintenanceRules()
    {
        QFETCH(QString, json);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const Json input = parse(json);
        // An empty expectation is tested before the kind and leads to SystemBackup, whatever the
        // kind says. The last branch takes every kind other than "files", so a further kind with
        // an expected output needs its own branch before it.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, SystemBackup::fromJson(input));
        } else if (kind == QLatin1StringView("files")) {
            QCOMPARE(dumped(FileList::fromJson(input).toJson()), expected);
        } else {
            QCOMPARE(dumped(IsStructureMigrationDoneResponse::fromJson(input).toJson()), expected);
        }
    }

    void secretsAreMaskedInTextOnly()
    {
        const NetworkClientOutput body(
            {.ssid = QStringLiteral("Home"), .password = QStringLiteral("hunter2hunter2")});
        // The request needs the real password, so JSON carries it in full. Unset fields are
        // omitted here but shown as null in the text form.
        QCOMPARE(dumped(body.toJson()),
                 QStringLiteral(R"({"ssid":"Home","password":"hunter2hunter2"})"));
        // Searches for only the first half of the password, so a partly masked value would be
        // caught too. The mask has eight characters for a password of fourteen and thus does not
        // give away its length.
        QVERIFY(!body.toString().contains(QStringLiteral("hunter2")));
        QCOMPARE(
            body.toString(),
            QStringLiteral("NetworkClientOutput(ssid: Home, password: ********, security: null, "
                           "ip: null, subnet: null, gateway: null)"));

        const NetworkClientData client = NetworkClientData::fromJson(parse(QStringLiteral(
            R"({"clients": [{"bssid": "b", "channel": 6.0, "signalQuality": 80, "ssid": "A",
                "types": []}], "configIsActive": true, "connected": true, "connecting": false,
                "enabled": true, "gateway": "g", "ip": "i", "ipMode": "dhcp", "isLocked": false,
                "networkCount": 1, "psk": "topsecret", "security": "wpa", "ssid": "A",
                "subnet": "s", "wpaState": "w"})")));
        QCOMPARE(client.psk(), QStringLiteral("topsecret"));
        QCOMPARE(client.networks().first().channel(), 6);
        // Writing the object back must keep the key intact; only toString replaces it.
        QCOMPARE(QString::fromStdString(client.toJson()["psk"].get<std::string>()),
                 QStringLiteral("topsecret"));
        QVERIFY(!client.toString().contains(QStringLiteral("topsecret")));
        QVERIFY(client.toString().startsWith(QStringLiteral("NetworkClientData(networks: [")));

        // The hotspot's password is never written, and never printed either.
        const NetworkHotspotOutput hotspot({.password = QStringLiteral("hotspot-secret")});
        QVERIFY(!hotspot.toString().contains(QStringLiteral("hotspot-secret")));
        QVERIFY(hotspot.toString().contains(QStringLiteral("password: ********")));
    }

    void requestBodiesWriteOnlyTheirKeys()
    {
        QCOMPARE(dumped(NetworkHotspotOutput().toJson()), QStringLiteral("{}"));
        // Whether a key is written depends on the field being set and not on its value, so channel
        // 0 is sent while the empty body above stays {}.
        QCOMPARE(dumped(NetworkHotspotOutput({.channel = 0}).toJson()),
                 QStringLiteral(R"({"channel":0})"));
        const NetworkInterfacesDataOutput output(
            {.name = QStringLiteral("eth0"),
             .mode = NetworkInterfaceMode({.role = QStringLiteral("DHCPClient")}),
             .dnsServers = QList<QString>{QStringLiteral("1.1.1.1")}});
        // The DNS servers are set on the object but deliberately absent from the expected body,
        // while the text output below does list them.
        QCOMPARE(dumped(output.toJson()),
                 QStringLiteral(R"({"name":"eth0","mode":{"role":"DHCPClient"}})"));
        QVERIFY(output.toString().endsWith(QStringLiteral("dnsServers: [1.1.1.1])")));
        QCOMPARE(
            dumped(
                EthernetSettings::fromJson(parse(QStringLiteral(R"({"mode": "dhcp"})"))).toJson()),
            QStringLiteral(R"({"mode":"dhcp"})"));
    }

    void zeroConfAdvertisement_data()
    {
        QTest::addColumn<QString>("services");
        QTest::addColumn<QString>("hostname");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<ConfigStep>("step");
        // Without services, the object's own records are used. Of the two hostname records the
        // later one, "second", wins.
        QTest::newRow("own records, later hostname wins")
            << QString() << QStringLiteral("second") << Mode::master << ConfigStep::configFinished;
        // The service's address equals the one asked for, so its records replace the outer ones
        // completely. It has no CONFIG_STEP, and the step becomes unknown instead of falling back
        // to the outer config_finished.
        QTest::newRow("matching service's records")
            << QStringLiteral(R"({"address": "10.0.0.2", "hostname": "h", "interface": "eth0",
                                  "name": "n", "port": 80, "serviceType": "_http._tcp",
                                  "txtRecords": [{"key": "hostname", "value": "svc"},
                                                 {"key": "gw_mode", "value": "master"}]})")
            << QStringLiteral("svc") << Mode::unknown << ConfigStep::unknown;
        QTest::newRow("service at another address is ignored")
            << QStringLiteral(R"({"address": "10.0.0.9", "hostname": "h", "interface": "eth0",
                                  "name": "n", "port": 80, "serviceType": "_http._tcp",
                                  "txtRecords": [{"key": "hostname", "value": "svc"}]})")
            << QStringLiteral("second") << Mode::master << ConfigStep::configFinished;
    }
    void zeroConfAdvertisement()
    {
        QFETCH(QString, services);
        QFETCH(QString, hostname);
        QFETCH(Mode, mode);
        QFETCH(ConfigStep, step);
        // The row's service text is inserted at %1, and an empty text leaves a valid empty array.
        // The second CONFIG_STEP holds an unknown value and must not undo the config_finished
        // before it, whereas the second hostname does replace the first.
        const ZeroConf zeroConf = ZeroConf::fromJson(
            parse(QStringLiteral(
                      R"({"avahiBrowserActive": true, "avahiServicesCount": 5, "txtRecordsCount": 0,
                "avahiServices": [%1], "txtRecords": [{"key": "hostname", "value": "first"},
                {"key": "id", "value": "abc"}, {"key": "CONFIG_STEP", "value": "config_finished"},
                {"key": "xmodex", "value": "Master"}, {"key": "CONFIG_STEP", "value": "other"},
                {"key": "hostname", "value": "second"}]})")
                      .arg(services)));
        // The address serves twice: it selects the matching service and is returned as the
        // advertisement's ip.
        const auto advertisement = zeroConf.advertisement(QStringLiteral("10.0.0.2"));
        QCOMPARE(advertisement.hostname(), hostname);
        QVERIFY(advertisement.mode() == mode);
        QVERIFY(advertisement.configStep() == step);
        QCOMPARE(advertisement.ip(), QStringLiteral("10.0.0.2"));
        // The count stays 5 as received, although the list holds at most one service.
        QCOMPARE(zeroConf.toJson()["avahiServicesCount"].get<int>(), 5);
    }
};

QTEST_GUILESS_MAIN(TestSystemDtos)
#include "tst_system_dtos.moc"
