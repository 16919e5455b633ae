/*
 * Tests firmware versions, the gateway value built from them, and the connection service on top of
 * a fake adapter. The first tests are mostly tables that pin down parsing, ordering and the rules
 * for derived values such as the host name. The connection tests drive the service through an
 * adapter whose answer is a completer, so a test decides when a login or disconnect goes on and
 * whether the login is refused. Session errors travel from the adapter's channel through the
 * service to a listener, and events must be flushed before the listener's list is checked.
 */
#include "core/broadcast_channel.h"
#include "core/completer.h"
#include "core/event_loop.h"
#include "core/lifetime.h"
#include "domain/orbilume_system/connection_constants.h"
#include "domain/orbilume_system/firmware_version.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume::domain;
using orbilume::test::runTask;

// These declarations stand at global scope, outside the unnamed namespace, because the macro
// specialises a Qt template. They have to come before the first addColumn or QFETCH that uses the
// types.
Q_DECLARE_METATYPE(orbilume::domain::FirmwareVersion)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(orbilume::domain::OrbilumeFeatures)
Q_DECLARE_METATYPE(orbilume::domain::OrbilumeFeature)

namespace {

// The build is optional so that a row can tell build 0 from no build at all. The two don't compare
// equal, as the order table below shows.
FirmwareVersion version(int major, int minor, int patch, int rc, std::optional<int> build,
                        QString flavour = QStringLiteral("std"),
                        FirmwareEdition edition = FirmwareEdition::wifi)
{
    return FirmwareVersion(edition, major, minor, patch, rc, build, std::move(flavour));
}

// The address, mode and configuration step are the same for every advertisement made here. Tests
// vary the host name, the serial and the id, the values that the derived host name and the id
// checks depend on.
OrbilumeAdvertisement advertisement(const QString &hostname, const QString &serial,
                                    const QString &id = QString())
{
    return OrbilumeAdvertisement(QStringLiteral("10.0.0.2"), serial, QStringLiteral("OrbiLume"), id,
                                 hostname, Mode::master, ConfigStep::configFinished);
}

// Without further arguments the gateway has no features, no stored host name and the address
// 10.0.0.2. The access point test relies on that default address being an external one.
Orbilume gateway(std::optional<OrbilumeAdvertisement> ad, OrbilumeFeatures features = {},
                 std::optional<QString> storedHostname = std::nullopt,
                 const QString &ip = QStringLiteral("10.0.0.2"))
{
    return Orbilume(OrbilumeAddress(IP(ip), QStringLiteral("8443")),
                    Username(QStringLiteral("administrator")),
                    Password(QStringLiteral("Secret-123")), version(1, 15, 1, 7, 3), std::move(ad),
                    std::move(features), std::move(storedHostname));
}

/// An adapter whose login answers or refuses as told, with a session-error
/// channel the test feeds.
class FakeAdapter : public OrbilumeConnectionAdapter
{
public:
    // The address and credentials are ignored: the outcome depends on answer and refuse. The flag
    // is read after the wait, so a test may still change it while the login is suspended.
    QCoro::Task<Orbilume> connect(OrbilumeAddress, Username, Password) override
    {
        auto waiting = answer.wait();
        co_await waiting;
        if (refuse) {
            throw InputError::forPassword(InputErrorReason::wrong, 30);
        }
        // The returned gateway carries the user name "administrator" whatever name was passed in,
        // which lets a test see that the service hands on the adapter's result.
        co_return gateway(std::nullopt);
    }
    QCoro::Task<> disconnect() override
    {
        auto waiting = answer.wait();
        co_await waiting;
    }
    // Unlike connect and disconnect, this finishes at once and doesn't look at answer.
    QCoro::Task<> reconnect() override { co_return; }
    orbilume::core::Stream<SessionError> sessionErrorState() const override
    {
        return errors.stream();
    }
    void updateHostname(const QString &) override {}
    void updatePassword(const Password &) override {}
    std::optional<Orbilume> currentOrbilume() const override { return std::nullopt; }

    bool refuse = false;
    // Public so that a test can add errors itself and can ask whether somebody still listens.
    orbilume::core::BroadcastChannel<SessionError> errors;
    /// Every call waits for it; answered from the start unless a test replaces it.
    orbilume::core::Completer<> answer = answered();

private:
    // Hands out a completer that is already complete, so tests that don't care about timing run
    // straight through the wait in connect and disconnect.
    static orbilume::core::Completer<> answered()
    {
        orbilume::core::Completer<> done;
        done.complete();
        return done;
    }
};

// Starts a service call that waits for the adapter's answer.
using ServiceCall = std::function<QCoro::Task<>(OrbilumeConnectionService &)>;

// A plain function and not a coroutine: the caller gets the service's own task. The name "admin"
// differs on purpose from the "administrator" in the adapter's reply, so the two can't be mixed up
// in a check.
QCoro::Task<Orbilume> login(OrbilumeConnectionService &service)
{
    return service.connect(OrbilumeAddress(IP(QStringLiteral("127.0.0.1")), QStringLiteral("8443")),
                           Username(QStringLiteral("admin")), Password(QStringLiteral("x"), false));
}

} // namespace

// It can't join the declarations at the top, since the alias is defined inside the unnamed
// namespace above.
Q_DECLARE_METATYPE(ServiceCall)

class TestOrbilume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a text, the version it should yield, its flavour and its printed form.
    // Flavour needs its own column because version equality ignores it. Text that holds no usable
    // version maps to FirmwareVersion::invalid(), which prints as 0.0.0-rc0.
    void parseFirmwareVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FirmwareVersion>("expected");
        QTest::addColumn<QString>("flavour");
        QTest::addColumn<QString>("printed");
        QTest::newRow("full") << QStringLiteral("1.15.1-rc7_45") << version(1, 15, 1, 7, 45)
                              << QStringLiteral("std") << QStringLiteral("1.15.1-rc7");
        // The missing build becomes 0 and not nullopt. The distinction matters here, as a version
        // with build 0 is not equal to one without a build. The leading "v" is skipped.
        QTest::newRow("no rc, build reads as 0")
            << QStringLiteral("v2.0.3") << version(2, 0, 3, 0, 0) << QStringLiteral("std")
            << QStringLiteral("2.0.3-rc0");
        QTest::newRow("rc without build") << QStringLiteral("1.16.0-rc3") << version(1, 16, 0, 3, 0)
                                          << QStringLiteral("std") << QStringLiteral("1.16.0-rc3");
        // A build counts only after an rc part: "_9" is dropped and the build comes out as 0, not
        // 9.
        QTest::newRow("build without rc is ignored")
            << QStringLiteral("1.2.3_9") << version(1, 2, 3, 0, 0) << QStringLiteral("std")
            << QStringLiteral("1.2.3-rc0");
        // The version is found in the middle of the text, and the build 45 ends where ".json"
        // begins. This row is also the one where the flavour comes out as "dev" instead of "std".
        QTest::newRow("inside a path, dev")
            << QStringLiteral("/C:/Users/a/Documents/firmware/dev/update_1.16.0-rc3_45.json")
            << version(1, 16, 0, 3, 45) << QStringLiteral("dev") << QStringLiteral("1.16.0-rc3");
        QTest::newRow("first occurrence wins")
            << QStringLiteral("1.2.3 then 4.5.6") << version(1, 2, 3, 0, 0) << QStringLiteral("std")
            << QStringLiteral("1.2.3-rc0");
        QTest::newRow("not a version") << QStringLiteral("1.2") << FirmwareVersion::invalid()
                                       << QStringLiteral("invalid") << QStringLiteral("0.0.0-rc0");
        QTest::newRow("empty") << QString() << FirmwareVersion::invalid()
                               << QStringLiteral("invalid") << QStringLiteral("0.0.0-rc0");
        // A number that overflowed int used to read as 0, a valid but wrong version.
        QTest::newRow("major does not fit")
            << QStringLiteral("99999999999.2.3") << FirmwareVersion::invalid()
            << QStringLiteral("invalid") << QStringLiteral("0.0.0-rc0");
        // 2147483648 is one more than the largest 32-bit int, so a single part that is out of
        // range makes the whole text invalid.
        QTest::newRow("minor does not fit")
            << QStringLiteral("1.2147483648.0") << FirmwareVersion::invalid()
            << QStringLiteral("invalid") << QStringLiteral("0.0.0-rc0");
        // The first four numbers are fine here, yet the parser must not fall back to 1.2.3-rc4
        // with the build dropped.
        QTest::newRow("build does not fit")
            << QStringLiteral("1.2.3-rc4_99999999999") << FirmwareVersion::invalid()
            << QStringLiteral("invalid") << QStringLiteral("0.0.0-rc0");
        // The counterpart to the overflow rows: 2147483647 is the last value that fits and must be
        // kept.
        QTest::newRow("largest int fits")
            << QStringLiteral("2147483647.0.0") << version(2147483647, 0, 0, 0, 0)
            << QStringLiteral("std") << QStringLiteral("2147483647.0.0-rc0");
    }
    void parseFirmwareVersion()
    {
        QFETCH(QString, text);
        QFETCH(FirmwareVersion, expected);
        QFETCH(QString, flavour);
        QFETCH(QString, printed);
        const FirmwareVersion parsed = FirmwareVersion::parse(text, FirmwareEdition::premium);
        // Equality covers the numbers alone, so flavour and edition are compared separately below.
        // The parsed text is the failure message, but it lacks the build, hence the separate build
        // check.
        QVERIFY2(parsed == expected, qPrintable(parsed.toString()));
        QCOMPARE(parsed.build(), expected.build());
        QCOMPARE(parsed.flavour(), flavour);
        QCOMPARE(parsed.toString(), printed);
        // A successful parse keeps the edition passed in, here premium, while a failed one reports
        // unknown. The flavour column doubles as the marker for failure, so no extra column is
        // needed.
        QCOMPARE(toString(parsed.edition()),
                 toString(flavour == QStringLiteral("invalid") ? FirmwareEdition::unknown
                                                               : FirmwareEdition::premium));
    }

    // The rows go from the most to the least significant part: major, minor, patch, rc, build. In
    // the first four the right side has larger numbers in the later parts, so a comparison that
    // reads on after the deciding part would fail.
    void firmwareVersionOrder_data()
    {
        QTest::addColumn<FirmwareVersion>("a");
        QTest::addColumn<FirmwareVersion>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("greater");
        QTest::addColumn<bool>("atLeast");
        // 2.0.0 must beat 1.99.99 with rc 99 and build 99, since the major number settles it.
        QTest::newRow("major wins")
            << version(2, 0, 0, 0, 0) << version(1, 99, 99, 99, 99) << false << true << true;
        QTest::newRow("minor") << version(1, 16, 0, 0, 0) << version(1, 15, 9, 9, 9) << false
                               << true << true;
        QTest::newRow("patch") << version(1, 15, 2, 0, 0) << version(1, 15, 1, 9, 9) << false
                               << true << true;
        QTest::newRow("rc") << version(1, 15, 1, 8, 0) << version(1, 15, 1, 7, 99) << false << true
                            << true;
        QTest::newRow("build") << version(1, 15, 1, 7, 46) << version(1, 15, 1, 7, 45) << false
                               << true << true;
        QTest::newRow("smaller build")
            << version(1, 15, 1, 7, 44) << version(1, 15, 1, 7, 45) << false << false << false;
        // If one side lacks a build and the other parts are equal, the two have no order: not
        // equal, not greater and not at least. The next row checks the same pair the other way
        // round. Sorting code can't treat "not less" as "greater or equal" here.
        QTest::newRow("build 0 against no build")
            << version(1, 15, 1, 7, 0) << version(1, 15, 1, 7, std::nullopt) << false << false
            << false;
        QTest::newRow("no build against build 0")
            << version(1, 15, 1, 7, std::nullopt) << version(1, 15, 1, 7, 0) << false << false
            << false;
        // With no build on both sides the versions are equal again, so >= holds while > doesn't.
        QTest::newRow("both without build")
            << version(1, 15, 1, 7, std::nullopt) << version(1, 15, 1, 7, std::nullopt) << true
            << false << true;
        // Dev premium and std wifi with the same numbers count as the same version, and the hash
        // check in the test must then hold for them too.
        QTest::newRow("edition and flavour ignored")
            << version(1, 15, 1, 7, 3, QStringLiteral("dev"), FirmwareEdition::premium)
            << version(1, 15, 1, 7, 3, QStringLiteral("std"), FirmwareEdition::wifi) << true
            << false << true;
        // 0.0.1 is barely above the 0.0.0-rc0 of an invalid version, and it still compares greater
        // although it has no build.
        QTest::newRow("anything above invalid")
            << version(0, 0, 1, 0, std::nullopt) << FirmwareVersion::invalid() << false << true
            << true;
    }
    void firmwareVersionOrder()
    {
        QFETCH(FirmwareVersion, a);
        QFETCH(FirmwareVersion, b);
        QFETCH(bool, equal);
        QFETCH(bool, greater);
        QFETCH(bool, atLeast);
        QCOMPARE(a == b, equal);
        QCOMPARE(a > b, greater);
        QCOMPARE(a >= b, atLeast);
        // The mirrored comparison must agree with a > b, also for the pairs without an order,
        // where both are false.
        QCOMPARE(b < a, greater);
        // Equal versions have to share a hash or hashed containers would lose them. The reverse
        // isn't required, so unequal rows are not checked.
        if (equal) {
            QCOMPARE(qHash(a), qHash(b));
        }
    }

    void printsWithoutBuildFlavourOrEdition()
    {
        QCOMPARE(version(2, 0, 1, 3, 5, QStringLiteral("dev"), FirmwareEdition::premium).toString(),
                 QStringLiteral("2.0.1-rc3"));
    }

    // The rows pin the order of sources: a stored name that isn't empty, then the advertised name,
    // then the advertised serial if the advertised name is the factory one, and "orbilume" if
    // nothing is left.
    void hostname_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("withAdvertisement");
        QTest::addColumn<QString>("advertisedName");
        QTest::addColumn<QString>("expected");
        // The empty stored name counts as missing, and "orbilume" is the factory name that says
        // nothing about the device, so the serial SN123 is used.
        QTest::newRow("empty stored, factory advertised name")
            << std::optional<QString>(QString()) << true << QStringLiteral("orbilume")
            << QStringLiteral("SN123");
        QTest::newRow("nothing at all")
            << std::optional<QString>() << false << QString() << QStringLiteral("orbilume");
        QTest::newRow("stored name") << std::optional<QString>(QStringLiteral("hall")) << true
                                     << QStringLiteral("other") << QStringLiteral("hall");
        QTest::newRow("stored factory name, no advertisement")
            << std::optional<QString>(QStringLiteral("orbilume")) << false << QString()
            << QStringLiteral("orbilume");
        QTest::newRow("advertised name") << std::optional<QString>() << true
                                         << QStringLiteral("lobby") << QStringLiteral("lobby");
    }
    void hostname()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, withAdvertisement);
        QFETCH(QString, advertisedName);
        QFETCH(QString, expected);
        // Stays empty when the row says so, because an advertisement with an empty name is a
        // different case from no advertisement.
        std::optional<OrbilumeAdvertisement> ad;
        if (withAdvertisement) {
            ad = advertisement(advertisedName, QStringLiteral("SN123"));
        }
        QCOMPARE(gateway(ad, {}, stored).hostname(), expected);
    }

    // The type picks one feature by rank, premium before ethernet before wifi. isWifi is a
    // separate question: it is true for wifi with ethernet, whose type is ethernet, and false for
    // wifi with premium.
    void orbilumeType_data()
    {
        QTest::addColumn<OrbilumeFeatures>("features");
        QTest::addColumn<OrbilumeFeature>("expected");
        QTest::addColumn<bool>("isWifi");
        QTest::newRow("wifi and ethernet")
            << OrbilumeFeatures{OrbilumeFeature::wifi, OrbilumeFeature::ethernet}
            << OrbilumeFeature::ethernet << true;
        QTest::newRow("wifi alone")
            << OrbilumeFeatures{OrbilumeFeature::wifi} << OrbilumeFeature::wifi << true;
        QTest::newRow("ethernet alone")
            << OrbilumeFeatures{OrbilumeFeature::ethernet} << OrbilumeFeature::ethernet << false;
        QTest::newRow("premium and ethernet")
            << OrbilumeFeatures{OrbilumeFeature::premium, OrbilumeFeature::ethernet}
            << OrbilumeFeature::premium << false;
        QTest::newRow("premium and wifi")
            << OrbilumeFeatures{OrbilumeFeature::premium, OrbilumeFeature::wifi}
            << OrbilumeFeature::premium << false;
        // Without features the type falls back to wifi although isWifi is false, so the type alone
        // doesn't prove that the feature is there.
        QTest::newRow("no features") << OrbilumeFeatures{} << OrbilumeFeature::wifi << false;
    }
    void orbilumeType()
    {
        QFETCH(OrbilumeFeatures, features);
        QFETCH(OrbilumeFeature, expected);
        QFETCH(bool, isWifi);
        const Orbilume o = gateway(std::nullopt, features);
        QCOMPARE(toString(o.orbilumeType()), toString(expected));
        QCOMPARE(o.isWifi(), isWifi);
    }

    void accessPoint()
    {
        const OrbilumeFeatures wifi{OrbilumeFeature::wifi};
        const Orbilume own =
            gateway(std::nullopt, wifi, std::nullopt, QStringLiteral("192.168.193.1"));
        QVERIFY(!own.isConnectedToExternalAccessPoint());
        QVERIFY(own.isConnectedToOwnAccessPoint());
        const Orbilume external = gateway(std::nullopt, wifi);
        QVERIFY(external.isConnectedToExternalAccessPoint());
        QVERIFY(!external.isConnectedToOwnAccessPoint());
        QVERIFY(!gateway(std::nullopt, {OrbilumeFeature::premium}, std::nullopt,
                         QStringLiteral("192.168.193.1"))
                     .isConnectedToOwnAccessPoint());
    }

    void copyWith()
    {
        // No host name is stored and the advertised one is the factory name, so the derived host
        // name is the serial SN9.
        const Orbilume original =
            gateway(advertisement(QStringLiteral("orbilume"), QStringLiteral("SN9")),
                    {OrbilumeFeature::wifi});
        const Orbilume renamed = original.copyWith(QStringLiteral("hall"));
        QCOMPARE(renamed.hostname(), QStringLiteral("hall"));
        QVERIFY(renamed.password() == original.password());
        const Password newPassword(QStringLiteral("Newer-Secret9"));
        const Orbilume repassworded = original.copyWith(std::nullopt, newPassword);
        QVERIFY(repassworded.password() == newPassword);
        // Without a host name the copy freezes the current derived one.
        QCOMPARE(repassworded.storedHostname(), std::optional<QString>(QStringLiteral("SN9")));
        // The original must stay as it was: the name frozen into the copy is not written back.
        QVERIFY(original.storedHostname() == std::nullopt);
        QVERIFY(repassworded.features() == original.features());
        QVERIFY(repassworded.advertisement() == original.advertisement());
    }

    void advertisementIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("premium");
        QTest::addColumn<bool>("wifi");
        // The id with a prefix and a UUID counts as premium. A wifi id is a MAC address, accepted
        // with colons or hyphens and in either letter case.
        QTest::newRow("uuid") << QStringLiteral("id-123e4567-e89b-12d3-a456-426614174000") << true
                              << false;
        QTest::newRow("mac with colons") << QStringLiteral("aa:bb:cc:dd:ee:ff") << false << true;
        QTest::newRow("mac with hyphens") << QStringLiteral("AA-BB-CC-DD-EE-FF") << false << true;
        QTest::newRow("neither") << QStringLiteral("orbilume") << false << false;
    }
    void advertisementIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, premium);
        QFETCH(bool, wifi);
        const OrbilumeAdvertisement ad = advertisement(QString(), QString(), id);
        QCOMPARE(ad.hasPremiumId(), premium);
        QCOMPARE(ad.hasWifiId(), wifi);
    }

    // Follows one session error from the adapter to a listener of the service, then repeats it
    // after the disconnect. The service must relay errors while connected and stop afterwards,
    // though the adapter's channel stays open and the listener is still subscribed.
    void connectionServiceRelaysSessionErrors()
    {
        auto adapter = std::make_shared<FakeAdapter>();
        OrbilumeConnectionService service(adapter);
        // The login has to finish first, and its name shows that the result comes from the adapter
        // and not from the arguments.
        QCOMPARE(runTask(login(service)).username().text(), QStringLiteral("administrator"));
        // Declared before the subscription, so it is destroyed after it and the lambda's reference
        // stays valid.
        QList<SessionError> received;
        auto subscription = service.sessionErrorStream().listen(
            [&received](const SessionError &error) { received << error; });
        const SessionError error{ErrorLevel::critical, ErrorGroup::communication,
                                 CommunicationError::noAnswer};
        adapter->errors.add(error);
        // The error has not necessarily arrived when add returns, so pending events are delivered
        // before counting.
        orbilume::test::flushEvents();
        QCOMPARE(received.size(), 1);
        QVERIFY(received.first() == error);
        runTask(service.disconnect());
        adapter->errors.add(error);
        orbilume::test::flushEvents();
        // Still 1: the second error was flushed too but went nowhere after the disconnect.
        QCOMPARE(received.size(), 1);
    }

    void refusedLoginCancelsTheSubscription()
    {
        auto adapter = std::make_shared<FakeAdapter>();
        adapter->refuse = true;
        OrbilumeConnectionService service(adapter);
        try {
            runTask(login(service));
            // Reached if the login went through by mistake. QFAIL leaves the test function, so the
            // listener check below isn't run in that case.
            QFAIL("no InputError");
        } catch (const InputError &error) {
            QVERIFY(error == InputError::forPassword(InputErrorReason::wrong, 30));
        }
        // The service still exists here, so the missing listener is due to the refused login and
        // not to the service's destruction.
        QVERIFY(!adapter->errors.hasListeners());
    }

    // The service released while the adapter works, then the adapter
    // answers: no access to freed memory (the service's subscription used to
    // be cancelled on it), the caller gets ObjectReleasedError or its result.
    void serviceReleasedWhileTheAdapterWorks_data()
    {
        QTest::addColumn<ServiceCall>("call");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("outcome");
        // Awaits the login and drops its result, so that login and disconnect fit the same
        // ServiceCall type. The lambda captures nothing and gets the service as an argument, so
        // its coroutine doesn't depend on the lambda object staying alive.
        const ServiceCall connecting = [](OrbilumeConnectionService &service) -> QCoro::Task<> {
            // The qualified name is needed: inside its own initialiser, plain login would already
            // mean the local variable.
            auto login = ::login(service);
            co_await login;
        };
        const ServiceCall disconnecting = [](OrbilumeConnectionService &service) {
            return service.disconnect();
        };
        // A login that the adapter accepts still gives the caller its gateway even though the
        // service is gone. The two rows below end in ObjectReleasedError, the refused login too,
        // which therefore doesn't report its InputError.
        QTest::newRow("accepted login") << connecting << false << QStringLiteral("done");
        QTest::newRow("refused login") << connecting << true << QStringLiteral("released");
        QTest::newRow("disconnect") << disconnecting << false << QStringLiteral("released");
    }
    void serviceReleasedWhileTheAdapterWorks()
    {
        QFETCH(ServiceCall, call);
        QFETCH(bool, refuse);
        QFETCH(QString, outcome);
        auto adapter = std::make_shared<FakeAdapter>();
        adapter->refuse = refuse;
        // Replaces the completed answer with an open one. It must happen before the call starts,
        // or the adapter wouldn't wait and the service couldn't be released in between.
        adapter->answer = orbilume::core::Completer<>();
        auto service = std::make_unique<OrbilumeConnectionService>(adapter);
        auto pending = call(*service);
        // Gives the call the chance to reach the adapter's wait before the service goes away.
        orbilume::test::flushEvents();
        // The order is the point of the test: release first, then let the adapter answer, so that
        // the continuation runs without a service. The test's own shared pointer keeps the adapter
        // alive.
        service.reset();
        adapter->answer.complete();
        // Assumed unless the release error arrives. An InputError isn't caught here, so it would
        // escape and fail the test.
        QString result = QStringLiteral("done");
        try {
            runTask(std::move(pending));
        } catch (const orbilume::core::ObjectReleasedError &) {
            result = QStringLiteral("released");
        }
        QCOMPARE(result, outcome);
    }
};

QTEST_GUILESS_MAIN(TestOrbilume)
#include "tst_orbilume.moc"
