// The network settings page on its real widgets over the real state holder
// and a scripted adapter: the save rules, the saving and restart notices,
// a refused configuration, and the address elements.

#include "application/network/network_settings_cubit.h"
#include "presentation/administration/ipv4_address_widget.h"
#include "presentation/administration/network_list_item.h"
#include "presentation/administration/network_settings_page.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/admin_page_surroundings.h"
#include "support/domain/scripted_network_settings_adapter.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using application::AddressMode;
using application::WifiHotspotMode;
using domain::DomainError;
using domain::NetworkAddress;
using presentation::test::OverlayTestWindow;

namespace {

// One flag sets both roles. With true the hotspot is off and the client is joined to "Office";
// with false the hotspot is on and the client has no network name. Tests rely on the fixed parts
// as well: two available networks, channel 6 and one interface named eth0.
domain::NetworkSettings wifiDr(bool clientConnected)
{
    return domain::NetworkSettings{
        .hasActiveWifi = true,
        .hotspotSettings =
            domain::NetworkHotspotSettings{
                .enabled = !clientConnected,
                .availableHotspots = {{u"Office"_s, 80}, {u"Lab"_s, 30}},
                .wifiChannel = 6,
                .client = domain::NetworkClient{.connected = clientConnected,
                                                .ssid = clientConnected ? u"Office"_s : QString(),
                                                .gateway = {},
                                                .netmask = {},
                                                .useDhcp = true,
                                                .address = {}},
            },
        .ethernetSettings = domain::NetworkEthernetSettings{{domain::NetworkInterfaceSettings{
            .name = u"eth0"_s, .useDhcp = true}}},
    };
}

// Puts the page on a router above a plain base page. The base struct is constructed first, so what
// it provides is ready when the holder is initialized; the adapter is declared before the holder
// for the same reason.
struct Fixture : presentation::test::AdminPageSurroundings
{
    explicit Fixture(domain::NetworkSettings settings, QString failing = {})
    {
        // Both values must be in place before the page is pushed, because opening the page already
        // reads the settings. The second names the adapter call that is to fail.
        adapter->settings = std::move(settings);
        adapter->failing = std::move(failing);
        auto builders = std::make_shared<RouteBuilders>();
        // An empty page at the bottom of the stack, so that closing the settings page leaves a
        // route to return to, which top() can then report.
        builders->add(u"BaseRoute"_s, [](const PageRouteInfo &) { return new QWidget; });
        // The last argument counts how often the page asks to end the session.
        builders->add(u"NetworkSettingsRoute"_s, [this](const PageRouteInfo &) {
            return new NetworkSettingsPage(frame(), holder, [this] { ++disconnects; });
        });
        router = new StackRouter(u"DashboardTabRouter"_s, builders, ui.page);
        // The router takes the window's size, so the positions measured in the layout tests belong
        // to a page that fills the window.
        router->resize(ui.window->size());
        router->show();
        router->push(PageRouteInfo(u"BaseRoute"_s));
        router->push(PageRouteInfo(u"NetworkSettingsRoute"_s));
        settle();
    }

    void settle() const
    {
        // Repeated, since work finished in one round can start more that needs the next, such as a
        // save that makes several adapter calls and then changes the dialog.
        for (int i = 0; i < 3; ++i) {
            OverlayTestWindow::settle();
        }
    }
    // Presses the real button, so the settings page must be open; edits made on the holder should
    // be settled before.
    void save() const
    {
        QTest::mouseClick(ui.find<QWidget>(u"NetworkSettingsSaveButton"_s), Qt::LeftButton);
        settle();
    }
    /// The key of the topmost dialog, or empty.
    QString dialog() const
    {
        QWidget *panel = ui.topPanel();
        return panel ? panel->objectName() : QString();
    }
    QString top() const { return router->topRoute()->routeName(); }

    std::shared_ptr<orbilume::test::ScriptedNetworkSettingsAdapter> adapter =
        std::make_shared<orbilume::test::ScriptedNetworkSettingsAdapter>();
    std::shared_ptr<application::NetworkSettingsCubit> holder =
        std::make_shared<application::NetworkSettingsCubit>(adapter, bus, clock);
    StackRouter *router = nullptr;
    int disconnects = 0;
};

} // namespace

// Both this type and Edit below are used as test columns, which is why they are declared as
// metatypes at global scope.
Q_DECLARE_METATYPE(domain::NetworkSettings)

/// One edit of the form's state before the save.
using Edit = std::function<void(application::NetworkSettingsCubit &)>;
Q_DECLARE_METATYPE(Edit)

class TestNetworkSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Wi-Fi section only for a gateway with Wi-Fi, also when it is off.
    void loadsOnOpening_data()
    {
        QTest::addColumn<domain::NetworkSettings>("settings");
        QTest::addColumn<bool>("wifiSection");
        QTest::newRow("Wi-Fi edition") << wifiDr(false) << true;
        // The optional flag has three cases: true is Wi-Fi in use, false is Wi-Fi switched off,
        // and no value is a gateway without Wi-Fi. Only the last hides the section, although the
        // hotspot settings are absent in both variants built here.
        domain::NetworkSettings off = wifiDr(false);
        off.hasActiveWifi = false;
        off.hotspotSettings.reset();
        QTest::newRow("Wi-Fi switched off") << off << true;
        domain::NetworkSettings wired = wifiDr(false);
        wired.hasActiveWifi.reset();
        wired.hotspotSettings.reset();
        QTest::newRow("without Wi-Fi") << wired << false;
    }

    void loadsOnOpening()
    {
        QFETCH(domain::NetworkSettings, settings);
        QFETCH(bool, wifiSection);
        Fixture f(settings);
        // The whole list is compared, so a second read on opening would fail here.
        QCOMPARE(f.adapter->calls, QStringList{u"getNetworkSettings"_s});
        const auto *wifiSwitch = f.ui.find<QWidget>(u"NetworkSettingsWifiSwitch"_s);
        // A switch that was never built and one that is hidden both count as "no section"; the
        // null check also keeps isVisible() from being called on a missing widget.
        QCOMPARE(wifiSwitch && wifiSwitch->isVisible(), wifiSection);
        // The key contains the interface name, here eth0 from wifiDr().
        QVERIFY(f.ui.find<QWidget>(u"Interfaceeth0AddressModeManual"_s)->isVisible());
        // The sections' texts start at the page padding, under the back arrow.
        QWidget *window = f.ui.window.get();
        // Starts at the window's right edge, so a page without a visible label fails the
        // comparison below. Positions are mapped to the window because the labels have different
        // parents.
        int leftmost = window->width();
        for (const QvLabel *label : window->findChildren<QvLabel *>()) {
            if (label->isVisible()) {
                leftmost = std::min(leftmost, label->mapTo(window, QPoint()).x());
            }
        }
        QCOMPARE(leftmost, QvResponsive::pageContainerPadding(window->size()).left());
    }

    // A gateway that keeps failing is read once; "Retry" reads again.
    void failedLoadOffersRetry()
    {
        // The failure is passed to the constructor because the page reads its settings while the
        // fixture is being built.
        Fixture f(wifiDr(false), u"getNetworkSettings"_s);
        // One more settling gives an unwanted automatic second read the time to appear in the
        // calls.
        f.settle();
        QCOMPARE(f.adapter->calls, QStringList{u"getNetworkSettings"_s});
        auto *retry = f.ui.find<QWidget>(u"NetworkSettingsLoadFailed"_s);
        QVERIFY(retry->isVisible());
        QVERIFY(!f.ui.find<QWidget>(u"NetworkSettingsWifiSwitch"_s));
        // The cause is removed before the click, so the read started by "Retry" can succeed.
        f.adapter->failing.clear();
        QTest::mouseClick(retry->findChild<QvTonalButton *>(), Qt::LeftButton);
        f.settle();
        // The pointer found before the reload is used again: the page has to hide its failure
        // notice here, not delete it.
        QVERIFY(!retry->isVisible());
        QVERIFY(f.ui.find<QWidget>(u"NetworkSettingsWifiSwitch"_s)->isVisible());
    }

    void saveRules_data()
    {
        QTest::addColumn<bool>("joined");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("dialog");
        // Choosing the client role from a gateway that has not joined a network leaves the network
        // name empty, which stops the save.
        QTest::newRow("client without a network")
            << false << Edit([](application::NetworkSettingsCubit &holder) {
                   holder.setWifiHotspotMode(WifiHotspotMode::client);
               })
            << u"NetworkSettingsSsidRequiredDialog"_s;
        // Network and password are given, so the address is the one thing left to refuse: its last
        // part, 300, is above 255.
        QTest::newRow("invalid manual client address")
            << false << Edit([](application::NetworkSettingsCubit &holder) {
                   holder.setWifiHotspotMode(WifiHotspotMode::client);
                   holder.setWifiClient(u"Lab"_s, u"Secret-1"_s);
                   holder.setWifiAddressMode(AddressMode::manually);
                   holder.setWifiClientAddress(
                       NetworkAddress{.address = u"10.0.0.300"_s, .netmask = {}});
               })
            << u"NetworkSettingsClientAddressDialog"_s;
        // Starts from the client joined to "Office" and changes only the address mode. No password
        // was entered in this form, so the save has to ask for it.
        QTest::newRow("the joined network's password is asked for")
            << true << Edit([](application::NetworkSettingsCubit &holder) {
                   holder.setWifiAddressMode(AddressMode::manually);
               })
            << u"WifiPasswordDialog"_s;
    }
    void saveRules()
    {
        QFETCH(bool, joined);
        QFETCH(Edit, edit);
        Fixture f(wifiDr(joined));
        // Drops the read made on opening, so that the check at the end sees just what the save
        // did.
        f.adapter->calls.clear();
        // The edit goes straight to the state holder, not through the widgets; settling lets the
        // page follow before its button is pressed.
        edit(*f.holder);
        f.settle();
        f.save();
        QFETCH(QString, dialog);
        // The password dialog is recognized by its input field; the other notices by their panel
        // key and the "OK" on their confirm button.
        if (dialog == u"WifiPasswordDialog"_s) {
            QVERIFY(f.ui.find<QWidget>(u"WifiPasswordDialogPasswordInputField"_s));
        } else {
            QCOMPARE(f.dialog(), dialog);
            QCOMPARE(f.ui.find<QvButton>(u"QvDialogConfirm"_s)->text(), u"OK"_s);
        }
        // Holds for every row: a save stopped by a rule must not have written anything to the
        // gateway.
        QCOMPARE(f.adapter->calls, QStringList());
    }

    // One saving notice for the whole save, closed before the restart
    // notice, whose closing ends the session.
    void saveEndsTheSession()
    {
        Fixture f(wifiDr(false));
        f.adapter->calls.clear();
        // The gateway reports channel 6, so 3 is a real change and the save has something to send.
        f.holder->setWifiChannel(3);
        f.settle();
        f.save();
        QCOMPARE(f.dialog(), u"NetworkSettingsRebootDialog"_s);
        // Only the changed value is written, and the hotspot is reloaded after it; the comparison
        // covers the order too.
        QCOMPARE(f.adapter->calls, (QStringList{u"setWifiChannel 3"_s, u"reloadHotspot"_s}));
        // The session ends when the notice is closed, here by a press beside the dialog, and
        // exactly once.
        f.ui.pressBarrier();
        f.settle();
        QCOMPARE(f.disconnects, 1);
    }

    void refusedConfigurationClosesThePage()
    {
        Fixture f(wifiDr(false));
        // Set after the fixture is built, so the page loads normally and the failure comes from
        // the save.
        f.adapter->failing = u"setWifiChannel"_s;
        f.holder->setWifiChannel(3);
        f.settle();
        f.save();
        QCOMPARE(f.dialog(), u"NetworkSettingsWrongConfigurationDialog"_s);
        // Closing the notice also closes the settings page, which brings the base route back to
        // the top.
        f.ui.pressBarrier();
        f.settle();
        QCOMPARE(f.top(), u"BaseRoute"_s);
    }

    void ipv4Input()
    {
        // Before the window: leaving a field on the window's end still sends.
        QStringList sent;
        OverlayTestWindow ui;
        auto *input = new IPv4AddressWidget(
            {}, [&sent](const QString &address) { sent << address; }, false, ui.page);
        input->show();
        // Address parts not yet filled in stay empty but keep their dots, so "192" in the first
        // field is sent as "192...".
        QTest::keyClicks(input->field(0)->lineEdit(), u"192"_s);
        QCOMPARE(sent.last(), u"192..."_s);
        // A part above the range is cut to its upper limit: typing 300 ends as 255.
        QTest::keyClicks(input->field(1)->lineEdit(), u"300"_s);
        QCOMPARE(input->field(1)->text(), u"255"_s);
        // An emptied field sends nothing until it is left; then it is 0.
        input->field(1)->lineEdit()->clear();
        QCOMPARE(sent.last(), u"192.255.."_s);
        // The field needs the focus before it can lose it: moving on to the third field is what
        // turns the empty part into 0 and sends the address.
        input->field(1)->lineEdit()->setFocus();
        input->field(2)->lineEdit()->setFocus();
        QCOMPARE(input->field(1)->text(), u"0"_s);
        QCOMPARE(sent.last(), u"192.0.."_s);
    }

    // The client's address block stands off from the network list above it
    // by more than the list stands off from the role choice.
    void clientAddressesStandApartFromTheNetworkList()
    {
        Fixture f(wifiDr(true));
        QVERIFY(f.ui.find<QWidget>(u"NetworkSettingsClientMode"_s)->isVisible());
        QWidget *page = f.router;
        // Both helpers measure in the router's coordinates, so widgets with different parents can
        // be compared. The bottom is the top plus the height, which makes touching widgets 0
        // apart.
        const auto top = [page](const QWidget *w) { return w->mapTo(page, QPoint()).y(); };
        const auto bottom = [&top](const QWidget *w) { return top(w) + w->height(); };
        const QList<NetworkListItem *> items = page->findChildren<NetworkListItem *>();
        // Matches the two networks of wifiDr() and also guards first() and last() below against an
        // empty list.
        QCOMPARE(items.size(), 2);
        // The blocks are reached by climbing from a known button, one level for the role choice
        // and two for the addresses. Wrapping either button in another container changes what is
        // measured.
        const QWidget *role = f.ui.find<QWidget>(u"NetworkSettingsClientMode"_s)->parentWidget();
        const QWidget *addresses =
            f.ui.find<QWidget>(u"WifiClientAddressModeDhcp"_s)->parentWidget()->parentWidget();
        // For example, a role block ending at 90, a list from 100 to 180 and addresses starting at
        // 200 give 10 above and 20 below, which passes; equal gaps fail.
        const int aboveList = top(items.first()) - bottom(role);
        const int belowList = top(addresses) - bottom(items.last());
        QVERIFY2(belowList > aboveList,
                 qPrintable(
                     QStringLiteral("%1 above the list, %2 below").arg(aboveList).arg(belowList)));
    }

    void signalIcons_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<AppIcons>("icon");
        // The rows sit on both sides of the two thresholds: 75 is the lowest value with the third
        // icon, and 40 the lowest with the second.
        QTest::newRow("75") << 75 << AppIcons::wifiSignal3;
        QTest::newRow("74") << 74 << AppIcons::wifiSignal2;
        QTest::newRow("40") << 40 << AppIcons::wifiSignal2;
        QTest::newRow("39") << 39 << AppIcons::wifiSignal1;
    }
    void signalIcons()
    {
        QFETCH(int, quality);
        QFETCH(AppIcons, icon);
        QVERIFY(NetworkListItem::signalIcon(quality) == icon);
    }
};

// Real widgets, focus changes and mouse clicks need the full application object.
QTEST_MAIN(TestNetworkSettingsPage)
#include "tst_network_settings_page.moc"
