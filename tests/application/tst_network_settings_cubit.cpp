// The network settings state holder over a scripted adapter: what loading
// makes of the gateway's settings, what a save sends and in which order,
// the checks the page relies on, and the hotspot list refresh.

#include "application/network/network_settings_cubit.h"
#include "core/event_bus.h"
#include "domain/domain_error.h"
#include "support/domain/scripted_network_settings_adapter.h"
#include "support/failure_name.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;

namespace {

// Runs NetworkSettingsCubit over an adapter that records its calls and can fail or hold one chosen
// by name. clientOf() and wifiDr() build the gateway's settings, and Fixture loads them and
// empties the call log, so a test sees only the calls its own steps cause. Edits collect in the
// desired settings, and saveChanges() turns them into adapter calls whose order is checked.
// Further tests cover the page's checks, the timed hotspot refresh and a holder destroyed while a
// call is pending.
NetworkClient clientOf(bool connected)
{
    return NetworkClient{
        .connected = connected,
        .ssid = connected ? u"Office"_s : QString(),
        .gateway = {},
        .netmask = {},
        .useDhcp = true,
        .address = NetworkAddress{.address = u"192.168.5.20"_s,
                                  .netmask = u"255.255.255.0"_s,
                                  .gateway = u"192.168.5.1"_s},
    };
}

// The two Wi-Fi roles exclude each other: the gateway's own hotspot is enabled exactly when it is
// not a client. Tests that edit the channel use 3 or 11, so the value differs from the 6 set here.
NetworkSettings wifiDr(bool clientConnected)
{
    return NetworkSettings{
        .hasActiveWifi = true,
        .hotspotSettings =
            NetworkHotspotSettings{
                .enabled = !clientConnected,
                .availableHotspots = {{u"Office"_s, 70}, {u"Lab"_s, 30}},
                .wifiChannel = 6,
                .client = clientOf(clientConnected),
            },
        .ethernetSettings =
            NetworkEthernetSettings{{NetworkInterfaceSettings{.name = u"eth0"_s, .useDhcp = true}}},
    };
}

// Members are initialised as declared, so the holder comes last: its initialiser uses the adapter,
// the bus and the clock.
struct Fixture
{
    explicit Fixture(NetworkSettings settings)
    {
        // The settings must be in place before loadSettings() asks for them in the next step.
        adapter->settings = std::move(settings);
        test::runTask(holder->loadSettings());
        // Forgets the calls made by loading, so the expected lists need not include them.
        adapter->calls.clear();
    }

    // Reads through the holder, so it must not be called after a test has reset it.
    const DesiredNetworkSettings &desired() const { return holder->state().desiredNetworkSettings; }

    test::FakeClock clock;
    core::EventBus bus;
    std::shared_ptr<test::ScriptedNetworkSettingsAdapter> adapter =
        std::make_shared<test::ScriptedNetworkSettingsAdapter>();
    std::unique_ptr<NetworkSettingsCubit> holder =
        std::make_unique<NetworkSettingsCubit>(adapter, bus, clock);
};

} // namespace

class TestNetworkSettingsCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheRole_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<WifiHotspotMode>("mode");
        QTest::addColumn<std::optional<QString>>("ssid");
        QTest::newRow("joined to a network: client of it")
            << true << WifiHotspotMode::client << std::optional(u"Office"_s);
        // The gateway reports an empty network name here; the desired settings must hold no value
        // at all, not an empty string.
        QTest::newRow("own hotspot: no network")
            << false << WifiHotspotMode::hotspot << std::optional<QString>();
    }
    void loadsTheRole()
    {
        QFETCH(bool, connected);
        Fixture f(wifiDr(connected));
        QTEST(f.desired().hotspotMode, "mode");
        QTEST(f.desired().wifiClientSsid, "ssid");
        // Loading is not an edit, so there is nothing to save yet.
        QVERIFY(!f.desired().enableSaveButton);
    }

    void savesInOrder_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QStringList>("calls");
        // Switching Wi-Fi off comes first, and the network is left only afterwards.
        QTest::newRow("Wi-Fi off as a client: off, leave, reload")
            << true << 0
            << QStringList{u"setActivateWifi false"_s, u"disconnectFromWifiNetwork"_s,
                           u"reloadHotspot"_s};
        // The edit from channel 6 to 11 has no effect while the gateway is a client, so the save
        // sends nothing.
        QTest::newRow("a channel in client mode is not sent") << true << 1 << QStringList{};
        // The recorded call ends in "dhcp" because the edit does not touch the address mode.
        QTest::newRow("hotspot to client: join, reload")
            << false << 2 << QStringList{u"connectToWifiNetwork Lab dhcp"_s, u"reloadHotspot"_s};
        QTest::newRow("changed Ethernet port: updated, no reload")
            << false << 3 << QStringList{u"updateNetworkInterfaceSettings eth0"_s};
    }
    void savesInOrder()
    {
        QFETCH(bool, connected);
        QFETCH(int, edit);
        Fixture f(wifiDr(connected));
        // The number from the data row picks the edit; the numbers there and the cases here must
        // be kept in step.
        switch (edit) {
        case 0: f.holder->setWifiEnabled(false); break;
        case 1: f.holder->setWifiChannel(11); break;
        case 2:
            // The mode changes before the network is named, the order in which the edits are made
            // when leaving hotspot mode.
            f.holder->setWifiHotspotMode(WifiHotspotMode::client);
            f.holder->setWifiClient(u"Lab"_s, u"Secret-1"_s);
            break;
        case 3:
            f.holder->setNetworkInterfaceSettings(NetworkInterfaceSettings{
                .name = u"eth0"_s,
                .address = NetworkAddress{.address = u"10.0.0.9"_s, .netmask = u"255.0.0.0"_s}});
            break;
        }
        test::runTask(f.holder->saveChanges());
        QTEST(f.adapter->calls, "calls");
        QVERIFY(!f.desired().isSaving);
        QVERIFY(!f.desired().enableSaveButton);
        // Holds for each row, even for the one that sends no call.
        QVERIFY(f.desired().reconnectRequired);
        // The edits are not copied into the gateway's settings: these still equal what the adapter
        // was given at the start.
        QCOMPARE(f.holder->state().orbilumeNetworkSettings, std::optional(wifiDr(connected)));
    }

    // The save waits for the interface updates, so their failure is reported.
    void failedSaveDropsTheEdits_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("Wi-Fi activation") << u"setActivateWifi"_s;
        QTest::newRow("interface update") << u"updateNetworkInterfaceSettings"_s;
    }
    void failedSaveDropsTheEdits()
    {
        QFETCH(QString, failing);
        Fixture f(wifiDr(false));
        f.adapter->failing = failing;
        // Both edits are made in each row, so the save has a Wi-Fi call and an interface call to
        // send and either can be the one that fails.
        f.holder->setWifiEnabled(false);
        f.holder->setNetworkInterfaceSettings(NetworkInterfaceSettings{
            .name = u"eth0"_s,
            .address = NetworkAddress{.address = u"10.0.0.9"_s, .netmask = u"255.0.0.0"_s}});
        // Returns normally although a call fails: the failure is published as a state and not
        // thrown to the caller.
        test::runTask(f.holder->saveChanges());
        // Compares the whole state, so no edit may be left beside the error.
        QCOMPARE(f.holder->state(), NetworkSettingsState::error(DomainError::wrongConfiguration));
        // A failed save must stop before the reload, which would otherwise follow the Wi-Fi
        // changes.
        QVERIFY(!f.adapter->calls.contains(u"reloadHotspot"_s));
    }

    void pageChecks()
    {
        Fixture f(wifiDr(true));
        f.holder->setWifiHotspotMode(WifiHotspotMode::hotspot);
        QVERIFY(f.desired().enableSaveButton);
        // Only the client's address mode changes: the network's password is needed.
        f.holder->setWifiAddressMode(AddressMode::manually);
        QVERIFY(f.holder->state().requiresWifiClientPassword());
        // Naming the network together with its password meets the requirement.
        f.holder->setWifiClient(u"Office"_s, u"Secret-1"_s);
        QVERIFY(!f.holder->state().requiresWifiClientPassword());
        f.holder->setWifiHotspotMode(WifiHotspotMode::client);
        f.holder->setWifiAddressMode(AddressMode::manually);
        // The address itself is filled in; the empty netmask alone makes the manual settings
        // incomplete.
        f.holder->setWifiClientAddress(NetworkAddress{.address = u"192.168.5.20"_s, .netmask = {}});
        QVERIFY(f.holder->state().requiresValidClientAddress());

        Fixture own(wifiDr(false));
        own.holder->setWifiChannel(3);
        own.holder->setWifiHotspotMode(WifiHotspotMode::hotspot);
        // The gateway already runs its hotspot: nothing to save.
        QVERIFY(!own.desired().enableSaveButton);
    }

    void interfaceEditsOfferSave_data()
    {
        QTest::addColumn<bool>("useDhcp");
        QTest::addColumn<QString>("netmask");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("DHCP") << true << QString() << true;
        QTest::newRow("static without netmask") << false << QString() << false;
        QTest::newRow("static with address and netmask") << false << u"255.0.0.0"_s << true;
    }
    void interfaceEditsOfferSave()
    {
        QFETCH(bool, useDhcp);
        QFETCH(QString, netmask);
        Fixture f(wifiDr(false));
        // Puts another edit in place first. The row that expects false thus shows that an
        // incomplete port blocks saving even when something else has changed.
        f.holder->setWifiEnabled(false);
        f.holder->setNetworkInterfaceSettings(NetworkInterfaceSettings{
            .name = u"eth0"_s,
            .useDhcp = useDhcp,
            .address = NetworkAddress{.address = u"10.0.0.9"_s, .netmask = netmask}});
        QTEST(f.desired().enableSaveButton, "enabled");
    }

    void discardKeepsALoadError()
    {
        Fixture f(wifiDr(false));
        // Set after the fixture's own load has succeeded, so only the second load fails.
        f.adapter->failing = u"getNetworkSettings"_s;
        test::runTask(f.holder->loadSettings());
        // Discarding drops edits, but a load error is no edit and has to stay visible.
        f.holder->discardChanges();
        QCOMPARE(f.desired().error, std::optional(DomainError::wrongConfiguration));
    }

    void refreshReplacesOnlyTheList()
    {
        Fixture f(wifiDr(false));
        // An unsaved edit, made before the refresh, which must still be there afterwards.
        f.holder->setWifiHotspotMode(WifiHotspotMode::client);
        // Changes only the adapter's copy, so the holder can learn of the new list through a
        // refresh alone.
        f.adapter->settings.hotspotSettings->availableHotspots = {{u"Cellar"_s, 90}};
        f.holder->startRefreshingAvailableHotspots();
        f.clock.advance(NetworkSettingsCubit::kRefreshInterval);
        test::flushEvents();
        // One interval gives one call, and it asks for the hotspot list, not for the settings as a
        // whole.
        QCOMPARE(f.adapter->calls, QStringList{u"updateAvailableHotspots"_s});
        QCOMPARE(f.holder->state().orbilumeNetworkSettings->hotspotSettings->availableHotspots,
                 (QList<NetworkHotspot>{{u"Cellar"_s, 90}}));
        QCOMPARE(f.desired().hotspotMode, WifiHotspotMode::client);
        f.holder->stopRefreshingAvailableHotspots();
        f.clock.advance(NetworkSettingsCubit::kRefreshInterval);
        test::flushEvents();
        // Still the one call from before: a second interval after stopping adds none.
        QCOMPARE(f.adapter->calls.size(), 1);
    }

    void noRefreshWithoutSettings()
    {
        test::FakeClock clock;
        core::EventBus bus;
        auto adapter = std::make_shared<test::ScriptedNetworkSettingsAdapter>();
        // Built without Fixture, whose constructor would load the settings that must be absent
        // here.
        NetworkSettingsCubit holder(adapter, bus, clock);
        // With no settings loaded there is no list to replace, so the timer may pass without a
        // call to the adapter.
        holder.startRefreshingAvailableHotspots();
        clock.advance(NetworkSettingsCubit::kRefreshInterval);
        test::flushEvents();
        QCOMPARE(adapter->calls, QStringList());
    }

    // Released while the read or a write of the save is pending, then
    // answered: nothing is touched.
    void releasedWhilePending_data()
    {
        QTest::addColumn<QString>("holding");
        QTest::newRow("loading") << u"getNetworkSettings"_s;
        QTest::newRow("saving") << u"setWifiChannel"_s;
    }
    void releasedWhilePending()
    {
        QFETCH(QString, holding);
        Fixture f(wifiDr(false));
        f.adapter->holding = holding;
        // Gives the save a channel to send, since the gateway runs its own hotspot here; without
        // this edit the held setWifiChannel would not be reached. The loading row does not need
        // it.
        f.holder->setWifiChannel(3);
        auto pending =
            holding == u"getNetworkSettings"_s ? f.holder->loadSettings() : f.holder->saveChanges();
        f.holder.reset();
        // Answers the held call only after the holder is gone, which resumes the waiting operation
        // at its most delicate point.
        f.adapter->held.complete(true);
        // The operation has to end with this error, not with a normal return, so the caller can
        // tell that its holder was released.
        QCOMPARE(test::failureOf(std::move(pending)), u"ObjectReleasedError"_s);
    }
};

QTEST_GUILESS_MAIN(TestNetworkSettingsCubit)
#include "tst_network_settings_cubit.moc"
