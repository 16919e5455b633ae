/*
 * Runs the firmware update holder over the real service, adapter, storage and file server, with
 * fakes only for the connection and the management of the gateway. Each test builds a
 * GatewayFixture first and then an Update that borrows its clock, address and system API, so the
 * fixture has to outlive the Update. startUpdate() sets things going; after that runUntil() lets
 * real socket traffic happen, while advancing the fixture's clock brings the next poll due. The
 * scenarios are a complete update, a restart forced by low memory, and a release in the middle of
 * the transfer.
 */
#include "../rest_api/gateway_fixture.h"
#include "application/firmware/firmware_update_cubit.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "infrastructure/firmware_update/documents_local_firmware_storage.h"
#include "infrastructure/firmware_update/rest_orbilume_firmware_update_adapter.h"
#include "infrastructure/firmware_update/update_file_server.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/firmware_samples.h"
#include "support/stream_recorder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::FirmwareUpdateState;
using Kind = FirmwareUpdateState::Kind;
using domain::FirmwareEdition;
using domain::FirmwareVersion;
using namespace infrastructure;

namespace {

/// The program's side of an update against the stand-in: the firmware in a
/// temporary documents folder, the file server on loopback, the PC reaching
/// the gateway from 127.0.0.1, the update holder over the real service.
struct Update
{
    explicit Update(test::GatewayFixture &gateway)
        : files(documents.path())
        , tester(gateway.clock)
    {
        // Two pieces of 300 and 200 KiB plus a description file: three files to fetch, and the 500
        // KB that the memory test counts with.
        test::writeFiles(files.getWifiFirmwareDocumentsAssetsDirectory(),
                         test::fakeUpdateFiles(u"1.16.0-rc1"_s, {300 * 1024, 200 * 1024}));
        // The installed version has to be older than the 1.16.0-rc1 in the folder, so that there
        // is something to update to.
        connection->orbilume = domain::Orbilume(
            gateway.address, domain::Username(u"administrator"_s),
            domain::Password(test::kStandInPassword, false),
            FirmwareVersion::parse(u"1.15.1-rc6"_s, FirmwareEdition::wifi), std::nullopt, {});
        // Loopback is the only interface offered, so the address found for the PC does not depend
        // on the machine's real network.
        auto resolver = std::make_shared<SourceIpAddressResolver>(tester, [] {
            return QList<NetworkInterfaceAddresses>{{u"lo"_s, {QHostAddress::LocalHost}}};
        });
        // Copied so that the lambda below holds its own string and no reference to the fixture.
        const QString host = gateway.host;
        auto storage = std::make_shared<DocumentsLocalFirmwareStorage>(
            files, AssetFirmwareFilesHelper(AssetBundle(documents.path())));
        // Port 0 lets the system pick a free port, so parallel runs do not collide.
        adapter = std::make_shared<RestOrbilumeFirmwareUpdateAdapter>(
            gateway.systemApi,
            std::make_shared<UpdateFileServer>(
                files, UpdateFileServerSettings{QHostAddress::LocalHost, 0}),
            resolver, management, storage, [host] { return std::optional(host); }, gateway.clock);
        holder = std::make_unique<application::FirmwareUpdateCubit>(
            std::make_shared<domain::OrbilumeFirmwareUpdateService>(storage, connection, adapter,
                                                                    management));
    }

    // The order of the members matters: files is built from the path of documents, and destruction
    // runs backwards, so the holder goes first and the temporary folder last.
    QTemporaryDir documents;
    DocumentsFirmwareFilesHelper files;
    SocketConnectionTester tester;
    std::shared_ptr<test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<test::FakeOrbilumeConnectionAdapter>();
    std::shared_ptr<test::FakeOrbilumeManagementAdapter> management =
        std::make_shared<test::FakeOrbilumeManagementAdapter>();
    std::shared_ptr<RestOrbilumeFirmwareUpdateAdapter> adapter;
    std::unique_ptr<application::FirmwareUpdateCubit> holder;
};

QStringList kinds(const std::vector<FirmwareUpdateState> &states)
{
    QStringList result;
    for (const FirmwareUpdateState &state : states) {
        result.append(state.toString());
    }
    return result;
}

} // namespace

// A firmware update from end to end: the gateway stand-in fetches the
// pieces over HTTP from the program's file server, flashes and comes back
// with the new version, while the update holder follows its polls.
class TstFirmwareUpdateEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gatewayFetchesFlashesAndRunsTheNewVersion()
    {
        test::GatewayFixture gateway;
        QVERIFY(gateway.started);
        gateway.standIn->setFirmwareVersion(u"1.15.1-rc6"_s);
        Update update(gateway);
        // Has to listen before startUpdate(), or the started state checked below could be missed.
        test::StreamRecorder<FirmwareUpdateState> states(update.holder->stream());

        update.holder->startUpdate();
        // A reference, so the condition below sees the list grow while the event loop runs.
        const auto &fetched = gateway.standIn->firmwareUpdate();
        // Three fetches: the description and the two pieces.
        QVERIFY(test::runUntil([&] { return fetched.fetched().size() == 3; }));
        QVERIFY(fetched.fetched().first().endsWith(u"/firmware/assets/update_1.16.0-rc1.json"_s));

        // The first poll after the download: everything served, not flashed yet.
        gateway.clock.advance(std::chrono::seconds(11));
        QVERIFY(test::runUntil([&] { return update.holder->state().kind == Kind::processing; }));
        QVERIFY2(update.holder->state().progress > 0.99,
                 qPrintable(update.holder->state().toString()));

        // Another 11 virtual seconds bring the poll that finds the new version running.
        gateway.clock.advance(std::chrono::seconds(11));
        QVERIFY(test::runUntil([&] { return update.holder->state().kind == Kind::completed; }));
        QCOMPARE(kinds(states.values()).first(), u"FirmwareUpdateState.started()"_s);

        // No more polls after the end; the gateway finishes flashing on its own.
        const auto polled = gateway.standIn->requestLog().size();
        gateway.clock.advance(std::chrono::seconds(30));
        // The condition never holds, so this just runs the event loop for 200 real milliseconds,
        // time for a stray poll to show up in the log.
        test::runUntil([] { return false; }, std::chrono::milliseconds(200));
        QCOMPARE(gateway.standIn->requestLog().size(), polled);
        // Asked directly and only after the log was compared, so that this request cannot upset
        // the count.
        test::runTask(gateway.systemApi->getOtaUpdate(false));
        const auto system = gateway.standIn->resource(u"rest/system"_s);
        QCOMPARE(QString::fromStdString((*system)["OperatingSystem"]["version"].get<std::string>()),
                 u"1.16.0-rc1"_s);
        test::runTask(update.holder->close());
    }

    void gatewayShortOfMemoryRestartsFirst()
    {
        test::GatewayFixture gateway;
        auto system = *gateway.standIn->resource(u"rest/system"_s);
        // Exactly 6500 KB free still counts as too little: the limit itself leads to the restart.
        system["OperatingSystem"]["memory"]["freeKb"] = 500 + 6000; // firmware size + reserve
        gateway.standIn->setResource(u"rest/system"_s, system);
        Update update(gateway);
        update.holder->startUpdate();
        QVERIFY(
            test::runUntil([&] { return update.holder->state().kind == Kind::rebootForMemory; }));
        QCOMPARE(update.management->calls, QStringList{u"reboot"_s});
        // The restart comes before any transfer, so the file server must not have been asked for
        // anything yet.
        QVERIFY(gateway.standIn->firmwareUpdate().fetched().isEmpty());
        test::runTask(update.holder->close());
    }

    void releasedMidUpdate()
    {
        test::GatewayFixture gateway;
        // On the heap, so that the test can destroy the whole program side while the fixture lives
        // on.
        auto update = std::make_unique<Update>(gateway);
        update->holder->startUpdate();
        // Waits for the first fetch, so that the release really falls into the transfer.
        QVERIFY(
            test::runUntil([&] { return !gateway.standIn->firmwareUpdate().fetched().isEmpty(); }));
        // Holder, adapter and file server go while the gateway fetches.
        update.reset();
        // Brings timers left on the clock due after their owners are gone; a callback still
        // pointing at them would run here.
        gateway.clock.advance(std::chrono::seconds(30));
        test::runUntil([] { return false; }, std::chrono::milliseconds(300));
        // Getting here without a crash is the result being tested.
        QVERIFY(true);
    }
};

QTEST_GUILESS_MAIN(TstFirmwareUpdateEndToEnd)
#include "tst_firmware_update_end_to_end.moc"
