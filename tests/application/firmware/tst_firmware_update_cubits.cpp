/*
 * Runs the firmware check and the firmware update over fake ports, with no network and no real
 * gateway. Each test builds a Service, whose make() wires a real OrbilumeFirmwareUpdateService to
 * four fakes, gives it to a cubit and keeps the fakes to feed in events or read counters. Tasks
 * are driven with runTask; whatever travels over a stream or callback needs flushEvents before its
 * result can be read. The update tests close their holder as the last step, except
 * releasedMidOperation, which destroys the holders while events are still pending.
 */
#include "application/firmware/firmware_update_check_cubit.h"
#include "application/firmware/firmware_update_cubit.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::FirmwareUpdateCheckState;
using application::FirmwareUpdateState;
using domain::Firmware;
using domain::FirmwareEdition;
using domain::FirmwareUpdateInformation;
using domain::FirmwareUpdateStateEnum;
using domain::FirmwareVersion;

namespace {

// Both sides are parsed with the Wi-Fi edition, so the gateway and PC versions of a row differ
// only by their text.
FirmwareVersion version(const QString &text)
{
    return FirmwareVersion::parse(text, FirmwareEdition::wifi);
}

domain::User user(domain::UserRole role)
{
    return domain::User(domain::Username(u"someone"_s), std::nullopt, role);
}

/// The firmware service over fakes: the gateway runs `current`, the PC
/// holds `local` for Wi-Fi (none when invalid).
struct Service
{
    // An empty string leaves a side out: the connection then keeps its default orbilume, or the
    // storage its default wifi entry. sizeKb is the package size that served amounts are divided
    // by, so 2500 of the default 10000 reads as a progress of 0.25.
    Service(const QString &current, const QString &local, qint64 sizeKb = 10000)
    {
        if (!current.isEmpty()) {
            connection->orbilume = domain::Orbilume(
                domain::OrbilumeAddress(domain::IP(u"127.0.0.1"_s), u"8443"_s),
                domain::Username(u"administrator"_s), domain::Password(u"Pass-w0rd!"_s, false),
                version(current), std::nullopt, {});
        }
        if (!local.isEmpty()) {
            // The path follows from the version text: 1.16.0-rc1 gives /fw/update_1.16.0-rc1.json.
            storage->wifi = Firmware{version(local), sizeKb, u"/fw/update_"_s + local + u".json"_s};
        }
    }
    // Can be const because only the shared pointers are, not the fakes behind them. Every call
    // makes a new service over the same four fakes, so two cubits built from one Service see the
    // same gateway and storage.
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> make() const
    {
        return std::make_shared<domain::OrbilumeFirmwareUpdateService>(storage, connection, adapter,
                                                                       management);
    }

    // These initialisers run before the constructor body, which already dereferences connection
    // and storage. Shared pointers let the test go on using a fake after the service has been
    // handed to a cubit.
    std::shared_ptr<test::FakeLocalFirmwareStorage> storage =
        std::make_shared<test::FakeLocalFirmwareStorage>();
    std::shared_ptr<test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<test::FakeOrbilumeConnectionAdapter>();
    std::shared_ptr<test::FakeFirmwareUpdateAdapter> adapter =
        std::make_shared<test::FakeFirmwareUpdateAdapter>();
    std::shared_ptr<test::FakeOrbilumeManagementAdapter> management =
        std::make_shared<test::FakeOrbilumeManagementAdapter>();
};

// The minimum is 1.15.1-rc7 and is part of the state that checkDecides compares. If the minimum
// changes, this value and the rows placed around it have to move together.
FirmwareUpdateCheckState mandatoryNotAvailable(const QString &current)
{
    FirmwareUpdateCheckState state =
        FirmwareUpdateCheckState::of(FirmwareUpdateCheckState::Kind::mandatoryUpdateNotAvailable);
    state.currentVersion = version(current);
    state.mandatoryVersion = version(u"1.15.1-rc7"_s);
    return state;
}

// The progress is a fraction of the package, where 1.0 is all of it, not a percentage or an amount
// in kilobytes.
FirmwareUpdateState processing(double progress)
{
    FirmwareUpdateState state = FirmwareUpdateState::of(FirmwareUpdateState::Kind::processing);
    state.progress = progress;
    return state;
}

} // namespace

// Qt Test stores column values by metatype, so each type used in addColumn and QFETCH below needs
// this. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(FirmwareUpdateCheckState)
Q_DECLARE_METATYPE(FirmwareUpdateState)
Q_DECLARE_METATYPE(FirmwareUpdateInformation)
Q_DECLARE_METATYPE(domain::UserRole)

// The firmware check's decision table and the update holder's reading of
// the adapter's information, over a fake gateway and fake storage.
class TstFirmwareUpdateCubits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the gateway's version, the PC's version, the user's role and the state the
    // check must end in. Neighbouring rows often differ in one input, which shows what that input
    // decides.
    void checkDecides_data()
    {
        using Kind = FirmwareUpdateCheckState::Kind;
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("local");
        QTest::addColumn<domain::UserRole>("role");
        QTest::addColumn<FirmwareUpdateCheckState>("outcome");
        const auto admin = domain::UserRole::admin;
        QTest::newRow("below minimum, newer on the PC, administrator")
            << u"1.15.1-rc6"_s << u"1.16.0-rc1"_s << admin
            << FirmwareUpdateCheckState::of(Kind::available);
        QTest::newRow("below minimum, nothing on the PC, administrator")
            << u"1.15.1-rc6"_s << QString() << admin << mandatoryNotAvailable(u"1.15.1-rc6"_s);
        // A newer package is not enough: rc6 is newer than rc5 but still below the minimum rc7, so
        // the answer is the same as with nothing on the PC.
        QTest::newRow("below minimum, PC below minimum too")
            << u"1.15.1-rc5"_s << u"1.15.1-rc6"_s << admin
            << mandatoryNotAvailable(u"1.15.1-rc5"_s);
        // The versions are those of the first row, so the role alone turns `available` into
        // `mandatoryUpdateNotAllowed`.
        QTest::newRow("below minimum, controller")
            << u"1.15.1-rc6"_s << u"1.16.0-rc1"_s << domain::UserRole::controller
            << FirmwareUpdateCheckState::of(Kind::mandatoryUpdateNotAllowed);
        // 1.15.1-rc7_0 already satisfies the minimum 1.15.1-rc7, so empty storage gives the plain
        // `notAvailable` without version details.
        QTest::newRow("at the minimum, nothing on the PC")
            << u"1.15.1-rc7_0"_s << QString() << admin
            << FirmwareUpdateCheckState::of(Kind::notAvailable);
        // The number after the underscore takes part in the comparison: _5 is newer than _0. The
        // gateway is not below the minimum here, and a controller is offered the update too.
        QTest::newRow("at the minimum, newer build on the PC")
            << u"1.15.1-rc7_0"_s << u"1.15.1-rc7_5"_s << domain::UserRole::controller
            << FirmwareUpdateCheckState::of(Kind::available);
        QTest::newRow("older firmware on the PC")
            << u"1.16.0-rc2"_s << u"1.16.0-rc1"_s << admin
            << FirmwareUpdateCheckState::of(Kind::notAvailable);
        // The error is set by hand because `of` takes only a kind and the test compares whole
        // states.
        FirmwareUpdateCheckState noGateway = FirmwareUpdateCheckState::of(Kind::failure);
        noGateway.error = domain::DomainError::unknown;
        QTest::newRow("no connected gateway") << QString() << QString() << admin << noGateway;
    }

    void checkDecides()
    {
        QFETCH(QString, current);
        QFETCH(QString, local);
        QFETCH(domain::UserRole, role);
        QFETCH(FirmwareUpdateCheckState, outcome);
        const Service service(current, local);
        application::FirmwareUpdateCheckCubit check(service.make());
        // Attached before the check starts, so that the intermediate `checking` state is recorded
        // as well.
        test::StreamRecorder<FirmwareUpdateCheckState> states(check.stream());

        test::runTask(check.checkForUpdate(user(role)));
        test::flushEvents();

        // Exactly two states are allowed, `checking` and the outcome. A repeated or skipped
        // emission fails here even when the final state is right.
        QCOMPARE(states.values().size(), size_t(2));
        QCOMPARE(states.values().front().kind, FirmwareUpdateCheckState::Kind::checking);
        // The texts come first because a mismatch then prints both states. The comparison with ==
        // covers what the text leaves out, such as the build number of a version.
        QCOMPARE(check.state().toString(), outcome.toString());
        QVERIFY(check.state() == outcome);
    }

    void askUserForUpdate_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("mandatory") << u"1.15.1-rc6"_s << u"1.16.0-rc1"_s
                                   << u"FirmwareUpdateState.askUserForUpdate(mandatory: true, "
                                      u"currentVersion: 1.15.1-rc6, updateVersion: 1.16.0-rc1)"_s;
        // rc7_3 is not below the minimum rc7, which makes the update optional. The text drops the
        // build number, so 1.15.1-rc7_3 is printed as 1.15.1-rc7.
        QTest::newRow("optional") << u"1.15.1-rc7_3"_s << u"1.16.0-rc1"_s
                                  << u"FirmwareUpdateState.askUserForUpdate(mandatory: false, "
                                     u"currentVersion: 1.15.1-rc7, updateVersion: 1.16.0-rc1)"_s;
        // Asking the user presupposes a package, so empty storage is a failure here, while the
        // check answers the same input with `mandatoryUpdateNotAvailable`.
        QTest::newRow("nothing on the PC")
            << u"1.15.1-rc6"_s << QString()
            << u"FirmwareUpdateState.failure(error: DomainError.technicalError)"_s;
    }

    void askUserForUpdate()
    {
        QFETCH(QString, current);
        QFETCH(QString, local);
        QFETCH(QString, outcome);
        const Service service(current, local);
        application::FirmwareUpdateCubit update(service.make());
        test::runTask(update.askUserForUpdate());
        QCOMPARE(update.state().toString(), outcome);
        test::runTask(update.close());
    }

    // `information` is what the adapter reports: a state and, for some rows, the amount served in
    // the unit of the package size. `finishes` counts how often the adapter is told to finish as a
    // result.
    void updateFollowsTheInformation_data()
    {
        using Kind = FirmwareUpdateState::Kind;
        QTest::addColumn<FirmwareUpdateInformation>("information");
        QTest::addColumn<FirmwareUpdateState>("outcome");
        QTest::addColumn<int>("finishes");
        FirmwareUpdateState failure = FirmwareUpdateState::of(Kind::failure);
        failure.error = domain::DomainError::technicalError;
        QTest::newRow("a quarter served")
            << FirmwareUpdateInformation{FirmwareUpdateStateEnum::uploading, 2500.0}
            << processing(0.25) << 0;
        // 12000 / 10000 would be 1.2; the progress is capped at 1.0.
        QTest::newRow("more served than the package holds")
            << FirmwareUpdateInformation{FirmwareUpdateStateEnum::uploading, 12000.0}
            << processing(1.0) << 0;
        // Flashing already counts as completed, and of these rows it is the only one in which the
        // adapter is finished.
        QTest::newRow("flashing ends the update first")
            << FirmwareUpdateInformation{FirmwareUpdateStateEnum::flashing, 10000.0}
            << FirmwareUpdateState::of(Kind::completed) << 1;
        QTest::newRow("ready for reboot")
            << FirmwareUpdateInformation{FirmwareUpdateStateEnum::readyForReboot}
            << FirmwareUpdateState::of(Kind::rebootReady) << 0;
        QTest::newRow("restart for memory")
            << FirmwareUpdateInformation{FirmwareUpdateStateEnum::rebootForMemory}
            << FirmwareUpdateState::of(Kind::rebootForMemory) << 0;
        QTest::newRow("error") << FirmwareUpdateInformation{FirmwareUpdateStateEnum::error}
                               << failure << 0;
        // The expected state is the `started` that startUpdate left behind, not the holder's
        // initial one.
        QTest::newRow("idle changes nothing")
            << FirmwareUpdateInformation{FirmwareUpdateStateEnum::idle}
            << FirmwareUpdateState::of(Kind::started) << 0;
    }

    void updateFollowsTheInformation()
    {
        QFETCH(FirmwareUpdateInformation, information);
        QFETCH(FirmwareUpdateState, outcome);
        QFETCH(int, finishes);
        // The fractions in the rows are worked out against this size of 10000, so changing it
        // changes their expected values.
        const Service service(u"1.15.1-rc6"_s, u"1.16.0-rc1"_s, 10000);
        application::FirmwareUpdateCubit update(service.make());
        update.startUpdate();
        // Lets the start reach the adapter. The next line dereferences `updated`, and the
        // information added afterwards is meant for a running update.
        test::flushEvents();
        QCOMPARE(service.adapter->updated->version, version(u"1.16.0-rc1"_s));

        service.adapter->information.add(information);
        test::flushEvents();

        QCOMPARE(update.state().toString(), outcome.toString());
        QCOMPARE(service.adapter->finishes, finishes);
        test::runTask(update.close());
    }

    // This failure comes in through onFileServerError instead of the information stream. It has a
    // kind of its own and finishes the adapter once, whereas the `error` row above leaves the
    // adapter alone.
    void fileServerErrorEndsTheUpdate()
    {
        const Service service(u"1.15.1-rc6"_s, u"1.16.0-rc1"_s);
        application::FirmwareUpdateCubit update(service.make());
        update.startUpdate();
        test::flushEvents();
        service.adapter->onFileServerError();
        test::flushEvents();
        QCOMPARE(update.state().kind, FirmwareUpdateState::Kind::fileServerFailure);
        QCOMPARE(service.adapter->finishes, 1);
        test::runTask(update.close());
    }

    // No update is started first, so finishing works from the initial state too. Passing true asks
    // for the reboot; the counters check that finish, reboot and disconnect each happen once, but
    // not in which order.
    void finishWithRebootRestartsAndDisconnects()
    {
        const Service service(u"1.15.1-rc6"_s, u"1.16.0-rc1"_s);
        application::FirmwareUpdateCubit update(service.make());
        test::runTask(update.finishUpdate(true));
        QCOMPARE(service.adapter->finishes, 1);
        QCOMPARE(service.management->calls, QStringList{u"reboot"_s});
        QCOMPARE(service.connection->disconnects, 1);
        test::runTask(update.close());
    }

    void releasedMidOperation()
    {
        // The holder goes while information is on its way; nothing may touch it.
        const Service service(u"1.15.1-rc6"_s, u"1.16.0-rc1"_s);
        auto update = std::make_unique<application::FirmwareUpdateCubit>(service.make());
        update->startUpdate();
        // Added without a flush, so the event is still undelivered when the holder is destroyed.
        service.adapter->information.add(
            FirmwareUpdateInformation{FirmwareUpdateStateEnum::flashing, 1.0});
        auto check = std::make_unique<application::FirmwareUpdateCheckCubit>(service.make());
        // The task is neither run to its end nor dropped: kept in a local, it outlives the cubit
        // it was started on.
        auto checking = check->checkForUpdate(user(domain::UserRole::admin));
        update.reset();
        check.reset();
        // Delivers the pending events after both holders are gone. Touching a destroyed holder
        // would show as a crash or a sanitizer report, so there is no value left to compare.
        test::flushEvents();
        QVERIFY(true);
    }
};

// Runs under a core application without a GUI. The .moc file is included because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstFirmwareUpdateCubits)
#include "tst_firmware_update_cubits.moc"
