// The network settings adapter against the stand-in gateway: what each
// gateway variant reads, what each write sends (the stand-in's request log
// is the oracle), and the prefix conversions.

#include "domain/orbilume_system/connection_constants.h"
#include "infrastructure/orbilume_connection/rest_network_settings_adapter.h"
#include "infrastructure/rest_api/dto/wifi_dto.h"
#include "infrastructure/rest_api/dto/wired_network_dto.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::domain;
using infrastructure::RestNetworkSettingsAdapter;
namespace dto = infrastructure::dto;
using Json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

// Drives the adapter through real request round trips: a test builds a fixture with a chosen
// feature set, runs one or more adapter calls to completion, then compares the returned settings,
// the failure name or the logged requests with expected text. The feature set on the fake
// connection steers which endpoints the adapter uses, while the gateway variant decides what the
// other end serves, so premium tests that reach the gateway set both. Data-driven tests build a
// fresh fixture for each row, so no log or gateway state carries over between rows. The prefix
// conversion is static and needs no fixture.
Q_DECLARE_METATYPE(OrbilumeFeatures)

namespace {

// Member order matters here: the adapter is built from the connection and from the fixture's two
// APIs, so it has to be declared after both. Destruction runs in reverse, which takes the adapter
// down before the things it was given.
struct Setup
{
    // The features and the variant are independent arguments. Rows for a LAN-only gateway keep the
    // default variant and differ only in features, whereas a premium read needs the premium
    // variant as well.
    explicit Setup(OrbilumeFeatures features, bool ownAccessPoint = false,
                   tools::GatewayVariant variant = tools::GatewayVariant::wifi)
        : f(variant)
    {
        // The gateway object may name the factory address; the requests go
        // to the stand-in's loopback address all the same.
        const OrbilumeAddress address =
            ownAccessPoint ? OrbilumeAddress(ConnectionConstants::kDefaultIP(), u"8443"_s)
                           : f.address;
        // This runs after the adapter member has already been constructed. The adapter holds the
        // shared connection, so it can learn the address and features only by looking them up
        // there later, not in its constructor.
        connection->orbilume =
            Orbilume(address, Username(u"administrator"_s), Password(test::kStandInPassword, false),
                     FirmwareVersion::invalid(), std::nullopt, std::move(features));
    }

    /// The bodies of the requests, in order, as sent.
    QStringList bodies() const
    {
        // A request without a body still takes a place in the list, so the positions match the
        // order of the requests.
        QStringList result;
        for (const auto &request : f.standIn->requestLog()) {
            result << QString::fromUtf8(request.body);
        }
        return result;
    }

    test::GatewayFixture f;
    std::shared_ptr<test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<test::FakeOrbilumeConnectionAdapter>();
    RestNetworkSettingsAdapter adapter{connection, f.systemApi, f.networkApi};
};

const OrbilumeFeatures kWifi{OrbilumeFeature::wifi};
// Carries both Wi-Fi and Ethernet, so one setup can exercise the hotspot, client and Ethernet
// writes alike.
const OrbilumeFeatures kWifiDr{OrbilumeFeature::wifi, OrbilumeFeature::ethernet};
const OrbilumeFeatures kLanDr{OrbilumeFeature::ethernet};
const OrbilumeFeatures kPremium{OrbilumeFeature::premium, OrbilumeFeature::ethernet};

// Builds one interface as the premium endpoint lists it. An empty entryAddress yields no address
// entries at all, and a missing configAddress leaves the mode without a config, so the two
// possible address sources can be switched on separately.
dto::NetworkInterface premiumInterface(const QString &name, const QString &entryAddress,
                                       const QString &role, std::optional<QString> configAddress)
{
    dto::NetworkInterfaceMode::Init mode;
    mode.role = role;
    if (configAddress) {
        mode.config = dto::NetworkInterfaceModeConfig({.address = configAddress});
    }
    // An entry always gets a /24 netmask. A test whose configured address has another prefix can
    // therefore tell which of the two sources the adapter used.
    QList<dto::NetworkInterfaceAddressEntry> entries;
    if (!entryAddress.isEmpty()) {
        entries << dto::NetworkInterfaceAddressEntry(
            {.address = entryAddress, .broadcast = u""_s, .netmask = u"255.255.255.0"_s});
    }
    return dto::NetworkInterface({.addressEntries = entries,
                                  .hwAddress = u"02:00:00:00:00:09"_s,
                                  .mode = dto::NetworkInterfaceMode(std::move(mode)),
                                  .name = name});
}

} // namespace

/// One write of the adapter, run against a fresh setup.
using Write = std::function<void(Setup &)>;
// QTest columns and QFETCH need their type known to the meta-type system. The macro has to stand
// at global scope, ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(Write)

class TestRestNetworkSettingsAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a slot with the one of the same name plus _data and runs it once per row.
    void readsTheVariantsEndpoints_data()
    {
        QTest::addColumn<OrbilumeFeatures>("features");
        QTest::addColumn<bool>("ethernet");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("settings");
        // Expected text of the Wi-Fi half, shared by two rows. It is compared through toString(),
        // so adding or renaming a field there changes these strings too.
        const QString hotspot =
            u"NetworkHotspotSettings(enabled: true, availableHotspots: [NetworkHotspot(name: "
            "Office, signalQuality: 70)], wifiChannel: 6, client: NetworkClient(connected: false, "
            "ssid: , gateway: , netmask: , useDhcp: true, address: NetworkAddress(address: , "
            "netmask: , gateway: , broadcast: null, dnsServer: null)))"_s;
        // On this endpoint interfaceMode and enableDhcpServer stay null. The premium read in the
        // next test fills both in.
        const QString eth0 =
            u"NetworkEthernetSettings(interfaces: [NetworkInterfaceSettings(name: eth0, useDhcp: "
            "true, interfaceMode: null, address: NetworkAddress(address: 10.0.0.20, netmask: "
            "255.255.255.0, gateway: 10.0.0.1, broadcast: 10.0.0.255, dnsServer: 10.0.0.1), "
            "enableDhcpServer: null)])"_s;
        QTest::newRow("Wi-Fi edition: hotspot first, then the client")
            << kWifi << false
            << QStringList{u"GET rest/system/network/hotspot"_s,
                           u"GET rest/system/network/client"_s}
            << u"NetworkSettings(hasActiveWifi: true, hotspotSettings: %1, ethernetSettings: null)"_s
                   .arg(hotspot);
        // The two-argument arg() fills both places in one pass, so text inserted for %1 is not
        // searched for further markers.
        QTest::newRow("Wi-Fi DR: Wi-Fi and the one Ethernet port")
            << kWifiDr << true
            << QStringList{u"GET rest/system/network/hotspot"_s,
                           u"GET rest/system/network/client"_s,
                           u"GET rest/system/network/ethernet"_s}
            << u"NetworkSettings(hasActiveWifi: true, hotspotSettings: %1, ethernetSettings: %2)"_s
                   .arg(hotspot, eth0);
        // Without Wi-Fi, hasActiveWifi is null rather than false: "not applicable" is kept apart
        // from "switched off".
        QTest::newRow("LAN DR: the Ethernet port only")
            << kLanDr << true << QStringList{u"GET rest/system/network/ethernet"_s}
            << u"NetworkSettings(hasActiveWifi: null, hotspotSettings: null, ethernetSettings: %1)"_s
                   .arg(eth0);
    }
    void readsTheVariantsEndpoints()
    {
        QFETCH(OrbilumeFeatures, features);
        QFETCH(bool, ethernet);
        Setup s(features);
        // Takes the endpoint away for the edition without Ethernet, so a read that still asked for
        // it would not find the resource.
        if (!ethernet) {
            s.f.standIn->removeResource(u"rest/system/network/ethernet"_s);
        }
        const NetworkSettings settings = s.f.run(s.adapter.getNetworkSettings());
        QTEST(s.f.requests(), "requests");
        QTEST(settings.toString(), "settings");
    }

    // A premium gateway reads its interfaces; loopback and tunnels are left out.
    void premiumInterfaces()
    {
        Setup s(kPremium, false, tools::GatewayVariant::premium);
        s.f.standIn->setResource(
            u"rest/system/network/interfaces"_s,
            dto::NetworkInterfacesData(
                {.interfaces = {premiumInterface(u"lo"_s, u"127.0.0.1"_s, u"StaticIP"_s, {}),
                                premiumInterface(u"eth0"_s, u"10.0.0.5"_s, u"StaticIP"_s,
                                                 u"10.0.0.5/16"_s),
                                premiumInterface(u"tunl0"_s, {}, u"NoConfig"_s, {}),
                                premiumInterface(u"eth1"_s, {}, u"Bridge"_s, u"10.1.0.1"_s),
                                premiumInterface(u"ip6tnl0"_s, {}, u"NoConfig"_s, {})},
                 .defaultGateway = u"10.0.0.1"_s,
                 .dnsServers = {}})
                .toJson());
        const NetworkSettings settings = s.f.run(s.adapter.getNetworkSettings());
        QCOMPARE(s.f.requests(), QStringList{u"GET rest/system/network/interfaces"_s});
        const auto &interfaces = settings.ethernetSettings->interfaces;
        QCOMPARE(interfaces.size(), 2);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(interfaces[0],
                 (NetworkInterfaceSettings{.name = u"eth0"_s,
                                           .useDhcp = false,
                                           .interfaceMode = u"StaticIP"_s,
                                           .address = NetworkAddress{.address = u"10.0.0.5"_s,
                                                                     .netmask = u"255.255.0.0"_s,
                                                                     .gateway = u"10.0.0.1"_s,
                                                                     .dnsServer = u"10.0.0.1"_s},
                                           .enableDhcpServer = false}));
        // No usable entry and no "/": the configured address, netmask 0.0.0.0.
        QCOMPARE(interfaces[1].interfaceMode, u"NoConfig"_s);
        // The role "Bridge" was read as NoConfig just above. Such an interface also gets no
        // gateway or DNS server, although the response names a default gateway.
        QCOMPARE(interfaces[1].address,
                 (NetworkAddress{.address = u"10.1.0.1"_s, .netmask = u"0.0.0.0"_s}));
    }

    void writes_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("bodies");
        // The lambda is wrapped in Write because operator<< takes its type from the argument, and
        // a bare closure type would not match the column. Switching off is sent as an active
        // shut-off delay of 10 minutes; switching on sends the same minutes with the delay
        // inactive.
        QTest::newRow("Wi-Fi off")
            << Write([](Setup &s) { s.f.run(s.adapter.setActivateWifi(false)); })
            << QStringList{u"PUT rest/system/network/hotspot"_s}
            << QStringList{uR"({"shutOffDelayActive":true,"shutOffDelayMinutes":10})"_s};
        QTest::newRow("Wi-Fi on")
            << Write([](Setup &s) { s.f.run(s.adapter.setActivateWifi(true)); })
            << QStringList{u"PUT rest/system/network/hotspot"_s}
            << QStringList{uR"({"shutOffDelayActive":false,"shutOffDelayMinutes":10})"_s};
        QTest::newRow("channel") << Write([](Setup &s) { s.f.run(s.adapter.setWifiChannel(11)); })
                                 << QStringList{u"PUT rest/system/network/hotspot"_s}
                                 << QStringList{uR"({"channel":11})"_s};
        // The network data has to be stored by the PUT before the POST with ?connect acts on it.
        // The second body is empty because the POST carries no data.
        QTest::newRow("join with a manual address")
            << Write([](Setup &s) {
                   s.f.run(s.adapter.connectToWifiNetwork(u"Office"_s, u"Secret-1"_s,
                                                          u"192.168.1.10"_s, u"255.255.255.0"_s,
                                                          u"192.168.1.1"_s));
               })
            << QStringList{u"PUT rest/system/network/client"_s,
                           u"POST rest/system/network/client?connect"_s}
            << QStringList{
                   uR"({"ssid":"Office","password":"Secret-1","ip":"192.168.1.10","subnet":"255.255.255.0","gateway":"192.168.1.1"})"_s,
                   QString()};
        // The single DNS server string is sent as a one-element array, and useDhcp false becomes
        // the mode "static".
        QTest::newRow("static Ethernet port, DNS server")
            << Write([](Setup &s) {
                   s.f.run(s.adapter.updateNetworkInterfaceSettings(NetworkInterfaceSettings{
                       .name = u"eth0"_s,
                       .useDhcp = false,
                       .address = NetworkAddress{.address = u"10.0.0.9"_s,
                                                 .netmask = u"255.255.255.0"_s,
                                                 .gateway = u"10.0.0.1"_s,
                                                 .dnsServer = u"10.0.0.1"_s}}));
               })
            << QStringList{u"PUT rest/system/network/ethernet"_s}
            << QStringList{
                   uR"({"mode":"static","address":"10.0.0.9","netmask":"255.255.255.0","gateway":"10.0.0.1","dnsServers":["10.0.0.1"]})"_s};
    }
    void writes()
    {
        // The write lambda waits for its own task, so the log is complete when it returns. An
        // exact match on the requests also shows that these writes do no read beforehand.
        QFETCH(Write, write);
        Setup s(kWifiDr);
        write(s);
        QTEST(s.f.requests(), "requests");
        QStringList bodies = s.bodies();
        // An empty JSON object counts as no body. The replacement works on any "{}" inside a
        // string, so an expected body containing a nested empty object would no longer match.
        bodies.replaceInStrings(u"{}"_s, QString());
        QTEST(bodies, "bodies");
    }

    // A joined network comes first, even with the weakest signal.
    void joinedNetworkFirst()
    {
        Setup s(kWifi);
        Json client = *s.f.standIn->resource(u"rest/system/network/client"_s);
        // Appended last and with signal 20 against the 70 of the existing network, so neither list
        // order nor signal strength could put it first. Json::array() is spelled out to get an
        // empty array, and the list of name and value pairs becomes an object.
        client["clients"].push_back({{"bssid", "02:00:00:00:00:07"},
                                     {"channel", 1},
                                     {"signalQuality", 20},
                                     {"ssid", "Workshop"},
                                     {"types", Json::array()}});
        s.f.standIn->setResource(u"rest/system/network/client"_s, client);
        // Joining must come before the read, since it is what marks the network as connected.
        // Afterwards the gateway's own hotspot is expected to read as not enabled.
        s.f.run(s.adapter.connectToWifiNetwork(u"Workshop"_s, u"Secret-1"_s, {}, {}, {}));
        const NetworkSettings settings = s.f.run(s.adapter.getNetworkSettings());
        const auto &hotspot = *settings.hotspotSettings;
        QCOMPARE(hotspot.availableHotspots.first().name, u"Workshop"_s);
        QVERIFY(hotspot.client.connected);
        QVERIFY(!hotspot.enabled);
    }

    void staticPremiumInterface_data()
    {
        QTest::addColumn<QString>("netmask");
        QTest::addColumn<QString>("config");
        QTest::newRow("/24, defaults for gateway and DNS")
            << u"255.255.255.0"_s
            << uR"({"address":"192.168.1.10/24","dns":"1.1.1.1","gateway":"0.0.0.0"})"_s;
        QTest::newRow("at least /10")
            << u"255.0.0.0"_s
            << uR"({"address":"192.168.1.10/10","dns":"1.1.1.1","gateway":"0.0.0.0"})"_s;
    }
    void staticPremiumInterface()
    {
        QFETCH(QString, netmask);
        QFETCH(QString, config);
        Setup s(kPremium, false, tools::GatewayVariant::premium);
        // The gateway is left unset and the DNS server is an empty string. Both count as missing
        // and are filled with the defaults seen in the expected config.
        s.f.run(s.adapter.updateNetworkInterfaceSettings(NetworkInterfaceSettings{
            .name = u"eth0"_s,
            .useDhcp = false,
            .address = NetworkAddress{
                .address = u"192.168.1.10"_s, .netmask = netmask, .dnsServer = u""_s}}));
        // The PUT names the interface and its new mode; the separate POST with ?apply follows it.
        // Only the body of the PUT is compared below.
        QCOMPARE(s.f.requests(), (QStringList{u"PUT rest/system/network/interfaces"_s,
                                              u"POST rest/system/network/interfaces?apply"_s}));
        QCOMPARE(s.bodies().first(),
                 uR"({"name":"eth0","mode":{"role":"StaticIP","config":%1}})"_s.arg(config));
    }

    void hostname_data()
    {
        QTest::addColumn<OrbilumeFeatures>("features");
        QTest::addColumn<bool>("ownAccessPoint");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("disconnects");
        // The feature check comes before any traffic, so this row works even though the fixture
        // keeps the default, non-premium variant.
        QTest::newRow("premium refuses without a request")
            << kPremium << false << toString(DomainError::unsupported) << QStringList() << 0;
        QTest::newRow("over the building network")
            << kWifiDr << false << u"none"_s << QStringList{u"PUT rest/system/hostname"_s} << 0;
        // Only here does the connection's address equal the default one, which is how the adapter
        // recognises that it is talking through the gateway's own hotspot. The rename then also
        // touches the hotspot and ends in one disconnect.
        QTest::newRow("through the own hotspot: renamed and reloaded")
            << kWifi << true << u"none"_s
            << QStringList{u"PUT rest/system/hostname"_s, u"PUT rest/system/network/hotspot"_s,
                           u"POST rest/system/network/hotspot?reload"_s}
            << 1;
    }
    void hostname()
    {
        QFETCH(OrbilumeFeatures, features);
        QFETCH(bool, ownAccessPoint);
        Setup s(features, ownAccessPoint);
        QTEST(test::failureOf(s.adapter.setHostname(Hostname(u"lobby-1"_s))), "failure");
        // The reload is not awaited; its request still goes out.
        QFETCH(QStringList, requests);
        // Waits for at least the expected number, and the exact comparison after it catches a
        // wrong or surplus request already logged. For the premium row the expected number is 0,
        // so the wait ends at once.
        QVERIFY(test::runUntil([&] { return s.f.requests().size() >= requests.size(); }));
        QCOMPARE(s.f.requests(), requests);
        QTEST(s.connection->disconnects, "disconnects");
    }

    void failedHostnameIsATechnicalError()
    {
        // Uses features for which renaming is supported, so the failure can come only from the 500
        // reply and not from the refusal tested above.
        Setup s(kWifiDr);
        s.f.standIn->setStatusOverride(u"rest/system/hostname"_s, 500);
        QCOMPARE(test::failureOf(s.adapter.setHostname(Hostname(u"lobby-1"_s))),
                 toString(DomainError::technicalError));
    }

    // The prefix is given as text without the slash. Its value is the number of leading one bits:
    // 24 gives three full bytes, hence 255.255.255.0. Text that is not a number behaves like 0,
    // and 40 is capped to 32.
    void cidr_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("netmask");
        QTest::newRow("24") << u"24"_s << u"255.255.255.0"_s;
        QTest::newRow("0") << u"0"_s << u"0.0.0.0"_s;
        QTest::newRow("32") << u"32"_s << u"255.255.255.255"_s;
        QTest::newRow("no number") << u"x"_s << u"0.0.0.0"_s;
        QTest::newRow("above 32 counts as 32") << u"40"_s << u"255.255.255.255"_s;
    }
    void cidr()
    {
        QFETCH(QString, prefix);
        QTEST(RestNetworkSettingsAdapter::cidrSuffixToNetmask(prefix), "netmask");
    }

    // Released while a read is pending, then answered: nothing is touched.
    void releasedWhileReading()
    {
        Setup s(kWifiDr);
        // A second adapter is needed because the one inside the setup is a plain member and cannot
        // be destroyed early. It shares the connection and APIs, which outlive it.
        auto adapter = std::make_unique<RestNetworkSettingsAdapter>(s.connection, s.f.systemApi,
                                                                    s.f.networkApi);
        auto reading = adapter->getNetworkSettings();
        // The order is the point: the read is created first, the adapter is destroyed next, and
        // only then is the task awaited. The caller gets a named error instead of settings.
        adapter.reset();
        QCOMPARE(test::failureOf(std::move(reading)), u"ObjectReleasedError"_s);
    }
};

// Provides a main() with a QCoreApplication, so the tests have an event loop but need no display.
// The .moc include has to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRestNetworkSettingsAdapter)
#include "tst_rest_network_settings_adapter.moc"
