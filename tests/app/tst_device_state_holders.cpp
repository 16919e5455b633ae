// The holders of the DALI lines and devices, as the program registers them,
// against the stand-in gateway serving a site with two Ethernet lines in use
// (one of them scanning) and the lines' broadcast light. The stand-in's
// request log is the oracle; time is virtual.

#include "app_test_environment.h"
#include "built_in_sites.h"
#include "gateway_stand_in.h"

#include "app/environment.h"
#include "application/device_interfaces_management/device_interface_filter.h"
#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "application/device_management/delete_devices_cubit.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "l10n/app_localizations.h"
#include "presentation/devices/add_device_interface_manually_dialog.h"
#include "presentation/devices/device_interface_details_page.h"
#include "presentation/devices/device_interface_overview_page.h"
#include "presentation/devices/gateway_update_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_device_interface_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/support/overlay_test_window.h"
#include "presentation/support/screen_window.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::DeviceInterface;

namespace {

const QString kAdministrator = u"administrator"_s;
const QString kPassword = u"Stand-1n!pass"_s;
// The ids of the two lines in use. Behind the type they hold the MAC address in lower case without
// colons, then the port: a delete of the first line asks for 00:11:22:AA:BB:CC and port 9001. Both
// lines share the MAC address, so the port after the last underscore is what tells them apart in a
// logged request.
const QString kHall = u"ethernet_001122aabbcc_9001"_s;
const QString kHall2 = u"ethernet_001122aabbcc_9002"_s;

/// The program's registry logged in as administrator to a stand-in that
/// serves the DALI site.
struct Session
{
    /// Requests still on their way when a test ends finish against the
    /// clock they started with, so each session's clock lives to the end.
    static test::FakeClock &newClock()
    {
        // The vector holds pointers, so when it grows it moves the pointers and not the clocks;
        // references handed out to earlier sessions stay valid. Nothing is taken out again before
        // the program ends.
        static std::vector<std::unique_ptr<test::FakeClock>> clocks;
        return *clocks.emplace_back(std::make_unique<test::FakeClock>());
    }

    // The order of the members matters. They are destroyed from the last to the first, so `login`
    // and `registry` go while the directory with the preferences file still exists.
    test::FakeClock &clock = newClock();
    QTemporaryDir dir;
    QString host = test::nextLoopbackHost();
    std::unique_ptr<tools::GatewayStandIn> standIn;
    core::ServiceRegistry registry;
    std::shared_ptr<OrbilumeConnectionCubit> login;

    explicit Session(nlohmann::ordered_json site = tools::builtInSite(u"dali_ethernet"_s),
                     tools::GatewayVariant variant = tools::GatewayVariant::wifi)
    {
        tools::GatewayStandInOptions options;
        options.variant = variant;
        options.address = QHostAddress(host);
        options.password = kPassword;
        options.fixture = std::move(site);
        standIn = std::make_unique<tools::GatewayStandIn>(options);
        QString error;
        // The reason of a failed start goes to the test's output and the set-up carries on, so
        // this warning is the first thing to look for when later waits of a test run out.
        if (!standIn->start(&error)) {
            qWarning() << error;
        }
        test::runTask(app::configureEnvironment(
            registry, test::testEnvironment(dir.filePath(u"prefs.ini"_s), &clock)));
        // The trust is entered as a pair of the host and the SHA-256 digest of the certificate,
        // before the first connection is made.
        registry.get<infrastructure::CertificateTrustStore>()->trust(
            host, standIn->certificate().digest(QCryptographicHash::Sha256));
        login = registry.get<OrbilumeConnectionCubit>();
        test::runTask(login->connect(host, kPassword, kAdministrator));
    }

    ~Session()
    {
        test::runTask(login->disconnect());
        test::runTask(login->close());
        test::flushEvents();
        standIn.reset();
    }

    /// Lets the stand-in answer until `done`; short pauses (scan polling,
    /// debounce, settle delays) pass on the virtual clock meanwhile.
    template<typename Predicate>
    bool settle(Predicate done, core::Milliseconds shortPause = core::Milliseconds(3000))
    {
        // The clock moves only for a timer that is due within `shortPause`. A longer timer stays
        // pending, so a wait for an answer cannot set off, say, something planned for a minute
        // later. With a pause of 0 just the timers already due run, and with no timer pending the
        // clock stands still.
        const auto pauseDue = [&] {
            const auto next = clock.timeToNextTimer();
            return next && *next <= shortPause;
        };
        // The stand-in answers in real time: each round waits briefly for it,
        // then lets the next short pause pass.
        for (int round = 0; round < 120; ++round) {
            // Real time comes first in each round: an answer on its way gets up to 150 ms before
            // virtual time moves on. With 120 rounds a wait that never succeeds gives up after
            // about 18 s (120 x 150 ms) and yields false.
            if (test::runUntil(done, std::chrono::milliseconds(150))) {
                return true;
            }
            if (pauseDue()) {
                clock.advanceToNextTimer();
            }
        }
        // The last round may have moved the clock after its own check, so the condition is asked
        // once more.
        return done();
    }

    /// Lets the task run to its end while the stand-in answers (see `settle`).
    bool finish(QCoro::Task<> task)
    {
        // The flag is shared and not a plain local: if `settle` gives up first, the detached work
        // is still running and writes the flag after this function has returned.
        auto finished = std::make_shared<bool>(false);
        // The lambda captures nothing and takes the task and the flag as parameters. Parameters
        // are moved into the coroutine's own frame, whereas captures would belong to the temporary
        // lambda, which is gone once this statement ends.
        core::detach(
            [](QCoro::Task<> work, std::shared_ptr<bool> done) -> QCoro::Task<> {
                co_await work;
                *done = true;
            }(std::move(task), finished),
            QStringLiteral("a holder's command"));
        return settle([finished] { return *finished; });
    }

    /// The logged requests as "METHOD target body", the body only when sent.
    QStringList requests(const QString &containing = {}) const
    {
        // The filter is a case-sensitive substring of the whole line, so it can match the method
        // ("PUT"), a part of the target or a part of the body. An empty filter keeps all lines.
        // The lines keep the order of the log, which tests rely on when they compare the first and
        // the second write.
        QStringList lines;
        for (const auto &request : standIn->requestLog()) {
            // `mid(1)` drops the leading slash of the target, so "/rest/devices/lights" is logged
            // as "PUT rest/devices/lights". Filters that span method and target have to be written
            // without the slash.
            QString line =
                QString::fromUtf8(request.method) + u' ' + QString::fromUtf8(request.target).mid(1);
            if (!request.body.isEmpty()) {
                line += u' ' + QString::fromUtf8(request.body);
            }
            if (line.contains(containing)) {
                lines.append(line);
            }
        }
        return lines;
    }
};

// Looks through the lines in use only. A line that is merely available yields nothing, which is
// how tests see a line enter or leave use. The entry is returned as a copy, so it stays as it was
// when the holder's state changes later. Callers that dereference the result directly wait for the
// loaded state first.
std::optional<DeviceInterfaceState> entryOf(const GetDeviceInterfaceState &state, const QString &id)
{
    for (const auto &entry : state.usedInterfaceStates) {
        if (entry.deviceInterface.id() == id) {
            return entry;
        }
    }
    return std::nullopt;
}

// Builds a line without any gateway. The id is the MAC address followed by the lane's port, so two
// lanes of one MAC address get different ids. The name is the MAC address as well, and the IP
// address is left empty.
DeviceInterface ethernetLine(const QString &mac, domain::DaliLane lane, bool inUse = true)
{
    return DeviceInterface(
        {.id = mac + QString::number(domain::port(lane)),
         .name = domain::Name::withoutValidation(mac),
         .type = domain::DeviceInterfaceType::daliEthernet,
         .details = domain::EthernetDeviceInterfaceDetails{domain::MAC::withoutValidation(mac),
                                                           domain::IP::withoutValidation(), lane},
         .isInUse = inUse});
}

/// The page frame without the session's parts: the app bar over the body.
QWidget *plainFrame(presentation::QvPageContainerOptions options)
{
    // The layout makes the app bar and the body children of the frame, so they go with it. The
    // stretch of 1 gives the body the height the app bar leaves over.
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->addWidget(options.appBar);
    column->addWidget(options.body, 1);
    return frame;
}

/// The overview page in a window with an overlay host, its lines shown.
presentation::DeviceInterfaceOverviewPage *showOverview(Session &session,
                                                        presentation::test::ScreenWindow &window)
{
    // The callback for opening a line does nothing, so a click on a tile cannot lead away from the
    // page under test.
    auto *page = new presentation::DeviceInterfaceOverviewPage(
        {session.registry.get<GetDeviceInterfaceCubit>(),
         session.registry.get<DeviceInterfaceManagementBloc>(),
         session.registry.get<GatewayUpdateCubit>(),
         session.registry.get<GetPhysicalDevicesCubit>()},
        [](std::optional<DeviceInterface>, std::optional<domain::AnyPhysicalDevice>) {}, plainFrame,
        *session.registry.get<l10n::AppLocalizations>());
    window.show(page);
    // The wait ends with the tile of the second line, and its result is not checked here. Callers
    // that need the tile of the first line or the final count check or wait for it themselves.
    session.settle([&] {
        return page->findChild<QWidget *>(u"QvDeviceInterfaceTile_"_s + kHall2) != nullptr;
    });
    return page;
}

/// The details page of the line with `id` in a window with an overlay host,
/// once its devices are shown; `toOverview` counts the navigations back.
presentation::DeviceInterfaceDetailsPage *
showDetails(Session &session, presentation::test::ScreenWindow &window, const QString &id,
            bool premium, int *toOverview = nullptr,
            const QString &shownWhenReady = u"devicesRecognizedLuminairesSection"_s)
{
    // The page is handed the line itself and not its id, so the list has to be loaded before the
    // page is built. If no line in use has the id, the page gets an empty line.
    auto interfaces = session.registry.get<GetDeviceInterfaceCubit>();
    session.settle([&] { return interfaces->state().isLoaded(); });
    std::optional<DeviceInterface> line;
    if (const auto entry = entryOf(interfaces->state(), id)) {
        line = entry->deviceInterface;
    }
    presentation::DeviceInterfaceDetailsPage::Navigation navigation;
    // The caller's counter is written through the pointer on each navigation back. Null, the
    // default, means the navigation is accepted but not counted.
    navigation.overview = [toOverview] {
        if (toOverview != nullptr) {
            ++*toOverview;
        }
    };
    auto *page = new presentation::DeviceInterfaceDetailsPage(
        {interfaces, session.registry.get<DeviceInterfaceManagementBloc>(),
         session.registry.get<GetPhysicalDevicesCubit>(),
         session.registry.get<GetLogicalDevicesCubit>(),
         session.registry.get<DeleteDevicesCubit>()},
        premium, line, std::nullopt, navigation, plainFrame,
        *session.registry.get<l10n::AppLocalizations>());
    window.show(page);
    // With `premium` the physical devices are requested from here, in place of the overview page.
    // The request is detached because its answer has to arrive during the wait below.
    if (premium) {
        core::detach(session.registry.get<GetPhysicalDevicesCubit>()->getDevices(),
                     u"the overview's devices"_s);
    }
    // The widget must be visible and not merely exist, since a page can build a section and keep
    // it hidden. The caller chooses which widget marks the page as ready; the line that is still
    // scanning is waited for by another one than the luminaires' section.
    session.settle([&] {
        const auto *ready = window.find<QWidget>(shownWhenReady);
        return ready != nullptr && ready->isVisible();
    });
    return page;
}

/// The visible widget named `name` in the window, overlays included.
QWidget *shown(const presentation::test::ScreenWindow &window, const QString &name)
{
    // A name can occur several times in the window: the sheet and the question lying over it both
    // have a "QvDialogConfirm", for instance. The first visible match is taken, and null means
    // that none is on screen, which tests use as proof that an overlay has closed.
    for (QWidget *widget : window.root->findChildren<QWidget *>(name)) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

/// Opens the settings menu of the details page with a click, slid in.
void openSettingsMenu(const presentation::test::ScreenWindow &window)
{
    // The click only starts the side sheet. Its slide is ended by hand afterwards, so that the
    // entries stand at their final place when the next click is aimed at the middle of one.
    QWidget *action = shown(window, u"DevicesSettingsAction"_s);
    QVERIFY(action != nullptr);
    QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
    test::flushEvents();
    for (auto *route : window.root->findChildren<presentation::QvSideSheetRoute *>()) {
        route->finishTransition();
    }
    presentation::test::OverlayTestWindow::settle();
}

/// The details page of the first line, deleting through `deleting`, in a
/// window with an overlay host and a snack-bar queue (on `snackBarClock`).
void showFirstLineDetails(Session &session, presentation::test::ScreenWindow &window,
                          test::FakeClock &snackBarClock,
                          std::shared_ptr<DeleteDevicesCubit> deleting)
{
    // The snack bars run on their own clock, which nothing here moves. `settle` moves the
    // session's clock alone, so a notice cannot time out while a test waits for something else.
    new presentation::QvScaffoldMessenger(window.root.get(), snackBarClock);
    // No line is handed over and the navigation is left empty, so tests that need the line shown
    // ask the page for it.
    window.show(new presentation::DeviceInterfaceDetailsPage(
        {session.registry.get<GetDeviceInterfaceCubit>(),
         session.registry.get<DeviceInterfaceManagementBloc>(),
         session.registry.get<GetPhysicalDevicesCubit>(),
         session.registry.get<GetLogicalDevicesCubit>(), std::move(deleting)},
        false, std::nullopt, std::nullopt, {}, plainFrame,
        *session.registry.get<l10n::AppLocalizations>()));
}

/// Clicks `target` and lets the rebuilt widgets replace the old ones.
void click(QWidget *target)
{
    // A failed QVERIFY in a helper records the failure and returns from the helper; the calling
    // test runs on to its next own check.
    QVERIFY(target != nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    test::flushEvents();
    // Widgets given up with `deleteLater` are not removed by ordinary event processing at this
    // level of the event loop, so their deletion is sent explicitly. Without it a search by name
    // could still find the old widgets. The clicked widget itself may be gone afterwards, so
    // callers look widgets up again by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Opens the settings menu and chooses its entry `entry`.
void chooseSetting(const presentation::test::ScreenWindow &window, const QString &entry)
{
    // The menu has to be open and in place before its entry can be found as visible. The settling
    // after the click lets whatever the entry opens or closes come to rest.
    openSettingsMenu(window);
    click(shown(window, entry));
    presentation::test::OverlayTestWindow::settle();
}

} // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot with the same name
// and `_data`. The object keeps no state: a test that needs the program builds its own `Session`,
// so tests can run singly or in another order. Where a test also has a window, it is declared
// after the session, so the widgets are destroyed before the session logs out.
class TestDeviceStateHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interfaceListLoadsSortsAndFollowsTheRunningScan()
    {
        Session session;
        auto holder = session.registry.get<GetDeviceInterfaceCubit>();
        std::vector<int> progresses;
        int physicalDeviceUpdates = 0;
        // The listener is attached before the first wait, so it sees the progress from the first
        // loaded list on. States in which the second line is missing, such as the loading ones,
        // add nothing.
        auto progressSeen = holder->stream().listen([&](const GetDeviceInterfaceState &state) {
            if (const auto entry = entryOf(state, kHall2)) {
                progresses.push_back(entry->deviceInterface.scanInformation().progress);
            }
        });
        auto devicesChanged = session.registry.get<core::EventBus>()
                                  ->on<UpdateFinished<domain::AnyPhysicalDevice>>()
                                  .listen([&](const auto &) { ++physicalDeviceUpdates; });

        // Waits for the end of the scan that is already running on the second line. Before the
        // list is loaded there is no entry, and this does not count as a finished scan.
        QVERIFY(session.settle([&] {
            const auto entry = entryOf(holder->state(), kHall2);
            return entry && !entry->deviceInterface.scanInformation().active;
        }));

        const GetDeviceInterfaceState &state = holder->state();
        QCOMPARE(state.usedInterfaceStates.size(), 2);
        // Both lines have the same MAC address, so the port decides the order: 9001 stands before
        // 9002.
        QCOMPARE(state.usedInterfaceStates.first().deviceInterface.id(), kHall);
        const DeviceInterfaceState hall = *entryOf(state, kHall);
        QCOMPARE(hall.totalLightCount, 1);
        QVERIFY(!hall.assignedLightCount); // no building on this site
        // The progress may repeat but must not fall, and it has to end at 100. The value 60 in
        // between shows that the scan was followed step by step; a single reload at the end would
        // also give a sorted list ending in 100.
        QCOMPARE(progresses.back(), 100);
        QVERIFY(std::is_sorted(progresses.begin(), progresses.end()));
        QVERIFY(std::find(progresses.begin(), progresses.end(), 60) != progresses.end());
        // The scan reports no new devices, so the found count never changes;
        // the reload after the scan announces the changed data once.
        QCOMPARE(physicalDeviceUpdates, 1);
    }

    // A line's entry counts as placed the devices whose logical devices
    // stand at a position of the structure, and only those of its own line.
    void lineEntriesCountTheDevicesPlacedInTheStructure()
    {
        Session session;
        const auto devices =
            test::runTask(session.registry.get<domain::PhysicalDeviceRepository>()->findAll());
        // Takes one device of each type from the first line and collects its first logical id.
        // `expected` serves two ends: 0 means that no device of this type was taken yet, and the 1
        // set afterwards is the count expected later. A line with lights and a switch but no
        // sensor ends with {1, 0, 0} plus 1 at the switch's type. Devices without a logical id
        // cannot be placed and are passed over.
        core::OrderedSet<QString> placed;
        std::array<int, 3> expected{};
        for (const domain::AnyPhysicalDevice &device : devices) {
            const std::size_t type = std::size_t(device->type());
            if (device->deviceInterfaceId() == kHall && expected.at(type) == 0
                && !device->logicalDeviceIds().isEmpty()) {
                placed.insert(device->logicalDeviceIds().first());
                expected.at(type) = 1;
            }
        }
        // At least a light must have been found. Otherwise the structure would hold no device and
        // the comparison below would be met by zeros alone.
        QVERIFY(expected.at(std::size_t(domain::DeviceType::light)) == 1);
        // All collected ids go to a single position of one room, which is enough, as the counts
        // ask whether a device is placed and not where.
        auto buildings = session.registry.get<domain::BuildingRepository>();
        test::runTask(buildings->create(test::building(
            u"B"_s, {test::floor(
                        u"F"_s, {test::room(u"R"_s, {test::position(u"P"_s, {1, 1}, placed)})})})));

        // The list is loaded explicitly after the building was created, so the entries read next
        // already take the structure into account.
        auto holder = session.registry.get<GetDeviceInterfaceCubit>();
        test::runTask(holder->loadDeviceInterfaces());
        const DeviceInterfaceState hall = *entryOf(holder->state(), kHall);
        // By device type: lights, pushbuttons, sensors.
        QCOMPARE((std::array<std::optional<int>, 3>{
                     hall.assignedLightCount, hall.assignedSwitchCount, hall.assignedSensorCount}),
                 (std::array<std::optional<int>, 3>{expected[0], expected[1], expected[2]}));
        // The count of the other line is 0 and not empty. Empty is what the entries carry on a
        // site without a building; once there is one, a line without placed devices has a known
        // count.
        const DeviceInterfaceState other = *entryOf(holder->state(), kHall2);
        QCOMPARE(other.assignedLightCount, std::optional<int>(0));
    }

    void powerSupplyIsWrittenOnlyWhenItChanges()
    {
        Session session;
        auto holder = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return holder->state().isLoaded(); }));
        const DeviceInterface hall = entryOf(holder->state(), kHall)->deviceInterface;
        // The log is emptied after loading, so the writes counted below come from the two calls of
        // this test.
        session.standIn->clearRequestLog();

        const domain::DaliBusPower other = domain::DaliBusPower::off;
        // The first three empty arguments leave their fields as they are, and the fourth sets the
        // power. The result is the same line, but already switched off.
        const DeviceInterface poweredOff = hall.copyWith(
            std::nullopt, std::nullopt, std::nullopt, std::optional<domain::DaliBusPower>(other));

        // The second argument is the line the new mode is compared with. Asking for "off" on the
        // copy that is already off writes nothing; asking for "off" on the line as the gateway
        // reported it gives exactly one PUT, whose body holds nothing but the bus power.
        test::runTask(holder->changePowerSupplyMode(other, poweredOff));
        QCOMPARE(session.requests(u"PUT"_s), QStringList());

        test::runTask(holder->changePowerSupplyMode(other, hall));
        const QStringList writes = session.requests(u"PUT"_s);
        QCOMPARE(writes.size(), 1);
        QVERIFY2(writes.first().endsWith(uR"({"daliBusPower":")"_s + domain::wireText(other)
                                         + uR"("})"_s),
                 qPrintable(writes.first()));
    }

    void macFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("kept");
        // "A:B" is kept as a row because it proves two rules at once: it is found in "aa:bb"
        // although the case differs, and although it starts at the second character.
        QTest::newRow("empty text keeps all") << QString() << QStringList{u"aa:bb"_s, u"uart"_s};
        QTest::newRow("any case, anywhere") << u"A:B"_s << QStringList{u"aa:bb"_s};
        QTest::newRow("no match") << u"cc"_s << QStringList();
    }
    void macFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, kept);
        DeviceInterfaceStates entries;
        entries.insert(DeviceInterfaceState(ethernetLine(u"aa:bb"_s, domain::DaliLane::lane1)));
        // This line has no Ethernet details and therefore no MAC address to search in. It stays in
        // the list for the empty text alone.
        entries.insert(DeviceInterfaceState(DeviceInterface(
            {.id = u"uart"_s, .name = domain::Name::withoutValidation(u"uart"_s)})));
        QStringList names;
        for (const auto &entry :
             DeviceInterfaceFilter::filterDeviceInterfaceStatesByMac(entries, text)) {
            names.append(entry.deviceInterface.name().text());
        }
        QCOMPARE(names, kept);
    }

    void interfaceOrder_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("sorted");
        // Each entry: name, MAC (empty for a UART line), lane.
        QTest::newRow("one MAC: by port, as text")
            << QStringList{u"B|aa:01|2"_s, u"A|aa:01|1"_s} << QStringList{u"A"_s, u"B"_s};
        // The names would give the opposite order. The line named Z comes first because its MAC
        // address aa:00 sorts before bb:00.
        QTest::newRow("two MACs: by MAC, whatever the names")
            << QStringList{u"A|bb:00|1"_s, u"Z|aa:00|1"_s} << QStringList{u"Z"_s, u"A"_s};
        QTest::newRow("Ethernet and UART: by name")
            << QStringList{u"Line 2|aa:00|1"_s, u"Line 10||0"_s, u"line 1||0"_s}
            << QStringList{u"line 1"_s, u"Line 2"_s, u"Line 10"_s};
    }
    void interfaceOrder()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, sorted);
        std::vector<DeviceInterfaceState> entries;
        for (const QString &entry : given) {
            const QStringList parts = entry.split(u'|');
            const auto lane =
                parts.at(2) == u"2"_s ? domain::DaliLane::lane2 : domain::DaliLane::lane1;
            DeviceInterface line =
                parts.at(1).isEmpty() ? DeviceInterface(
                    {.id = parts.at(0), .name = domain::Name::withoutValidation(parts.at(0))})
                                      : ethernetLine(parts.at(1), lane);
            // `ethernetLine` names a line after its MAC address, so the line is built again with
            // the name of the row. The name is also added to the id, which keeps the ids apart
            // when rows share a MAC address.
            line = DeviceInterface(
                DeviceInterface::Fields{.id = line.id() + parts.at(0),
                                        .name = domain::Name::withoutValidation(parts.at(0)),
                                        .type = line.type(),
                                        .details = line.details()});
            entries.emplace_back(line);
        }
        QStringList names;
        for (const auto &entry : sortDeviceInterfaceStates(entries)) {
            names.append(entry.deviceInterface.name().text());
        }
        QCOMPARE(names, sorted);
    }

    void fullScanAndInUseChanges()
    {
        // Ethernet lines are taken into and out of use on premium gateways.
        Session session(tools::builtInSite(u"dali_ethernet"_s), tools::GatewayVariant::premium);
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return lines->state().isLoaded(); }));
        auto bloc = session.registry.get<DeviceInterfaceManagementBloc>();
        const DeviceInterface hall = entryOf(lines->state(), kHall)->deviceInterface;

        QVERIFY(session.finish(bloc->startScan(hall, domain::InterfaceScanType::full)));
        // A search with reset can change everything on the line, so it reports all data as
        // affected and names no single line. Listeners cannot patch such a result into their state
        // and have to load again.
        const auto *full = bloc->state().as<UpdateFinished<DeviceInterface>>();
        QVERIFY(full && full->areAllDataAffected && full->updatedData.isEmpty());

        // The available line taken into use lands among the lines in use.
        // Everything is loaded again after the search with reset.
        QVERIFY(session.settle([&] {
            return lines->state().isLoaded() && lines->state().availableInterfaceStates.size() == 1;
        }));
        const DeviceInterface store =
            lines->state().availableInterfaceStates.first().deviceInterface;
        // Taking a line into use is the opposite case: exactly one changed line is reported and
        // not all data. It then moves from the available lines to those in use, which leaves the
        // available ones empty on this site.
        QVERIFY(session.finish(bloc->markAsInUse({store}, true)));
        const auto *taken = bloc->state().as<UpdateFinished<DeviceInterface>>();
        QVERIFY(taken && !taken->areAllDataAffected && taken->updatedData.size() == 1);
        QVERIFY(session.settle([&] { return entryOf(lines->state(), store.id()).has_value(); }));
        QVERIFY(lines->state().availableInterfaceStates.isEmpty());

        // Out of use again: everything counts as changed and reloads.
        session.standIn->clearRequestLog();
        QVERIFY(session.finish(bloc->markAsInUse({store}, false)));
        const auto *released = bloc->state().as<UpdateFinished<DeviceInterface>>();
        QVERIFY(released && released->areAllDataAffected);
        QCOMPARE(session.requests(u"DELETE rest/mods/dali/ethernet"_s).size(), 1);
        QVERIFY(session.settle([&] { return !entryOf(lines->state(), store.id()); }));
        // Structures and task modules are read again a little later.
        session.clock.advance(core::Milliseconds(2000));
        // The log was emptied before the release, so a read of the task modules found here belongs
        // to the release and not to the login or the earlier commands.
        QVERIFY(session.settle([&] { return !session.requests(u"taskmodules"_s).isEmpty(); }));
    }

    void partialScanStartsAndMarksTheLineRunning()
    {
        Session session;
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return lines->state().isLoaded(); }));
        auto bloc = session.registry.get<DeviceInterfaceManagementBloc>();
        const DeviceInterface hall = entryOf(lines->state(), kHall)->deviceInterface;
        session.standIn->clearRequestLog();

        test::runTask(bloc->startScan(hall, domain::InterfaceScanType::partial));

        const auto *finished = bloc->state().as<UpdateFinished<DeviceInterface>>();
        QVERIFY(finished);
        // Unlike the search with reset, a partial search reports the one line it was started on,
        // already marked as searching with progress 0.
        QCOMPARE(finished->updatedData.size(), 1);
        QVERIFY(finished->updatedData.first().scanInformation().active);
        QCOMPARE(finished->updatedData.first().scanInformation().progress, 0);
        QCOMPARE(session.requests(u"PUT"_s).size(), 1);
        // The interface list re-reads the line and follows its scan to the end.
        QVERIFY(session.settle([&] {
            const auto entry = entryOf(lines->state(), kHall);
            return entry && entry->deviceInterface.scanInformation().progress == 100
                   && !session.requests(u"busscan"_s).isEmpty();
        }));
    }

    // "Search all" starts a partial search on each given line that is
    // connected and not searching already. The second line of the site is
    // not connected.
    void searchAllSkipsTheLinesAlreadySearching_data()
    {
        QTest::addColumn<QStringList>("searching");
        QTest::addColumn<QStringList>("started");
        QTest::newRow("none searching") << QStringList() << QStringList{kHall};
        QTest::newRow("first searching") << QStringList{kHall} << QStringList();
    }
    void searchAllSkipsTheLinesAlreadySearching()
    {
        QFETCH(QStringList, searching);
        QFETCH(QStringList, started);
        Session session;
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return lines->state().isLoaded(); }));
        auto bloc = session.registry.get<DeviceInterfaceManagementBloc>();
        // The search state of each line is taken from the row and not from the site, where the
        // second line is scanning by itself. A line listed as searching gets active with progress
        // 0, the others inactive with 100. The command is given these copies and decides by them.
        std::vector<DeviceInterface> given;
        for (const QString &id : {kHall, kHall2}) {
            DeviceInterface line = entryOf(lines->state(), id)->deviceInterface;
            const bool active = searching.contains(id);
            given.push_back(
                line.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              line.scanInformation().copyWith(active, active ? 0 : 100)));
        }
        // The rows expect no search on the second line. This holds because the line is not
        // connected, so a change of the site that connected it would fail here and not in the
        // comparison below.
        QVERIFY(given.back().connectionState()
                != domain::DeviceInterfaceConnectionState::connected);
        session.standIn->clearRequestLog();

        test::runTask(bloc->startAllScans(given, domain::InterfaceScanType::partial));

        const QStringList puts = session.requests(u"PUT"_s);
        // The sizes are compared first, which also keeps the index below within the list. Lines
        // are matched by their port: the section after the last underscore of
        // "ethernet_001122aabbcc_9001" is "9001".
        QCOMPARE(puts.size(), started.size());
        for (qsizetype i = 0; i < started.size(); ++i) {
            QVERIFY2(puts.at(i).contains(started.at(i).section(u'_', -1)), qPrintable(puts.at(i)));
        }
    }

    void lightCommandsAreDebouncedIntoOneBroadcast()
    {
        Session session;
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return lines->state().isLoaded(); }));
        auto bloc = session.registry.get<DeviceInterfaceManagementBloc>();
        const DeviceInterface hall = entryOf(lines->state(), kHall)->deviceInterface;
        session.standIn->clearRequestLog();

        domain::LightParameter off;
        off.newOnState = domain::OnState{false};
        domain::LightParameter dimmed;
        dimmed.newOnState = domain::OnState{true};
        dimmed.newBrightness = domain::Brightness(200);
        // Both commands return at once and the sending waits for a pause in the input. The second
        // one comes 200 ms after the first, before that pause is over, and replaces it.
        bloc->updateLightParameter(hall, off);
        session.clock.advance(core::Milliseconds(200));
        bloc->updateLightParameter(hall, dimmed);
        QVERIFY(
            session.settle([&] { return bloc->state().is<UpdateFinished<DeviceInterface>>(); }));

        const QStringList writes = session.requests(u"PUT rest/devices/lights/41"_s);
        // The two writes are the two halves of the last command: first switched on, then the
        // brightness. The earlier "off" left no trace; had it been sent, there would be a further
        // write and the first one would not say true.
        QCOMPARE(writes.size(), 2);
        QVERIFY2(writes.at(0).contains(u"onoff"_s) && writes.at(0).contains(u"true"_s),
                 qPrintable(writes.join(u'\n')));
        QVERIFY2(writes.at(1).contains(u"levelcontrol"_s), qPrintable(writes.join(u'\n')));
    }

    void identifyRenewsOnTheClockAndStops()
    {
        Session session;
        auto identify = session.registry.get<IdentifyDevicesCubit>();
        auto logical = session.registry.get<domain::LogicalDeviceRepository>();
        core::OrderedSet<domain::AnyLogicalDevice> light;
        core::OrderedSet<domain::AnyLogicalDevice> all;
        // An error while reading the lights is turned into a test failure with its text, which
        // names the cause better than an exception leaving the slot.
        try {
            all = test::runTask(logical->findByType<domain::Light>());
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
        // The test goes on with the single light 41, so each request counted below stands for one
        // step of the identification and not for one of several lights.
        for (const auto &device : all) {
            if (device.id() == u"41"_s) {
                light.insert(device);
            }
        }
        QCOMPARE(light.size(), 1);
        QStringList events;
        auto seen = session.registry.get<core::EventBus>()->on<IdentifyEvent>().listen(
            [&](const auto &event) { events.append(toString(event->type)); });
        session.standIn->clearRequestLog();

        test::runTask(identify->identifyLogicalDevices(light, {}));
        // The light is already being identified, so this call must not send anything: the count
        // checked next is still 1.
        test::runTask(identify->identifyLogicalDevices(light, {})); // already identifying
        QCOMPARE(session.requests(u"identify"_s).size(), 1);
        // The clock is moved by exactly one renewal period, and the wait is given a pause of 0, so
        // just timers that are already due run. A longer pause could let the following renewal run
        // too and spoil the count of 2.
        session.clock.advance(IdentifyDevicesCubit::renewalPeriod);
        QVERIFY(session.settle([&] { return session.requests(u"identify"_s).size() == 2; },
                               core::Milliseconds(0)));
        // The first set is what to start and the second what to stop. With the start set empty,
        // this call ends the identification and sends the third request.
        test::runTask(identify->identifyLogicalDevices({}, light));

        const QStringList requests = session.requests(u"identify"_s);
        QCOMPARE(requests.size(), 3);
        QVERIFY2(requests.at(1).contains(uR"("identify":true)"_s)
                     && requests.at(1).contains(u"30"_s),
                 qPrintable(requests.join(u'\n')));
        QVERIFY2(requests.at(2).contains(uR"("identify":false)"_s),
                 qPrintable(requests.join(u'\n')));
        // Events reach their listeners through the event loop, so they are delivered before the
        // list is compared.
        test::flushEvents();
        QCOMPARE(events, (QStringList{u"IdentifyEventType.identifyStart"_s,
                                      u"IdentifyEventType.identifyStart"_s,
                                      u"IdentifyEventType.identifyStop"_s}));
    }

    // Logging out stops the lights that still blink, with a request and an
    // event, instead of leaving them blinking for up to 30 s.
    void theSessionsEndStopsIdentification()
    {
        Session session;
        auto identify = session.registry.get<IdentifyDevicesCubit>();
        const auto all = test::runTask(
            session.registry.get<domain::LogicalDeviceRepository>()->findByType<domain::Light>());
        QVERIFY(!all.isEmpty());
        QStringList events;
        auto seen = session.registry.get<core::EventBus>()->on<IdentifyEvent>().listen(
            [&](const auto &event) { events.append(toString(event->type)); });
        test::runTask(identify->identifyLogicalDevices({all.first()}, {}));
        // Gives up the test's own reference. Kept, it would hold the holder alive beyond the
        // logout, and the end of the session would not be what ends the identification.
        identify.reset();
        session.standIn->clearRequestLog();

        test::runTask(session.login->disconnect());
        // The session's clock does not move during this wait, so the request has to be sent by the
        // logout itself and cannot come from a timer. The log was emptied after the start, which
        // leaves the stopping request as the one to find.
        QVERIFY(test::runUntil([&] { return !session.requests(u"identify"_s).isEmpty(); }));
        test::flushEvents();
        const QStringList requests = session.requests(u"identify"_s);
        QCOMPARE(requests.size(), 1);
        QVERIFY2(requests.first().contains(uR"("identify":false)"_s), qPrintable(requests.first()));
        QCOMPARE(events.last(), u"IdentifyEventType.identifyStop"_s);
    }

    void aSwitchIsIdentifiedWithoutARequest()
    {
        Session session;
        auto identify = session.registry.get<IdentifyDevicesCubit>();
        QStringList events;
        auto seen = session.registry.get<core::EventBus>()->on<IdentifyEvent>().listen(
            [&](const auto &event) { events.append(toString(event->type)); });
        // The switch is built by hand and not read from the gateway, as its id is of no matter: no
        // request is expected that would carry it. Starting and stopping still have to be
        // announced as events, because listeners within the program show the identification from
        // these.
        const domain::BasicSwitch input(u"71"_s, domain::Name::withoutValidation(u"Door"_s),
                                        domain::ButtonState::released,
                                        domain::SwitchFunction::touchDim, {}, {}, {},
                                        domain::BasicSwitch::defaultLongPressAction,
                                        domain::BasicSwitch::defaultShortPressAction);
        session.standIn->clearRequestLog();
        test::runTask(identify->identifyLogicalDevices({input}, {}));
        test::runTask(identify->identifyLogicalDevices({}, {input}));
        QCOMPARE(session.requests(u"identify"_s), QStringList());
        test::flushEvents();
        QCOMPARE(events, (QStringList{u"IdentifyEventType.identifyStart"_s,
                                      u"IdentifyEventType.identifyStop"_s}));
    }

    void deleteDevicesDeletesInOrderAndIgnoresASecondCall()
    {
        Session session;
        auto devices = session.registry.get<GetPhysicalDevicesCubit>();
        test::runTask(devices->getDevices());
        QVERIFY(devices->state().isLoaded());
        auto deleting = session.registry.get<DeleteDevicesCubit>();
        int groupUpdates = 0;
        auto groupsSeen =
            session.registry.get<core::EventBus>()->on<UpdateFinished<domain::Group>>().listen(
                [&](const auto &) { ++groupUpdates; });
        session.standIn->clearRequestLog();

        // A QCoro task runs at once up to its first suspension, so the first deletion is already
        // under way when the second call is made. Both tasks are kept, and the wait below goes by
        // the state of the holder, not by the tasks.
        auto first = deleting->deleteDevices(devices->state().lights);
        auto second = deleting->deleteDevices(devices->state().lights); // busy: nothing
        QVERIFY(
            session.settle([&] { return deleting->state().is<DeletePhysicalDevicesFinished>(); }));

        // One DELETE and one announcement for the groups, although the command was given twice:
        // the second call neither sends nor announces anything.
        QCOMPARE(session.requests(u"DELETE"_s).size(), 1);
        QCOMPARE(groupUpdates, 1);
        // Every reader of the physical devices reloads from the finished state.
        QVERIFY(session.settle(
            [&] { return devices->state().isLoaded() && devices->state().lights.isEmpty(); }));
    }

    void aDeletedPlacedLightReReadsItsGroupAndBuilding()
    {
        Session session(tools::builtInSite(u"commissioning"_s));
        auto preloading = session.registry.get<DataPreloadingCubit>();
        // The preloading runs with the logged-in user before anything is deleted. The log is
        // emptied afterwards, so the reads of the group and the structures found at the end come
        // from the deletion and not from here.
        test::runTask(preloading->init(*session.login->state().user()));
        auto devices = session.registry.get<GetPhysicalDevicesCubit>();
        test::runTask(devices->getDevices());
        core::OrderedSet<domain::AnyPhysicalDevice> entrance;
        // Looks for the physical light by a logical id it carries, since deletion works on
        // physical devices. Exactly one must match; with none the deletion would be given an empty
        // set.
        for (const auto &light : devices->state().lights) {
            if (light->logicalDeviceIds().contains(u"54"_s)) {
                entrance.insert(light);
            }
        }
        QCOMPARE(entrance.size(), 1);
        auto deleting = session.registry.get<DeleteDevicesCubit>();
        session.standIn->clearRequestLog();

        auto running = deleting->deleteDevices(entrance);
        QVERIFY(
            session.settle([&] { return deleting->state().is<DeletePhysicalDevicesFinished>(); }));

        // The deletion names the light by 54, the logical id it was picked by, and needs just one
        // request.
        QCOMPARE(session.requests(u"DELETE"_s).size(), 1);
        QVERIFY(session.requests(u"DELETE"_s)
                    .first()
                    .startsWith(u"DELETE rest/devices/lights?deviceId=54&"_s));
        // The group that held the light and the building it was placed in
        // are read again from the gateway.
        QVERIFY(!session.requests(u"lights/groups/101"_s).isEmpty());
        // Neither this check nor the one before it waits. Both reads have to be in the log as soon
        // as the wait for the finished deletion returns.
        QVERIFY(!session.requests(u"structures"_s).isEmpty());
    }

    void statesHaveTheirTextForms_data()
    {
        // The rows carry texts already printed and not the states, so a single comparison serves
        // states of different types.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // All fields differ from their defaults, so a field that was missing from the text or
        // printed from a fixed value would show.
        GatewayUpdateState loaded;
        loaded.kind = GatewayUpdateState::Kind::loaded;
        loaded.canStartUpdate = true;
        loaded.updateState = GatewayFirmwareUpdateState::runningUpdate;
        loaded.updateProgress = 0.5;
        QTest::newRow("update: init")
            << GatewayUpdateState().toString() << u"GatewayUpdateState.init()"_s;
        QTest::newRow("update: loaded")
            << loaded.toString()
            << u"GatewayUpdateState.loaded(canStartUpdate: true, updateState: "
               u"GatewayFirmwareUpdateState.runningUpdate, updateProgress: 0.5)"_s;
        // Only the kind is set, so the text shows the defaults of the other fields. A whole
        // progress still prints with its decimal place, as 0.0.
        QTest::newRow("update: loaded, nothing to do")
            <<
            [] {
                GatewayUpdateState idle;
                idle.kind = GatewayUpdateState::Kind::loaded;
                return idle.toString();
            }()
            << u"GatewayUpdateState.loaded(canStartUpdate: false, updateState: "
               u"GatewayFirmwareUpdateState.noUpdateAvailable, updateProgress: 0.0)"_s;
        QTest::newRow("update: failure")
            << GatewayUpdateState::failure(domain::DomainError::technicalError).toString()
            << u"GatewayUpdateState.failure(error: DomainError.technicalError)"_s;
        QTest::newRow("lines: initial loading")
            << GetDeviceInterfaceState::initialLoading().toString()
            << u"GetDeviceInterfaceState.initialLoading()"_s;
        QTest::newRow("lines: reloading") << GetDeviceInterfaceState::reloading().toString()
                                          << u"GetDeviceInterfaceState.reloading()"_s;
        QTest::newRow("lines: loaded, none")
            << GetDeviceInterfaceState::loaded({}, {}).toString()
            << u"GetDeviceInterfaceState.loaded(availableInterfaceStates: {}, "
               u"usedInterfaceStates: {})"_s;
        QTest::newRow("lines: failure")
            << GetDeviceInterfaceState::failure(domain::DomainError::unsupported).toString()
            << u"GetDeviceInterfaceState.failure(error: DomainError.unsupported)"_s;
    }
    void statesHaveTheirTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // The loaded lines print each entry by its line's own text form.
    void loadedLinesPrintTheirLines()
    {
        Session session;
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        // The text is checked in parts, because the printed form of the lines themselves is theirs
        // to decide.
        QVERIFY(session.settle([&] { return lines->state().isLoaded(); }));
        const GetDeviceInterfaceState &state = lines->state();
        const QString text = state.toString();
        QVERIFY2(text.startsWith(u"GetDeviceInterfaceState.loaded(availableInterfaceStates: {"_s),
                 qPrintable(text));
        // The comma behind the first line demands a further entry, so this check fails if just one
        // line is printed.
        QVERIFY(text.contains(u"}, usedInterfaceStates: {"_s
                              + state.usedInterfaceStates.first().deviceInterface.toString()
                              + u", "_s));
        QVERIFY(text.endsWith(u"})"_s));
    }

    void coupleFirmwareIsNotAskedForWithoutPremium()
    {
        // The default variant is the one without premium, in contrast to the coupler update
        // further down.
        Session session;
        auto update = session.registry.get<GatewayUpdateCubit>();
        session.standIn->clearRequestLog();

        // Loading has to succeed although nothing is asked: the state is loaded and says that
        // there is no update, which is not the same as a failure.
        test::runTask(update->load());

        QVERIFY(update->state().isLoaded());
        QCOMPARE(update->state().updateState, GatewayFirmwareUpdateState::noUpdateAvailable);
        QCOMPARE(session.requests(u"ethernet/update"_s), QStringList());
    }

    // The overview on the real widgets: the lines in use with their counts
    // and the MAC search.
    void overviewShowsTheLinesAndFiltersThem()
    {
        Session session;
        presentation::test::ScreenWindow window;
        auto *page = showOverview(session, window);
        // Looks the label up anew on each call, as a rebuilt page may have replaced it. A missing
        // label gives an empty text, so the check on its ending fails in the normal way and a null
        // pointer is not followed.
        const auto title = [page](const QString &name) {
            const auto *label = page->findChild<presentation::QvLabel *>(name);
            return label ? label->text() : QString();
        };
        // `showOverview` waited for the second line's tile. The count in the title and the first
        // tile are waited for here, before the picture is taken.
        QVERIFY(session.settle([&] {
            return title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(2)"_s)
                   && page->findChild<QWidget *>(u"QvDeviceInterfaceTile_"_s + kHall) != nullptr;
        }));
        // The picture is for people to look at. Whether it could be saved is not checked, so a
        // directory that cannot be written does not fail the test.
        page->grab().save(QDir(QStringLiteral(APP_SCREENSHOT_DIR)).filePath(u"overview.png"_s));

        // A search text no line's MAC address holds empties the lines in use.
        page->setSearchText(u"DD"_s);
        // Removes the tiles and labels given up by the search, so that the lookups below meet the
        // new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(0)"_s));
        QVERIFY(page->findChild<QWidget *>(u"AddInterfacesInfoTile"_s));
        page->setSearchText({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(2)"_s));

        // The arrow beside the count folds the lines in use away and back;
        // the count stays.
        const auto clickFold = [page] {
            auto *fold = page->findChild<QWidget *>(u"DeviceInterfacesInUseToggle"_s);
            QVERIFY(fold != nullptr);
            QTest::mouseClick(fold, Qt::LeftButton, {}, fold->rect().center());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Asks for a tile that exists and is visible, so it covers both ways of folding: hiding
        // the tiles and removing them.
        const auto hallShown = [page] {
            const auto *tile = page->findChild<QWidget *>(u"QvDeviceInterfaceTile_"_s + kHall);
            return tile != nullptr && tile->isVisible();
        };
        QVERIFY(session.settle(hallShown));
        clickFold();
        QVERIFY(!hallShown());
        QVERIFY(title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(2)"_s));
        clickFold();
        QVERIFY(session.settle(hallShown));
    }

    // The delete sheet leaves the page usable: a second line joins the
    // selection, Cancel of the question keeps it, and a confirmed delete
    // takes both lines out of use and ends the selection.
    void theDeleteSheetKeepsTheSelectionUntilConfirmed()
    {
        // Ethernet lines are taken out of use on premium gateways.
        Session session(tools::builtInSite(u"dali_ethernet"_s), tools::GatewayVariant::premium);
        presentation::test::ScreenWindow window;
        auto *page = showOverview(session, window);
        // Tiles are looked up by id each time and never kept, as a change of the selection may
        // build them anew.
        const auto tile = [page](const QString &id) {
            return page->findChild<presentation::QvDeviceInterfaceTile *>(
                u"QvDeviceInterfaceTile_"_s + id);
        };
        // The ids are listed in a fixed order and not in the order of selection, so the
        // comparisons do not depend on which line was chosen first.
        const auto selected = [&] {
            QStringList ids;
            for (const QString &id : {kHall, kHall2}) {
                if (tile(id) != nullptr && tile(id)->isSelected()) {
                    ids.append(id);
                }
            }
            return ids;
        };
        // A missing sheet and a hidden one both give null, so `sheet() == nullptr` reads as "no
        // sheet on screen".
        const auto sheet = [page] {
            auto *found = page->findChild<QWidget *>(u"DeviceInterfaceManagementBottomSheet"_s);
            return found != nullptr && found->isVisible() ? found : nullptr;
        };
        const auto longPress = [&](const QString &id) {
            // The desktop's long press.
            const QPoint at = tile(id)->rect().center();
            // The event carries the position twice, within the tile and on the screen, as a real
            // one would. It is sent and not posted, so it has been handled when `sendEvent`
            // returns.
            QContextMenuEvent press(QContextMenuEvent::Mouse, at, tile(id)->mapToGlobal(at));
            QApplication::sendEvent(tile(id), &press);
            test::flushEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QVERIFY(tile(kHall) != nullptr);
        longPress(kHall);
        QCOMPARE(selected(), QStringList{kHall});
        QVERIFY(sheet() != nullptr);
        // The sheet's own Cancel ends the selection.
        click(sheet()->findChild<QWidget *>(u"BottomSheetCancelButton"_s));
        QVERIFY(selected().isEmpty());
        QVERIFY(sheet() == nullptr);

        longPress(kHall);
        // While a selection is active, an ordinary click adds the line to it, so no second long
        // press is needed.
        click(tile(kHall2));
        QCOMPARE(selected(), QStringList({kHall, kHall2}));

        session.standIn->clearRequestLog();
        click(sheet()->findChild<QWidget *>(u"QvDialogConfirm"_s));
        // The question lies in the overlay host and the sheet in the page. Both have a
        // "QvDialogConfirm", so each button is searched for under its own parent; a search over
        // the whole window could meet the wrong one.
        click(window.host->findChild<QWidget *>(u"QvDialogCancel"_s));
        presentation::test::OverlayTestWindow::settle();
        QCOMPARE(selected(), QStringList({kHall, kHall2}));
        QVERIFY(sheet() != nullptr);

        click(sheet()->findChild<QWidget *>(u"QvDialogConfirm"_s));
        click(window.host->findChild<QWidget *>(u"QvDialogConfirm"_s));
        QVERIFY(session.settle([&] { return sheet() == nullptr && selected().isEmpty(); }));
        // Each lane is released by a request of its own, so two selected lines make two DELETE
        // requests although both have the same MAC address.
        QVERIFY(session.settle(
            [&] { return session.requests(u"DELETE rest/mods/dali/ethernet"_s).size() == 2; }));
    }

    // A failed read of the lines keeps the lines shown last, with "Update"
    // enabled for a retry, instead of the loading placeholder.
    void aFailedReadKeepsTheLinesShown()
    {
        Session session;
        presentation::test::ScreenWindow window;
        auto *page = showOverview(session, window);
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        // The error is set after the page has loaded its lines, so it meets the reading started by
        // "Update" and not the first one.
        session.standIn->setStatusOverride(u"rest/mods/dali/interfaces"_s, 500);
        auto *update = page->findChild<QWidget *>(u"DeviceInterfaceOverviewUpdate"_s);
        click(update);
        QVERIFY(session.settle(
            [&] { return lines->state().kind == GetDeviceInterfaceState::Kind::failure; }));
        // The holder's state is already the failure, but the page follows through the event loop.
        // Without this step the checks would look at the page as it was before the failure.
        test::flushEvents();
        QVERIFY(page->findChild<QWidget *>(u"QvDeviceInterfaceTile_"_s + kHall) != nullptr);
        QVERIFY(page->findChild<QWidget *>(u"QvDeviceInterfaceTile_"_s + kHall2) != nullptr);
        QVERIFY(page->findChild<presentation::QvLabel *>(u"DeviceInterfacesInUseTitle"_s)
                    ->text()
                    .endsWith(u"(2)"_s));
        QVERIFY(update->isEnabled());
    }

    // The add-manually dialog ends only with its own command: another
    // command finishing first leaves it open.
    void addManuallyEndsWithItsOwnCommand_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("added: true") << false;
        QTest::newRow("refused: no result") << true;
    }
    void addManuallyEndsWithItsOwnCommand()
    {
        QFETCH(bool, refused);
        Session session;
        auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return lines->state().isLoaded(); }));
        auto bloc = session.registry.get<DeviceInterfaceManagementBloc>();
        auto texts = session.registry.get<l10n::AppLocalizations>();
        presentation::test::ScreenWindow window;
        window.show(new QWidget);
        if (refused) {
            session.standIn->setStatusOverride(u"rest/mods/dali/ethernet"_s, 500);
        }
        // Two levels tell three outcomes apart. An empty outer value means the dialog is still
        // open; an outer value with an empty inner one means it closed without a result; both
        // filled is the dialog's answer.
        std::optional<std::optional<bool>> result;
        // The coroutine writes into the local `result` through a pointer, so the test has to wait
        // for the dialog to close before it returns. All that the coroutine uses comes in as
        // parameters, which live in its frame until it ends.
        core::detach(
            [](QPointer<QWidget> context, const l10n::AppLocalizations *texts,
               std::shared_ptr<DeviceInterfaceManagementBloc> bloc,
               std::optional<std::optional<bool>> *result) -> QCoro::Task<> {
                auto showing = presentation::showQvDialog<bool>(context, [texts, bloc] {
                    return new presentation::AddDeviceInterfaceManuallyDialog(bloc, *texts);
                });
                *result = co_await showing;
            }(window.root.get(), texts.get(), bloc, &result),
            u"the add-manually dialog"_s);
        test::flushEvents();
        auto *dialog = window.find<presentation::AddDeviceInterfaceManuallyDialog>(
            u"AddDeviceInterfaceManuallyDialog"_s);
        QVERIFY(dialog != nullptr);
        // Without refusal a line is taken out of use meanwhile: its request
        // goes first, and its finish (all data affected) comes while the
        // line is being added.
        std::optional<QCoro::Task<>> releasing;
        // Whether the dialog was still open when the first command with all
        // data affected (the release) finished.
        std::optional<bool> openWhenOthersFinished;
        // `openWhenOthersFinished` is asked whether it is filled, not whether it is true. So the
        // first finish with all data affected decides, also when it stores false, and the later
        // ones leave the value alone.
        auto watching = bloc->stream().listen([&](const UpdateStateValue<DeviceInterface> &state) {
            const auto *finished = state.as<UpdateFinished<DeviceInterface>>();
            if (finished && finished->areAllDataAffected && !openWhenOthersFinished) {
                openWhenOthersFinished = !result.has_value();
            }
        });
        // In the refused row nothing is released, because the set status answers DELETE on the
        // same path too and the release would fail as well. The task starts running when it is
        // created, which sends its request ahead of the one for the new line; it is kept in order
        // to be awaited at the end.
        if (!refused) {
            releasing.emplace(
                bloc->markAsInUse({entryOf(lines->state(), kHall2)->deviceInterface}, false));
        }
        window.find<presentation::QvTextInputField>(u"MacTextField"_s)
            ->setText(u"00:11:22:aa:bb:ee"_s);
        window.find<presentation::QvTextInputField>(u"IpTextField"_s)->setText(u"192.0.2.30"_s);
        dialog->confirm();
        QVERIFY(session.settle([&] { return result.has_value(); }));
        if (releasing) {
            QCOMPARE(openWhenOthersFinished, std::optional<bool>(true));
        }
        // The dialog closes in both rows, and the inner value makes the difference: a refusal
        // closes it without a result.
        QCOMPARE(result->has_value(), !refused);
        QVERIFY(!session.requests(u"POST rest/mods/dali/ethernet"_s).isEmpty());
        if (releasing) {
            // The release reloads its structures a little later.
            session.clock.advance(core::Milliseconds(3000));
            // The release is awaited before the session ends. Its pause was passed on the virtual
            // clock just above; `runTask` is not given that clock.
            test::runTask(std::move(*releasing));
        }
    }

    // A whole coupler update against the stand-in: each coupler goes
    // offline and comes back updated, and the run ends with nothing left
    // to update and the full progress.
    void theCouplerUpdateRunsToItsEnd()
    {
        Session session(tools::builtInSite(u"dali_ethernet"_s), tools::GatewayVariant::premium);
        auto update = session.registry.get<GatewayUpdateCubit>();
        test::runTask(update->load());
        // This check gives the later wait its meaning. Had the gateway nothing to update from the
        // start, the wait for "no update available" would be met without any update having run.
        QCOMPARE(update->state().updateState, GatewayFirmwareUpdateState::updateAvailable);
        test::runTask(update->startUpdate());
        // `settle` lets the pauses between the holder's readings pass, so the run takes little
        // real time. The loaded state is asked for as well, because the update state means
        // something only there.
        QVERIFY(session.settle([&] {
            return update->state().isLoaded()
                   && update->state().updateState == GatewayFirmwareUpdateState::noUpdateAvailable;
        }));
        QCOMPARE(update->state().updateProgress, 1.0);
    }

    void theCouplerUpdateDialogShowsAFailure()
    {
        Session session;
        auto update = session.registry.get<GatewayUpdateCubit>();
        auto texts = session.registry.get<l10n::AppLocalizations>();
        presentation::test::ScreenWindow window;
        window.show(new QWidget);
        // The dialog's answer is of no interest, so `then` drops it and leaves a task without a
        // value, which is what `detach` takes.
        core::detach(
            presentation::showQvDialog<bool>(
                window.root.get(),
                [texts, update] { return new presentation::GatewayUpdateDialog(update, *texts); })
                .then([](std::optional<bool>) {}),
            u"the coupler update dialog"_s);
        test::flushEvents();
        // The error is set with the dialog already open, so the dialog has to change from its
        // first contents to the failure.
        session.standIn->setStatusOverride(u"rest/mods/dali/ethernet/update"_s, 500);
        test::runTask(update->startUpdate());
        QVERIFY(session.settle(
            [&] { return update->state().kind == GatewayUpdateState::Kind::failure; }));
        test::flushEvents();
        // The title is compared with the localized text and not with a literal, so the check holds
        // in whatever language the registry set up.
        const auto *title = window.find<presentation::QvLabel>(u"GatewayUpdateDialogTitle"_s);
        QCOMPARE(title->text(), texts->simple_text_constant_error_occurred());
        QVERIFY(window.find<QWidget>(u"GatewayUpdateDialogOk"_s)->isVisible());
        // The Cancel button still exists and is merely hidden, so its visibility is checked and
        // not its absence.
        QVERIFY(!window.find<QWidget>(u"GatewayUpdateDialogCancel"_s)->isVisible());
    }

    // On the commissioning line every found device's sheet shows its own DALI
    // short address, so that two luminaires can be told apart before one is
    // deleted; the delete question names the address too.
    void everyFoundDeviceShowsItsShortAddress()
    {
        Session session(tools::builtInSite(u"commissioning"_s));
        auto texts = session.registry.get<l10n::AppLocalizations>();
        presentation::test::ScreenWindow window;
        test::FakeClock snackBarClock;
        showFirstLineDetails(session, window, snackBarClock,
                             session.registry.get<DeleteDevicesCubit>());
        QStringList tiles;
        QVERIFY(session.settle([&] {
            // The condition runs many times during the wait, so the list is emptied each time;
            // otherwise the tiles would pile up beyond 6. Names are collected and not pointers,
            // because a tile may be replaced before its turn comes.
            tiles.clear();
            for (const QWidget *widget : window.root->findChildren<QWidget *>()) {
                if (widget->objectName().startsWith(u"DeviceTile_"_s) && widget->isVisible()) {
                    tiles.append(widget->objectName());
                }
            }
            return tiles.size() == 6; // four luminaires, a sensor, a coupler
        }));
        QStringList addresses;
        for (const QString &tile : std::as_const(tiles)) {
            click(window.find<QWidget>(tile));
            const auto *row = window.find<QWidget>(u"DeviceFailureSideSheetAddress"_s);
            QVERIFY2(row != nullptr, qPrintable(tile));
            // The row holds two labels, the caption and the address. Children are found in the
            // order in which they were added, so the last one is the address.
            const auto labels = row->findChildren<presentation::QvLabel *>();
            QCOMPARE(labels.size(), 2);
            addresses.append(labels.last()->text());
            QVERIFY2(!addresses.last().isEmpty(), qPrintable(tile));
            // The question is looked at for the first device only, and it is cancelled, so the
            // device stays and the loop still meets all 6.
            if (addresses.size() == 1) {
                click(window.find<QWidget>(u"DeviceFailureSideSheetDelete"_s));
                const auto *question = window.find<presentation::QvLabel>(u"QvDialogSubitle"_s);
                QVERIFY(question->text().contains(texts->simple_text_constant_dali_short_address()
                                                  + u' ' + addresses.last()));
                click(window.find<QWidget>(u"QvDialogCancel"_s));
            }
            click(window.find<QWidget>(u"SideSheetCloseButton"_s));
            // The sheet has to be gone before the next tile is clicked. Otherwise the next lookup
            // could find the row of the device before and take the same address twice.
            QVERIFY(session.settle(
                [&] { return window.find<QWidget>(u"DeviceFailureSideSheet"_s) == nullptr; }));
        }
        // Two devices showing the same address would shrink the list, so 6 entries after removing
        // duplicates mean 6 different addresses.
        addresses.sort();
        addresses.removeDuplicates();
        QCOMPARE(addresses.size(), 6);
    }

    // Deleting a device asks first; a deletion the gateway refuses is shown.
    void aDeviceIsDeletedAfterTheQuestion_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused by the gateway") << true;
    }
    void aDeviceIsDeletedAfterTheQuestion()
    {
        QFETCH(bool, refused);
        Session session;
        auto texts = session.registry.get<l10n::AppLocalizations>();
        auto deleting = session.registry.get<DeleteDevicesCubit>();
        presentation::test::ScreenWindow window;
        test::FakeClock snackBarClock;
        showFirstLineDetails(session, window, snackBarClock, deleting);
        auto *messenger = presentation::QvScaffoldMessenger::of(window.root.get());
        // The name of the tile is kept and not the tile, so that the same device can be looked for
        // again after the page has rebuilt its sections.
        QString tile;
        QVERIFY(session.settle([&] {
            for (const QWidget *widget : window.root->findChildren<QWidget *>()) {
                if (widget->objectName().startsWith(u"DeviceTile_"_s) && widget->isVisible()) {
                    tile = widget->objectName();
                }
            }
            return !tile.isEmpty();
        }));
        // The refusal is set once the tiles are shown, so that it meets the deletion and cannot
        // disturb the loading of the lights.
        if (refused) {
            session.standIn->setStatusOverride(u"rest/devices/lights"_s, 500);
        }
        session.standIn->clearRequestLog();
        QTest::mouseClick(window.find<QWidget>(tile), Qt::LeftButton);
        test::flushEvents();
        // The sheet's title in the menu-header style, and its delete row
        // marked as destructive.
        const auto *title = window.find<presentation::QvLabel>(u"DeviceFailureSideSheetTitle"_s);
        QVERIFY(title != nullptr);
        QCOMPARE(title->style().size, presentation::qvTheme().texts.menuHeader.size);
        QCOMPARE(window.find<QWidget>(u"DeviceFailureSideSheetDelete"_s)
                     ->findChild<presentation::QvLabel *>()
                     ->color(),
                 presentation::qvTheme().colorScheme.error);
        QTest::mouseClick(window.find<QWidget>(u"DeviceFailureSideSheetDelete"_s), Qt::LeftButton);
        test::flushEvents();
        QCOMPARE(session.requests(u"DELETE"_s), QStringList()); // asked first
        // The question names the device and its action.
        const auto *question = window.find<presentation::QvLabel>(u"QvDialogSubitle"_s);
        // The quotation mark in front belongs to the expected text: the name of the device opens a
        // quoted part of the question. The 1 selects the singular form.
        QVERIFY(question->text().contains(u'"' + texts->simple_text_constant_lights(1)));
        QCOMPARE(window.find<QAbstractButton>(u"QvDialogConfirm"_s)->text(),
                 texts->simple_text_constant_delete());
        // The answer is given by key, so the button's handling of Return is tested along with the
        // deletion.
        QTest::keyClick(window.find<QAbstractButton>(u"QvDialogConfirm"_s), Qt::Key_Return);
        // The wait ends with either outcome, as it asks only that the command has neither yet to
        // start nor is still running. This lets both rows share it.
        QVERIFY(session.settle([&] {
            return !deleting->state().is<UpdateInitial<domain::AnyPhysicalDevice>>()
                   && !deleting->state().is<UpdateInProgress<domain::AnyPhysicalDevice>>();
        }));
        test::flushEvents();
        // The request is sent once in both rows, so a refused deletion is not tried again by
        // itself.
        QCOMPARE(session.requests(u"DELETE rest/devices/lights?deviceId=41&"_s).size(), 1);
        // A refusal is also the session's error; the page's own notice names it.
        bool failureShown = false;
        // Several dialogs may have a title of this name, and hidden ones are found too, so it is
        // enough that one of them is visible and names the error.
        for (const auto *title :
             window.root->findChildren<presentation::QvLabel *>(u"QvDialogTitle"_s)) {
            failureShown = failureShown
                           || (title->isVisible()
                               && title->text() == texts->simple_text_constant_error_occurred());
        }
        QCOMPARE(failureShown, refused);
        if (!refused) {
            // The line's devices show again, without the deleted one.
            QVERIFY(session.settle([&] {
                const auto *lights = window.find<QWidget>(u"devicesRecognizedLuminairesSection"_s);
                return lights != nullptr && lights->isVisible() && !window.find<QWidget>(tile);
            }));
        }
        // Only a deletion that went through is reported as done.
        QVERIFY(session.settle([&] { return refused || messenger->current() != nullptr; }));
        // The null check comes first, because in the refused row there may be no notice at all. A
        // notice with another name does not count as a report of a deletion.
        QCOMPARE(messenger->current() != nullptr
                     && messenger->current()->objectName() == u"DeviceDeletedSnackBar"_s,
                 !refused);
    }

    // A DALI search started on the page ends with a notice of what it found.
    void anEndedSearchSaysWhatItFound()
    {
        Session session;
        auto texts = session.registry.get<l10n::AppLocalizations>();
        presentation::test::ScreenWindow window;
        test::FakeClock snackBarClock;
        showFirstLineDetails(session, window, snackBarClock,
                             session.registry.get<DeleteDevicesCubit>());
        auto *messenger = presentation::QvScaffoldMessenger::of(window.root.get());
        QWidget *search = nullptr;
        // The button is looked up in each round, as the page may replace it while loading. The
        // pointer left from the last round is the enabled button that is clicked next.
        QVERIFY(session.settle([&] {
            search = window.find<QWidget>(u"DevicesDaliSearch"_s);
            return search != nullptr && search->isEnabled();
        }));
        // A search that was running when the page opened has its own notice.
        messenger->removeCurrentSnackBar();
        QTest::mouseClick(search, Qt::LeftButton);
        // The notice appears when the search has ended, so `settle` has to carry the search's
        // pauses along. Once there it stays, since the clock of the snack bars stands still.
        QVERIFY(session.settle([&] { return messenger->current() != nullptr; }));
        QCOMPARE(messenger->current()->objectName(), u"DaliSearchFinishedSnackBar"_s);
        const auto lines = session.registry.get<GetDeviceInterfaceCubit>();
        const auto *page = window.find<presentation::DeviceInterfaceDetailsPage>(
            u"DeviceInterfaceDetailsRoutePage"_s);
        // The expected number is taken from the line the page shows after the search. Without a
        // page or a line it becomes -1, so the texts differ and the test fails without following a
        // null pointer.
        const int found = page != nullptr && page->deviceInterface()
                              ? page->deviceInterface()->scanInformation().deviceCount
                              : -1;
        QCOMPARE(messenger->current()
                     ->findChild<presentation::QvLabel *>(u"QvSnackBarMessage"_s)
                     ->text(),
                 texts->device_management_search_finished_text(found));
    }

    // The settings menu stays under the delete question: Cancel closes
    // both and keeps the line; a confirmed delete releases the lane and
    // shows the overview.
    void theMenuStaysOpenUnderTheDeleteQuestion()
    {
        Session session(tools::builtInSite(u"dali_ethernet"_s), tools::GatewayVariant::premium);
        presentation::test::ScreenWindow window;
        int toOverview = 0;
        // Premium is set on both sides, for the gateway above and for the page here. The counter
        // starts at 0 and must stay there until a deletion is confirmed.
        showDetails(session, window, kHall, true, &toOverview);
        session.standIn->clearRequestLog();

        chooseSetting(window, u"DevicesDeleteInterfaceEntry"_s);
        QVERIFY(shown(window, u"QvDialogCancel"_s) != nullptr);
        QVERIFY(shown(window, u"QvContextMenu"_s) != nullptr);
        click(shown(window, u"QvDialogCancel"_s));
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(shown(window, u"QvContextMenu"_s) == nullptr);
        QCOMPARE(toOverview, 0);

        // Cancel closed the menu together with the question, so it has to be opened again for the
        // second attempt.
        chooseSetting(window, u"DevicesDeleteInterfaceEntry"_s);
        click(shown(window, u"QvDialogConfirm"_s));
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(shown(window, u"QvContextMenu"_s) == nullptr);
        // The navigation is checked before the request is waited for, and exactly one is expected:
        // the cancelled attempt must not have left one behind.
        QCOMPARE(toOverview, 1);
        QVERIFY(session.settle([&] {
            const QStringList deletes = session.requests(u"DELETE rest/mods/dali/ethernet"_s);
            // The request names the lane by MAC address and port, not by the id. From
            // "ethernet_001122aabbcc_9001" the address comes back in upper case with colons.
            return deletes.size() == 1
                   && deletes.first().startsWith(
                       u"DELETE rest/mods/dali/ethernet?macAddress=00:11:22:AA:BB:CC&port=9001"_s);
        }));
    }

    // A search with reset is asked for in its own dialog: the menu closes,
    // Cancel (at the left) starts nothing, "Confirm" starts the full scan.
    void theFullScanIsAskedForFirst()
    {
        Session session;
        presentation::test::ScreenWindow window;
        showDetails(session, window, kHall, false);
        session.standIn->clearRequestLog();
        // The filter spans method, path and line, so it leaves out the readings of the same scan,
        // which go to the same path with another method.
        const auto fullScans = [&] {
            return session.requests(u"PUT rest/mods/dali/interfaces/"_s + kHall + u"/busscan"_s);
        };

        chooseSetting(window, u"DevicesFullScanEntry"_s);
        QVERIFY(shown(window, u"QvContextMenu"_s) == nullptr);
        QWidget *dialog = shown(window, u"FullScanDialog"_s);
        QVERIFY(dialog != nullptr);
        QWidget *cancel = shown(window, u"FullScanCancelButton"_s);
        QWidget *confirm = shown(window, u"FullResetButton"_s);
        QVERIFY(cancel != nullptr && confirm != nullptr);
        // Both positions are translated into the dialog's coordinates, because the x of a widget
        // counts from its own parent and the buttons need not share one.
        QVERIFY(cancel->mapTo(dialog, QPoint()).x() < confirm->mapTo(dialog, QPoint()).x());
        click(cancel);
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(shown(window, u"FullScanDialog"_s) == nullptr);
        QVERIFY(fullScans().isEmpty());

        chooseSetting(window, u"DevicesFullScanEntry"_s);
        click(shown(window, u"FullResetButton"_s));
        presentation::test::OverlayTestWindow::settle();
        QVERIFY(shown(window, u"FullScanDialog"_s) == nullptr);
        QVERIFY(session.settle([&] { return !fullScans().isEmpty(); }));
        // The blank at the start of the expected text is the one `requests` puts between target
        // and body, so the whole body is compared and nothing else may be in it.
        QVERIFY(fullScans().first().endsWith(uR"( {"active":true,"mode":"FullScan"})"_s));
    }

    // The detailed scan of the line shown is read only while the
    // application is in the foreground: a pause stops it, a resume starts
    // it again.
    void theDetailedScanPausesWithTheApplication()
    {
        Session session;
        const QString scanPath = u"rest/mods/dali/interfaces/"_s + kHall2 + u"/busscan"_s;
        // Every read moves the stand-in's scan on; set back each round, it
        // runs for as long as the test counts.
        const auto keepScanning = [&] {
            session.standIn->setResource(
                scanPath,
                {{"active", true},
                 {"foundDevices", 0},
                 {"mode", "PartialScan"},
                 {"progress", 20},
                 {"specificDeviceCount", {{"lights", 0}, {"sensors", 0}, {"switches", 0}}},
                 {"doubleAddressingDetected", false},
                 {"doubleAddressingDetection", false}});
        };
        presentation::test::ScreenWindow window;
        showDetails(session, window, kHall2, false, nullptr, u"DevicesFoundHeading"_s);
        const auto detailedReads = [&] {
            session.standIn->clearRequestLog();
            for (int poll = 0; poll < 3; ++poll) {
                keepScanning();
                session.clock.advance(core::Milliseconds(3000));
                test::runUntil([] { return false; }, std::chrono::milliseconds(100));
            }
            return session.requests(scanPath).size();
        };
        // Shows first that the page does read the scan. Without it the 0 expected during the pause
        // would prove nothing.
        QVERIFY(detailedReads() > 0);

        // The offscreen platform reports no lifecycle of its own.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        // What the stop itself reads back goes first.
        test::runUntil([] { return false; }, std::chrono::milliseconds(300));
        QCOMPARE(detailedReads(), 0);

        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        // The number of readings depends on where in its period the polling starts again, so just
        // their presence is asked for.
        QVERIFY(detailedReads() > 0);
    }

    // On phones the header's buttons stand under the line's name, otherwise
    // beside it.
    void theHeaderStacksOnPhones_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("desktop") << QSize(1280, 900) << false;
        QTest::newRow("phone") << QSize(640, 480) << true;
    }
    void theHeaderStacksOnPhones()
    {
        QFETCH(QSize, size);
        QFETCH(bool, stacked);
        Session session;
        presentation::test::ScreenWindow window(size);
        auto *page = showDetails(session, window, kHall, false);
        test::flushEvents();
        const QWidget *title = shown(window, u"DevicesLineTitle"_s);
        const QWidget *search = shown(window, u"DevicesDaliSearch"_s);
        QVERIFY(title != nullptr && search != nullptr);
        // Title and button may have different parents, so both rectangles are moved into the
        // page's coordinates before they are compared.
        const QRect name(title->mapTo(page, QPoint()), title->size());
        const QRect button(search->mapTo(page, QPoint()), search->size());
        // `QRect::bottom` is the last row inside the rectangle: a name at y 10 with a height of 20
        // ends at 29, and a button from 30 on lies fully below it. The second check is the same
        // for left and right. Each layout has to pass one and fail the other, so a button that is
        // both below and beside the name is refused.
        QCOMPARE(button.top() > name.bottom(), stacked);
        QCOMPARE(button.left() > name.right(), !stacked);
    }

    void interfaceListReleasedMidScan()
    {
        Session session;
        {
            // The holder is fetched within a block so that the test's own reference ends with it.
            // After that the session alone keeps the holder, and the logout can release it.
            auto holder = session.registry.get<GetDeviceInterfaceCubit>();
            QVERIFY(session.settle([&] {
                const auto entry = entryOf(holder->state(), kHall2);
                // A progress above 20 makes sure that the scan is in full course when the holder
                // is released.
                return entry && entry->deviceInterface.scanInformation().progress > 20;
            }));
        }
        // Dropping the session scope releases the holder while its scan runs.
        test::runTask(session.login->disconnect());
        // What the released holder still had due passes: its scan polls and
        // the answers already on their way.
        for (int round = 0; round < 10; ++round) {
            // Ten rounds of 500 ms pass 5 s of virtual time, each after 50 ms of real time for
            // answers still under way. Nothing is compared at the end: the test passes if neither
            // a late timer nor a late answer touches the released holder.
            test::runUntil([] { return false; }, std::chrono::milliseconds(50));
            session.clock.advance(core::Milliseconds(500));
        }
    }
};

// Creates the application object that the widgets need and runs the slots. The class is declared
// in a source file and not in a header, so its generated meta-object code has to be included below
// it.
QTEST_MAIN(TestDeviceStateHolders)
#include "tst_device_state_holders.moc"
