/*
 * Checks the parser that turns one DNS-SD service into an advertisement, and the adapter that runs
 * a discovery on a fake backend and keeps the list of gateways found. The adapter tests start a
 * run, announce or lose services on the backend's current run, flush the event loop so that queued
 * statuses arrive, then compare the list and the recorded statuses. Start and stop are tasks that
 * take turns on a lock. The later tests cover what happens when they fail, overlap, or outlive the
 * adapter.
 */
#include "domain/domain_error.h"
#include "infrastructure/orbilume_connection/nsd_discovery_adapter.h"
#include "infrastructure/orbilume_connection/orbilume_service_parser.h"
#include "support/fake_dns_sd_backend.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using domain::ConfigStep;
using domain::DiscoveryStatus;
using domain::Mode;
using domain::OrbilumeAdvertisement;
using Statuses = std::vector<DiscoveryStatus>;
using Attributes = core::OrderedMap<QString, std::optional<QByteArray>>;

// Test data columns store their values by metatype, so the types used as columns are declared
// here, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(DnsSdService)
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(ConfigStep)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString wifiMac = QStringLiteral("00:11:22:aa:bb:cc");
const QString premiumId = QStringLiteral("3f2c7a10-5b4e-4c1d-9a8b-0c1d2e3f4a5b");

// The defaults give a service with one address and no records. Passing an empty address list gives
// a service that was resolved without any address.
DnsSdService service(std::optional<QString> name, Attributes attributes = {},
                     QStringList addresses = {QStringLiteral("192.168.1.20")})
{
    DnsSdService result;
    result.name = std::move(name);
    result.host = QStringLiteral("gateway.local");
    result.attributes = std::move(attributes);
    for (const QString &address : addresses) {
        result.addresses.append(QHostAddress(address));
    }
    return result;
}

// Wraps the bytes in an optional because a record may also exist without a value, which the tests
// write as std::nullopt. The length comes from the terminating zero, so a value cannot contain a
// zero byte.
std::optional<QByteArray> text(const char *value)
{
    return QByteArray(value);
}

// The MAC serves as serial number and id and also stands in the brackets of the name. Passing
// another address changes nothing but the address, which the duplicate test relies on.
DnsSdService wifiGateway(QString address = QStringLiteral("192.168.1.20"))
{
    return service(QStringLiteral("orbilumeapp[") + wifiMac + QLatin1Char(']'),
                   {{QStringLiteral("serialnumber"), wifiMac.toUtf8()},
                    {QStringLiteral("id"), wifiMac.toUtf8()},
                    {QStringLiteral("hostname"), text("orbilume-hall")},
                    {QStringLiteral("mode"), text("Master")},
                    {QStringLiteral("CONFIG_STEP"), text("config_finished")}},
                   {address});
}

// Has no hostname, mode or config step record, so the parser must use its fallbacks. The name
// carries the serial without its dash: PREMIUM0000000001 for PREMIUM-0000000001.
DnsSdService premiumGateway()
{
    return service(QStringLiteral("orbilumeapp[PREMIUM0000000001]"),
                   {{QStringLiteral("serialnumber"), text("PREMIUM-0000000001")},
                    {QStringLiteral("id"), premiumId.toUtf8()}},
                   {QStringLiteral("192.168.1.30")});
}

// Statuses are compared as text so that a failed comparison prints readable names.
QStringList texts(const Statuses &statuses)
{
    QStringList result;
    for (DiscoveryStatus status : statuses) {
        result.append(domain::toString(status));
    }
    return result;
}

// Keeps the order of the list, so the comparisons also check the order in which gateways were
// added.
QStringList serialNumbers(const QList<OrbilumeAdvertisement> &advertisements)
{
    QStringList serials;
    for (const auto &advertisement : advertisements) {
        serials.append(advertisement.serialNumber());
    }
    return serials;
}

// The member order matters: the adapter is built from the backend, and the recorder listens to the
// adapter's stream from construction, so the initial idle is recorded as well. The adapter sits
// behind a pointer so that a test can destroy it while calls are pending.
struct Fixture
{
    std::shared_ptr<test::FakeDnsSdBackend> backend = std::make_shared<test::FakeDnsSdBackend>();
    std::unique_ptr<NsdDiscoveryAdapter> adapter = std::make_unique<NsdDiscoveryAdapter>(backend);
    test::StreamRecorder<DiscoveryStatus> statuses{adapter->status()};

    /// Runs the call and the deliveries it queued.
    void start()
    {
        // An exception from the task leaves here and skips the flush, so tests that expect a
        // failing start flush the events themselves.
        test::runTask(adapter->start());
        test::flushEvents();
    }
    void stop()
    {
        test::runTask(adapter->stop());
        test::flushEvents();
    }
};

} // namespace

class TestNsdDiscoveryAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- reading one service ---

    void parsesAdvertisement_data()
    {
        QTest::addColumn<DnsSdService>("service");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("hostname");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<ConfigStep>("configStep");
        QTest::addColumn<bool>("hasWifiId");
        QTest::addColumn<bool>("hasPremiumId");

        // The serial is a MAC of 17 characters, which gives the plain product name, and the id
        // equal to a MAC counts as a Wi-Fi id.
        QTest::newRow("wifi gateway")
            << wifiGateway() << u"192.168.1.20"_s << wifiMac << u"OrbiLume"_s << wifiMac
            << u"orbilume-hall"_s << Mode::master << ConfigStep::configFinished << true << false;
        // Without a hostname record the name is built from the brackets:
        // orbilumeapp[PREMIUM0000000001] gives "orbilume PREMIUM0000000001".
        QTest::newRow("premium id, serial of 18 characters")
            << premiumGateway() << u"192.168.1.30"_s << u"PREMIUM-0000000001"_s
            << u"OrbiLume Premium"_s << premiumId << u"orbilume PREMIUM0000000001"_s
            << Mode::unknown << ConfigStep::unknown << false << true;
        // The counterpart of the row above: one character fewer and the product is no longer
        // Premium. A missing id counts as neither a Wi-Fi nor a premium id.
        QTest::newRow("serial of 17 characters")
            << service(u"orbilumeapp[X]"_s, {{u"serialnumber"_s, text("ABCDEFGHIJKLMNOPQ")}})
            << u"192.168.1.20"_s << u"ABCDEFGHIJKLMNOPQ"_s << u"OrbiLume"_s << u"missing id"_s
            << u"orbilume X"_s << Mode::unknown << ConfigStep::unknown << false << false;
        // Missing values become fixed placeholder texts instead of empty strings, and the service
        // is still parsed.
        QTest::newRow("no records, no address")
            << service(u"orbilumeapp[ABC]"_s, {}, {}) << u"missing ip"_s << u"missing sn"_s
            << u"OrbiLume"_s << u"missing id"_s << u"orbilume ABC"_s << Mode::unknown
            << ConfigStep::unknown << false << false;
        // Here the keys are present but have no value; the result must equal that of absent keys,
        // including the hostname fallback.
        QTest::newRow("records without value count as missing")
            << service(u"orbilumeapp[ABC]"_s, {{u"serialnumber"_s, std::nullopt},
                                               {u"hostname"_s, std::nullopt},
                                               {u"mode"_s, std::nullopt}})
            << u"192.168.1.20"_s << u"missing sn"_s << u"OrbiLume"_s << u"missing id"_s
            << u"orbilume ABC"_s << Mode::unknown << ConfigStep::unknown << false << false;
        // The config step is matched with its case: config_finished is recognised in the first
        // row, CONFIG_FINISHED here is not.
        QTest::newRow("slave, config step in other case")
            << service(u"orbilumeapp[ABC]"_s,
                       {{u"mode"_s, text("Slave")}, {u"CONFIG_STEP"_s, text("CONFIG_FINISHED")}})
            << u"192.168.1.20"_s << u"missing sn"_s << u"OrbiLume"_s << u"missing id"_s
            << u"orbilume ABC"_s << Mode::slave << ConfigStep::unknown << false << false;
        QTest::newRow("auto mode")
            << service(u"orbilumeapp[ABC]"_s, {{u"mode"_s, text("Auto")}}) << u"192.168.1.20"_s
            << u"missing sn"_s << u"OrbiLume"_s << u"missing id"_s << u"orbilume ABC"_s
            << Mode::automatic << ConfigStep::unknown << false << false;
        QTest::newRow("mode in lower case is unknown")
            << service(u"orbilumeapp[ABC]"_s, {{u"mode"_s, text("master")}}) << u"192.168.1.20"_s
            << u"missing sn"_s << u"OrbiLume"_s << u"missing id"_s << u"orbilume ABC"_s
            << Mode::unknown << ConfigStep::unknown << false << false;
        QTest::newRow("first of several addresses")
            << service(u"orbilumeapp[ABC]"_s, {}, {u"10.0.0.7"_s, u"10.0.0.8"_s}) << u"10.0.0.7"_s
            << u"missing sn"_s << u"OrbiLume"_s << u"missing id"_s << u"orbilume ABC"_s
            << Mode::unknown << ConfigStep::unknown << false << false;
        // The bytes C3 BC are the UTF-8 form of U+00FC, so a parser that read them as Latin-1
        // would give two characters instead of one.
        QTest::newRow("UTF-8 records")
            << service(u"orbilumeapp[ABC]"_s, {{u"hostname"_s, text("b\xc3\xbcro")}})
            << u"192.168.1.20"_s << u"missing sn"_s << u"OrbiLume"_s << u"missing id"_s
            << QStringLiteral("b\u00fcro") << Mode::unknown << ConfigStep::unknown << false
            << false;
        // The byte FF cannot occur in UTF-8. The id therefore counts as missing, while the serial
        // number from the same service is kept.
        QTest::newRow("invalid UTF-8 drops only that record")
            << service(u"orbilumeapp[ABC]"_s,
                       {{u"id"_s, text("\xff\xfe")}, {u"serialnumber"_s, text("SN1")}})
            << u"192.168.1.20"_s << u"SN1"_s << u"OrbiLume"_s << u"missing id"_s
            << u"orbilume ABC"_s << Mode::unknown << ConfigStep::unknown << false << false;
    }

    void parsesAdvertisement()
    {
        // From here on the name hides the helper function of the same name.
        QFETCH(DnsSdService, service);
        const auto advertisement = OrbilumeServiceParser(service).getOrbiLumeService();

        QTEST(advertisement.ip(), "ip");
        QTEST(advertisement.serialNumber(), "serialNumber");
        QTEST(advertisement.product(), "product");
        QTEST(advertisement.id(), "id");
        QTEST(advertisement.hostname(), "hostname");
        QFETCH(Mode, mode);
        QFETCH(ConfigStep, configStep);
        // The enums are compared as text so that a mismatch prints their names.
        QCOMPARE(domain::toString(advertisement.mode()), domain::toString(mode));
        QCOMPARE(domain::toString(advertisement.configStep()), domain::toString(configStep));
        QTEST(advertisement.hasWifiId(), "hasWifiId");
        QTEST(advertisement.hasPremiumId(), "hasPremiumId");
    }

    // --- a discovery run ---

    void startBrowsesHttpServicesAndReportsSearchStarted()
    {
        Fixture f;
        f.start();

        // The browse covers HTTP services in general, so the adapter has to pick out the gateways
        // by itself.
        QCOMPARE(f.backend->calls, QStringList{u"start _http._tcp"_s});
        QCOMPARE(texts(f.statuses.values()),
                 texts(Statuses{DiscoveryStatus::idle, DiscoveryStatus::searchStarted}));
    }

    void takesOnlyGatewayServices()
    {
        Fixture f;
        f.start();
        // Drops idle and searchStarted, so that what is recorded from here on comes from the
        // announcements.
        f.statuses.clear();

        // Three services that must be passed over: one with another name, one without a name, and
        // one whose prefix is written in other case. The first two carry a serial number, which
        // alone does not make a service a gateway.
        f.backend->current().announce(
            service(u"Printer web interface"_s, {{u"serialnumber"_s, text("SN1")}}));
        f.backend->current().announce(service(std::nullopt, {{u"serialnumber"_s, text("SN2")}}));
        f.backend->current().announce(service(u"OrbiLumeApp[SN3]"_s));
        test::flushEvents();
        QVERIFY(f.adapter->discoveredOrbilumes().isEmpty());
        QVERIFY(f.statuses.values().empty());

        f.backend->current().announce(wifiGateway());
        f.backend->current().announce(premiumGateway());
        test::flushEvents();
        QCOMPARE(serialNumbers(f.adapter->discoveredOrbilumes()),
                 (QStringList{wifiMac, u"PREMIUM-0000000001"_s}));
        // Two gateways taken give two reports; changes are not merged into one even though both
        // were announced before the flush.
        QCOMPARE(texts(f.statuses.values()),
                 texts({DiscoveryStatus::listChanged, DiscoveryStatus::listChanged}));
    }

    void repeatedAnnouncementIsTakenOnceUnlessChanged()
    {
        Fixture f;
        f.start();
        f.statuses.clear();

        // The second announcement equals the first in every field, so it must neither add an entry
        // nor report a change.
        f.backend->current().announce(wifiGateway());
        f.backend->current().announce(wifiGateway());
        test::flushEvents();
        QCOMPARE(f.adapter->discoveredOrbilumes().size(), 1);
        QCOMPARE(texts(f.statuses.values()), texts(Statuses{DiscoveryStatus::listChanged}));

        // The same serial number at a new address does not replace the old entry. It is appended,
        // so the old address stays at index 0 and the new one is at index 1.
        f.backend->current().announce(wifiGateway(u"192.168.1.21"_s));
        test::flushEvents();
        QCOMPARE(f.adapter->discoveredOrbilumes().size(), 2);
        QCOMPARE(f.adapter->discoveredOrbilumes().at(1).ip(), u"192.168.1.21"_s);
    }

    void lostServiceRemovesMatchingSerialNumber_data()
    {
        QTest::addColumn<std::optional<QString>>("lostName");
        QTest::addColumn<QStringList>("remaining");

        const QString premium = u"PREMIUM-0000000001"_s;
        // The separators are removed from the stored serial and case is ignored: 00:11:22:aa:bb:cc
        // becomes 001122aabbcc and matches 001122AABBCC.
        QTest::newRow("MAC without separators, upper case")
            << std::optional<QString>(u"orbilumeapp[001122AABBCC]"_s) << QStringList{premium};
        QTest::newRow("serial with dashes removed")
            << std::optional<QString>(u"orbilumeapp[premium0000000001]"_s) << QStringList{wifiMac};
        QTest::newRow("unknown serial") << std::optional<QString>(u"orbilumeapp[FFFFFFFFFFFF]"_s)
                                        << QStringList{wifiMac, premium};
        // Only the stored serial loses its separators. The name keeps its colons, so the two texts
        // differ although they show the same MAC.
        QTest::newRow("separators in the name do not match")
            << std::optional<QString>(u"orbilumeapp[00:11:22:AA:BB:CC]"_s)
            << QStringList{wifiMac, premium};
        QTest::newRow("other service")
            << std::optional<QString>(u"Printer web interface"_s) << QStringList{wifiMac, premium};
        // A lost service without a name removes nothing here, because neither stored serial is
        // empty once its separators are gone.
        QTest::newRow("no name") << std::optional<QString>() << QStringList{wifiMac, premium};
    }

    void lostServiceRemovesMatchingSerialNumber()
    {
        QFETCH(std::optional<QString>, lostName);
        Fixture f;
        f.start();
        f.backend->current().announce(wifiGateway());
        f.backend->current().announce(premiumGateway());
        test::flushEvents();
        // Drops the reports of the two announcements, leaving just the one caused by the loss.
        f.statuses.clear();

        f.backend->current().lose(lostName);
        test::flushEvents();

        QTEST(serialNumbers(f.adapter->discoveredOrbilumes()), "remaining");
        // The list is reported as changed also when nothing was removed.
        QCOMPARE(texts(f.statuses.values()), texts(Statuses{DiscoveryStatus::listChanged}));
    }

    void lostServiceWithoutNameRemovesEmptySerialNumbers()
    {
        Fixture f;
        f.start();
        // The serial ":-" consists of separators alone and becomes empty once they are removed. A
        // loss without a name is matched as an empty text, so it removes this entry and leaves the
        // Wi-Fi gateway.
        f.backend->current().announce(
            service(u"orbilumeapp[]"_s, {{u"serialnumber"_s, text(":-")}}));
        f.backend->current().announce(wifiGateway());
        test::flushEvents();

        f.backend->current().lose(std::nullopt);
        test::flushEvents();

        QCOMPARE(serialNumbers(f.adapter->discoveredOrbilumes()), QStringList{wifiMac});
    }

    void statusListenedLateStartsWithIdleThenEverythingSince()
    {
        // Built without the fixture, whose recorder would listen to the status stream from the
        // beginning.
        auto backend = std::make_shared<test::FakeDnsSdBackend>();
        NsdDiscoveryAdapter adapter(backend);
        test::runTask(adapter.start());
        backend->current().announce(wifiGateway());
        test::runTask(adapter.stop());

        test::StreamRecorder<DiscoveryStatus> late(adapter.status());
        test::flushEvents();
        // The first idle is the initial status. searchStarted, listChanged and the second idle
        // come from start, the announcement and stop, which all happened before anyone listened,
        // so the stream must have kept them in order.
        QCOMPARE(texts(late.values()),
                 texts(Statuses{DiscoveryStatus::idle, DiscoveryStatus::searchStarted,
                                DiscoveryStatus::listChanged, DiscoveryStatus::idle}));

        // One listener only.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, adapter.status().listen([](DiscoveryStatus) {}));
    }

    // --- stop and restart ---

    void stopEndsRunAndReportsIdle()
    {
        Fixture f;
        f.start();
        // Taken before the stop, so that the ended run can still be made to announce something
        // below.
        auto &run = f.backend->current();
        f.statuses.clear();

        f.stop();
        test::flushEvents();
        QCOMPARE(f.backend->calls, (QStringList{u"start _http._tcp"_s, u"stop"_s}));
        // Ending a run has two parts: the backend is asked to stop it, and the adapter disposes
        // its handle so that later announcements are dropped.
        QVERIFY(run.stopped);
        QVERIFY(run.isDisposed());
        QCOMPARE(texts(f.statuses.values()), texts(Statuses{DiscoveryStatus::idle}));

        // The disposed run reports nothing more.
        run.announce(wifiGateway());
        QVERIFY(f.adapter->discoveredOrbilumes().isEmpty());
    }

    void stopFailureIsIgnored()
    {
        Fixture f;
        f.start();
        f.statuses.clear();
        // The backend refuses the stop. The adapter must still report idle and dispose the run,
        // and the caller must not see the exception, which would otherwise leave f.stop() and fail
        // the test.
        f.backend->stopError = std::make_exception_ptr(DnsSdException(u"stop refused"_s));

        f.stop();
        test::flushEvents();
        QCOMPARE(texts(f.statuses.values()), texts(Statuses{DiscoveryStatus::idle}));
        QVERIFY(f.backend->current().isDisposed());
    }

    void stopBeforeStartOnlyReportsIdle()
    {
        Fixture f;
        f.stop();
        test::flushEvents();
        // Without a run there is nothing to stop at the backend. The first idle below is the
        // initial status, the second is reported by the stop.
        QVERIFY(f.backend->calls.isEmpty());
        QCOMPARE(texts(f.statuses.values()),
                 texts(Statuses{DiscoveryStatus::idle, DiscoveryStatus::idle}));
    }

    void restartBeginsWithEmptyListAndNewHandle()
    {
        Fixture f;
        f.start();
        f.backend->current().announce(wifiGateway());
        f.stop();
        f.start();

        // A restart asks the backend for a second discovery instead of reusing the stopped one,
        // and the gateway found by the first run is gone from the list.
        QCOMPARE(f.backend->discoveries.size(), size_t(2));
        QVERIFY(f.adapter->discoveredOrbilumes().isEmpty());
        f.backend->current().announce(premiumGateway());
        // Read without a flush: the list is up to date as soon as announce returns, whereas the
        // tests flush before reading statuses.
        QCOMPARE(serialNumbers(f.adapter->discoveredOrbilumes()),
                 QStringList{u"PREMIUM-0000000001"_s});
    }

    void startWithoutStopSilencesPreviousRun()
    {
        Fixture f;
        f.start();
        // The backend keeps its earlier runs, so this reference stays usable after the second
        // start.
        auto &first = f.backend->current();
        f.start();

        // Regression: the replaced handle went on adding its services to the new run.
        first.announce(wifiGateway());
        QVERIFY(first.isDisposed());
        QVERIFY(f.adapter->discoveredOrbilumes().isEmpty());
    }

    void startFailures_data()
    {
        QTest::addColumn<bool>("domainError");
        // A bare DomainError value thrown by the backend must reach the caller wrapped in a
        // DomainErrorException, while a DnsSdException passes through as it is.
        QTest::newRow("domain error value becomes exception") << true;
        QTest::newRow("DNS-SD error unchanged") << false;
    }

    void startFailures()
    {
        QFETCH(bool, domainError);
        Fixture f;
        f.backend->startError = domainError
                                    ? std::make_exception_ptr(domain::DomainError::technicalError)
                                    : std::make_exception_ptr(DnsSdException(u"no daemon"_s));

        // The wrapped error is caught by hand because its content is checked too, not just its
        // type.
        if (domainError) {
            try {
                f.start();
                QFAIL("start succeeded");
            } catch (const domain::DomainErrorException &error) {
                QCOMPARE(domain::toString(error.error),
                         domain::toString(domain::DomainError::technicalError));
            }
        } else {
            QVERIFY_THROWS_EXCEPTION(DnsSdException, f.start());
        }
        // The failed start left the fixture's helper before its flush, so the flush happens here.
        test::flushEvents();
        // Only the initial idle: searchStarted may not be reported before the backend has really
        // started.
        QCOMPARE(texts(f.statuses.values()), texts(Statuses{DiscoveryStatus::idle}));

        // The lock is free again: a stop runs.
        f.stop();
        test::flushEvents();
        QCOMPARE(texts(f.statuses.values()),
                 texts(Statuses{DiscoveryStatus::idle, DiscoveryStatus::idle}));
    }

    void stopWaitsForPendingStart()
    {
        Fixture f;
        core::Completer<> gate;
        // The backend's start hangs until the gate is completed, which holds the adapter's lock
        // for as long as the test needs.
        f.backend->startGate = gate;

        // Both calls are made before either can finish. Tasks run up to their first wait at once,
        // so start gets the lock first and stop has to queue behind it.
        auto start = f.adapter->start();
        auto stop = f.adapter->stop();
        test::flushEvents();
        // The stop has not reached the backend yet. If it overtook the start, the run would begin
        // after the stop and go on unnoticed.
        QCOMPARE(f.backend->calls, QStringList{u"start _http._tcp"_s});

        gate.complete();
        test::runTask(std::move(start));
        test::runTask(std::move(stop));
        QCOMPARE(f.backend->calls, (QStringList{u"start _http._tcp"_s, u"stop"_s}));
        QVERIFY(f.backend->current().stopped);
        QCOMPARE(texts(f.statuses.values()),
                 texts(Statuses{DiscoveryStatus::idle, DiscoveryStatus::searchStarted,
                                DiscoveryStatus::idle}));
    }

    // The adapter released while a start or stop waits (for the DNS-SD
    // service or for the lock), then the service answers: nothing of the
    // adapter is touched, the caller gets ObjectReleasedError and no run is
    // left reporting.
    void releasedWhileACallIsPending_data()
    {
        // startBefore makes an earlier start hold the lock, so the call under test waits for the
        // lock instead of for the DNS-SD service.
        QTest::addColumn<bool>("startBefore");
        QTest::addColumn<bool>("stop");
        QTest::newRow("start, service starting") << false << false;
        QTest::newRow("start, waiting for the lock") << true << false;
        QTest::newRow("stop, waiting for the lock") << true << true;
    }
    void releasedWhileACallIsPending()
    {
        QFETCH(bool, startBefore);
        QFETCH(bool, stop);
        Fixture f;
        core::Completer<> gate;
        f.backend->startGate = gate;
        std::optional<QCoro::Task<>> before;
        if (startBefore) {
            before = f.adapter->start();
        }
        auto call = stop ? f.adapter->stop() : f.adapter->start();
        test::flushEvents();
        // Destroys the adapter while its calls are suspended; completing the gate afterwards lets
        // them resume without it.
        f.adapter.reset();
        gate.complete();
        // The earlier start was suspended too, so it must fail in the same way as the call under
        // test.
        if (before) {
            QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(*before)));
        }
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(call)));
        // The backend may have created a run for a start whose adapter is gone. Nobody could stop
        // that run later, so it must already be disposed.
        for (const auto &run : f.backend->discoveries) {
            QVERIFY(run->isDisposed());
        }
    }

    void adapterGoneWhileRunIsReporting()
    {
        Fixture f;
        f.start();
        // Holds its own share of the run, so that it can still announce after the adapter has been
        // destroyed.
        auto run = f.backend->discoveries.back();
        f.adapter.reset();

        // Must not reach the destroyed adapter (ASan).
        run->announce(wifiGateway());
        // Destroying the adapter without a stop must dispose the run as well.
        QVERIFY(run->isDisposed());
    }
};

QTEST_GUILESS_MAIN(TestNsdDiscoveryAdapter)
#include "tst_nsd_discovery_adapter.moc"
