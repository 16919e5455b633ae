// The portal's REST API against the portal stand-in: the user status and
// the reachability check per answer, the sign-out with and without the
// account service, and the firmware versions and download.

#include "portal_fixture.h"

#include "domain/stored_credentials/qv_one_error.h"
#include "infrastructure/cloud_portal/rest_quenta_one_api.h"

using namespace Qt::StringLiterals;
using namespace orbilume;
using namespace orbilume::test::portal;
using infrastructure::RestQuentaOneApi;

namespace {

const QString kUserStatus = u"/api/v1/user/status"_s;

struct Api : Portal
{
    Api()
        : api(caller, infrastructure::RestQuentaOneUri(standIn->host(), standIn->host()))
    {}
    RestQuentaOneApi api;
};

} // namespace

class TestRestQuentaOneApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userStatusAndPing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasUser");
        // The outcome is a text because there are three: true, false, and an exception that asks
        // for a new sign-in, which a bool column could not hold.
        QTest::addColumn<QString>("ping");
        QTest::newRow("signed in") << 0 << QByteArray() << true << u"true"_s;
        // The two questions are judged differently: the user is taken from the body, while the
        // ping goes by the status. A 200 with an unusable body thus gives no user but still counts
        // as reachable.
        QTest::newRow("200 without user")
            << 200 << QByteArray(R"({"status":"ok"})") << false << u"true"_s;
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << false << u"true"_s;
        QTest::newRow("401") << 401 << QByteArray() << false << u"false"_s;
        QTest::newRow("403: sign in again") << 403 << QByteArray() << false << u"relogin"_s;
    }
    void userStatusAndPing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasUser);
        QFETCH(QString, ping);
        Api portal;
        portal.signIn();
        if (status != 0) {
            portal.standIn->setStatusOverride(kUserStatus, status, body);
        }
        // Reading the user must not throw in any row, not even for the 403 that makes the ping
        // throw; a refusal shows as an empty result.
        const auto user = test::runTask(portal.api.getUserStatus());
        QCOMPARE(user.has_value(), hasUser);
        if (hasUser) {
            // The extra brackets keep the commas inside the braces from being read as separate
            // macro arguments.
            QCOMPARE(*user,
                     (domain::QvOneUserDetails{u"Anna"_s, u"Berg"_s, u"anna.berg@example.com"_s}));
        }
        if (ping == u"relogin"_s) {
            // The exception type covers several errors, so it is caught by hand to compare the
            // error it carries.
            try {
                test::runTask(portal.api.pingQvOnePortal());
                QFAIL("a refused sign-in was taken as reachable");
            } catch (const domain::QvOneException &error) {
                QVERIFY(error.error == domain::QvOneError::reLoginNecessary);
            }
        } else {
            QCOMPARE(test::runTask(portal.api.pingQvOnePortal()), ping == u"true"_s);
        }
    }

    void unreachablePortalGivesNoUserAndFalse()
    {
        Api portal;
        portal.signIn();
        portal.standIn->stop();
        QCOMPARE(test::runTask(portal.api.getUserStatus()), std::nullopt);
        QCOMPARE(test::runTask(portal.api.pingQvOnePortal()), false);
    }

    void logoutDropsTheClientEvenWithoutConnection_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("account service answers") << true;
        QTest::newRow("account service unreachable") << false;
    }
    void logoutDropsTheClientEvenWithoutConnection()
    {
        QFETCH(bool, online);
        Api portal;
        portal.signIn();
        if (!online) {
            portal.standIn->stop();
            // The sign-out reports the lost connection to its caller, yet the client has to be
            // gone afterwards, which the last check confirms for both rows.
            QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(portal.api.logout()));
        } else {
            test::runTask(portal.api.logout());
            QCOMPARE(portal.standIn->requestsTo(u"/logout"_s).size(), size_t(1));
        }
        // Reading the tokens throws when there is no client, so the exception is the proof that
        // the client was dropped.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, portal.api.getAccessAndRefreshToken());
    }

    void firmwareVersion_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("fails");
        QTest::newRow("bare text") << 0 << QByteArray() << u"1.16.0"_s << false;
        QTest::newRow("null") << 200 << QByteArray("null") << QString() << false;
        // A server error counts as no known version, like null, and not as a failure. An answer of
        // the wrong shape, as in the next row, does throw.
        QTest::newRow("500") << 500 << QByteArray() << QString() << false;
        QTest::newRow("an object") << 200 << QByteArray(R"({"version":"1"})") << QString() << true;
    }
    void firmwareVersion()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(bool, fails);
        Api portal;
        portal.signIn();
        if (status != 0) {
            portal.standIn->setStatusOverride(u"/api/v1/ubzo/firmware/version"_s, status, body);
        }
        auto reading = portal.api.getFirmwareVersion(domain::FirmwareEdition::wifi);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(std::move(reading)));
            return;
        }
        const auto read = test::runTask(std::move(reading));
        // A missing version is compared as an empty text, which is how the null and 500 rows state
        // it.
        QCOMPARE(read.value_or(QString()), version);
        // An unknown edition has no firmware to ask for and is refused as a wrong argument,
        // whatever answer is set for the wifi path.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, test::runTask(portal.api.getFirmwareVersion(
                                                            domain::FirmwareEdition::unknown)));
    }

    void firmwareDownload()
    {
        Api portal;
        portal.signIn();
        QTemporaryDir dir;
        const QString target = dir.filePath(u"wifi.zip"_s);
        bool done = false;
        bool failed = false;
        int last = 0;
        test::runTask(portal.api.downloadFirmware(domain::FirmwareEdition::wifi, target,
                                                  {.onDone = [&]() -> QCoro::Task<> {
                                                       done = true;
                                                       co_return;
                                                   },
                                                   .onProgress = [&](int p) { last = p; },
                                                   .onError = [&] { failed = true; }}));
        // Waiting for either callback ends the test quickly on an error instead of running into
        // the time limit.
        QVERIFY(test::runUntil([&] { return done || failed; }));
        QVERIFY(done && !failed);
        QCOMPARE(last, 100);
        QCOMPARE(QFileInfo(target).size(), kArchive.size());
    }
};

QTEST_GUILESS_MAIN(TestRestQuentaOneApi)
#include "tst_rest_quenta_one_api.moc"
