// The holders of the DALI lines and devices, as the program registers them,
// against the stand-in gateway serving a site with two Ethernet lines in use
// (one of them scanning) and the lines' broadcast light. The stand-in's
// request log is the oracle; time is virtual.

#include "app/environment.h"
#include "app_test_environment.h"
#include "application/light_management/device_interfaces_management/device_interface_filter.h"
#include "application/light_management/device_interfaces_management/device_interface_management_bloc.h"
#include "application/light_management/device_interfaces_management/gateway_update_cubit.h"
#include "application/light_management/device_interfaces_management/get_device_interface_cubit.h"
#include "application/light_management/device_management/delete_devices_cubit.h"
#include "application/light_management/device_management/get_physical_devices_cubit.h"
#include "application/light_management/device_management/identify_devices_cubit.h"
#include "application/session/orbilume_connection_cubit.h"
#include "built_in_sites.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group.h"
#include "gateway_stand_in.h"
#include "presentation/devices/device_interface_overview_page.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_label.h"
#include "l10n/app_localizations.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "support/fake_clock.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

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
        static std::vector<std::unique_ptr<test::FakeClock>> clocks;
        return *clocks.emplace_back(std::make_unique<test::FakeClock>());
    }

    test::FakeClock &clock = newClock();
    QTemporaryDir dir;
    QString host = test::nextLoopbackHost();
    std::unique_ptr<tools::GatewayStandIn> standIn;
    core::ServiceRegistry registry;
    std::shared_ptr<OrbilumeConnectionCubit> login;

    explicit Session(nlohmann::ordered_json site = tools::builtInSite(u"dali_ethernet"_s))
    {
        tools::GatewayStandInOptions options;
        options.address = QHostAddress(host);
        options.password = kPassword;
        options.fixture = std::move(site);
        standIn = std::make_unique<tools::GatewayStandIn>(options);
        QString error;
        if (!standIn->start(&error)) {
            qWarning() << error;
        }
        test::runTask(app::configureEnvironment(
            registry, test::testEnvironment(dir.filePath(u"prefs.ini"_s), &clock)));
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
        const auto pauseDue = [&] {
            const auto next = clock.timeToNextTimer();
            return next && *next <= shortPause;
        };
        // The stand-in answers in real time: each round waits briefly for it,
        // then lets the next short pause pass.
        for (int round = 0; round < 120; ++round) {
            if (test::runUntil(done, std::chrono::milliseconds(150))) {
                return true;
            }
            if (pauseDue()) {
                clock.advanceToNextTimer();
            }
        }
        return done();
    }

    /// The logged requests as "METHOD target body", the body only when sent.
    QStringList requests(const QString &containing = {}) const
    {
        QStringList lines;
        for (const auto &request : standIn->requestLog()) {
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

std::optional<DeviceInterfaceState> entryOf(const GetDeviceInterfaceState &state, const QString &id)
{
    for (const auto &entry : state.usedInterfaceStates) {
        if (entry.deviceInterface.id() == id) {
            return entry;
        }
    }
    return std::nullopt;
}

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

} // namespace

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
        auto progressSeen = holder->stream().listen([&](const GetDeviceInterfaceState &state) {
            if (const auto entry = entryOf(state, kHall2)) {
                progresses.push_back(entry->deviceInterface.scanInformation().progress);
            }
        });
        auto devicesChanged = session.registry.get<core::EventBus>()
                                  ->on<UpdateFinished<domain::AnyPhysicalDevice>>()
                                  .listen([&](const auto &) { ++physicalDeviceUpdates; });

        QVERIFY(session.settle([&] {
            const auto entry = entryOf(holder->state(), kHall2);
            return entry && !entry->deviceInterface.scanInformation().active;
        }));

        const GetDeviceInterfaceState &state = holder->state();
        QCOMPARE(state.usedInterfaceStates.size(), 2);
        QCOMPARE(state.usedInterfaceStates.first().deviceInterface.id(), kHall);
        const DeviceInterfaceState hall = *entryOf(state, kHall);
        QCOMPARE(hall.totalLightCount, 1);
        QVERIFY(!hall.assignedLightCount); // no building on this site
        QCOMPARE(progresses.back(), 100);
        QVERIFY(std::is_sorted(progresses.begin(), progresses.end()));
        QVERIFY(std::find(progresses.begin(), progresses.end(), 60) != progresses.end());
        // The scan reports no new devices, so the found count never changes;
        // the reload after the scan announces the changed data once.
        QCOMPARE(physicalDeviceUpdates, 1);
    }

    void powerSupplyIsWrittenOnlyWhenItChanges()
    {
        Session session;
        auto holder = session.registry.get<GetDeviceInterfaceCubit>();
        QVERIFY(session.settle([&] { return holder->state().isLoaded(); }));
        const DeviceInterface hall = entryOf(holder->state(), kHall)->deviceInterface;
        session.standIn->clearRequestLog();

        const domain::DaliBusPower other = domain::DaliBusPower::off;
        const DeviceInterface poweredOff = hall.copyWith(
            std::nullopt, std::nullopt, std::nullopt, std::optional<domain::DaliBusPower>(other));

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
        entries.insert(DeviceInterfaceState(DeviceInterface(
            {.id = u"uart"_s, .name = domain::Name::withoutValidation(u"uart"_s)})));
        QStringList names;
        for (const auto &entry :
             DeviceInterfaceFilter::filterDeviceInterfaceStatesByMac(entries, text)) {
            names.append(entry.deviceInterface.name().text());
        }
        QCOMPARE(names, kept);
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
        bloc->updateLightParameter(hall, off);
        session.clock.advance(core::Milliseconds(200));
        bloc->updateLightParameter(hall, dimmed);
        QVERIFY(
            session.settle([&] { return bloc->state().is<UpdateFinished<DeviceInterface>>(); }));

        const QStringList writes = session.requests(u"PUT rest/devices/lights/41"_s);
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
        try {
            all = test::runTask(logical->findByType<domain::Light>());
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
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
        test::runTask(identify->identifyLogicalDevices(light, {})); // already identifying
        QCOMPARE(session.requests(u"identify"_s).size(), 1);
        session.clock.advance(IdentifyDevicesCubit::renewalPeriod);
        QVERIFY(session.settle([&] { return session.requests(u"identify"_s).size() == 2; },
                               core::Milliseconds(0)));
        test::runTask(identify->identifyLogicalDevices({}, light));

        const QStringList requests = session.requests(u"identify"_s);
        QCOMPARE(requests.size(), 3);
        QVERIFY2(requests.at(1).contains(uR"("identify":true)"_s)
                     && requests.at(1).contains(u"30"_s),
                 qPrintable(requests.join(u'\n')));
        QVERIFY2(requests.at(2).contains(uR"("identify":false)"_s),
                 qPrintable(requests.join(u'\n')));
        test::flushEvents();
        QCOMPARE(events, (QStringList{u"IdentifyEventType.identifyStart"_s,
                                      u"IdentifyEventType.identifyStart"_s,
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

        auto first = deleting->deleteDevices(devices->state().lights);
        auto second = deleting->deleteDevices(devices->state().lights); // busy: nothing
        QVERIFY(
            session.settle([&] { return deleting->state().is<DeletePhysicalDevicesFinished>(); }));

        QCOMPARE(session.requests(u"DELETE"_s).size(), 1);
        QCOMPARE(groupUpdates, 1);
        // Every reader of the physical devices reloads from the finished state.
        QVERIFY(session.settle(
            [&] { return devices->state().isLoaded() && devices->state().lights.isEmpty(); }));
    }

    void coupleFirmwareIsNotAskedForWithoutPremium()
    {
        Session session;
        auto update = session.registry.get<GatewayUpdateCubit>();
        session.standIn->clearRequestLog();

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
        auto texts = session.registry.get<l10n::AppLocalizations>();
        auto interfaces = session.registry.get<GetDeviceInterfaceCubit>();
        presentation::DeviceInterfaceOverviewPage page(
            {interfaces, session.registry.get<DeviceInterfaceManagementBloc>(),
             session.registry.get<GatewayUpdateCubit>(),
             session.registry.get<GetPhysicalDevicesCubit>()},
            [](DeviceInterface) {},
            [](presentation::QvPageContainerOptions options) {
                auto *frame = new QWidget;
                auto *column = new QVBoxLayout(frame);
                column->addWidget(options.appBar);
                column->addWidget(options.body, 1);
                return frame;
            },
            *texts);
        page.resize(1280, 900);
        page.show();
        const auto title = [&page](const QString &name) {
            const auto *label = page.findChild<presentation::QvLabel *>(name);
            return label ? label->text() : QString();
        };
        QVERIFY(session.settle([&] {
            return title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(2)"_s)
                   && page.findChild<QWidget *>(u"QvDeviceInterfaceTile_"_s + kHall) != nullptr;
        }));
        page.grab().save(QDir(QStringLiteral(APP_SCREENSHOT_DIR)).filePath(u"overview.png"_s));

        // A search text no line's MAC address holds empties the lines in use.
        page.setSearchText(u"DD"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(0)"_s));
        QVERIFY(page.findChild<QWidget *>(u"AddInterfacesInfoTile"_s));
        page.setSearchText({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(title(u"DeviceInterfacesInUseTitle"_s).endsWith(u"(2)"_s));
    }

    void interfaceListReleasedMidScan()
    {
        Session session;
        {
            auto holder = session.registry.get<GetDeviceInterfaceCubit>();
            QVERIFY(session.settle([&] {
                const auto entry = entryOf(holder->state(), kHall2);
                return entry && entry->deviceInterface.scanInformation().progress > 20;
            }));
        }
        // Dropping the session scope releases the holder while its scan runs.
        test::runTask(session.login->disconnect());
        session.settle([] { return false; }, core::Milliseconds(3000));
    }
};

QTEST_MAIN(TestDeviceStateHolders)
#include "tst_device_state_holders.moc"
