// The portal sign-in life cycle against the portal stand-in, with the
// secure store in memory: the interactive sign-in stores the tokens, the
// automatic sign-in rebuilds the client from them, the user's details are
// cached and stored, and the sign-out forgets everything.

#include "portal_fixture.h"

#include "domain/stored_credentials/qv_one_error.h"
#include "infrastructure/cloud_portal/rest_quenta_one_api.h"
#include "infrastructure/cloud_portal/rest_qv_one_connection_adapter.h"
#include "support/domain/fake_secure_storage.h"

using namespace Qt::StringLiterals;
using namespace orbilume;
using namespace orbilume::test::portal;

namespace {

// Compared whole with the details the adapter returns and with those in the store, so both have to
// match.
const domain::QvOneUserDetails kAnna{u"Anna"_s, u"Berg"_s, u"anna.berg@example.com"_s};

struct Connection : Portal
{
    Connection()
        : api(std::make_shared<infrastructure::RestQuentaOneApi>(
            caller, infrastructure::RestQuentaOneUri(standIn->host(), standIn->host())))
        , storage(std::make_shared<test::FakeSecureStorage>())
        , adapter(std::make_unique<infrastructure::RestQvOneConnectionAdapter>(api, storage))
    {}

    // The link is not kept, so a test that needs it a second time runs these two steps itself.
    void signInInteractively()
    {
        const QString link = browse(adapter->getAuthorizationUri());
        test::runTask(adapter->processAuthCodeAndLogin(link));
    }

    std::shared_ptr<infrastructure::RestQuentaOneApi> api;
    std::shared_ptr<test::FakeSecureStorage> storage;
    std::unique_ptr<infrastructure::RestQvOneConnectionAdapter> adapter;
};

// False covers two cases, a task that succeeds and one that fails with a different QvOneError; an
// exception of another type passes through to the caller. The task comes by value, so a named one
// has to be moved in.
bool failsWith(QCoro::Task<> task, domain::QvOneError expected)
{
    try {
        test::runTask(std::move(task));
    } catch (const domain::QvOneException &error) {
        return error.error == expected;
    }
    return false;
}

} // namespace

class TestRestQvOneConnectionAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interactiveSignInStoresTheTokensAndTheUser()
    {
        Connection portal;
        QVERIFY(!test::runTask(portal.adapter->getLoginStatus()));
        portal.signInInteractively();
        QCOMPARE(portal.storage->tokens, portal.caller->getAccessAndRefreshToken());
        QVERIFY(test::runTask(portal.adapter->getLoginStatus()));
        QVERIFY(test::runTask(portal.adapter->getPortalConnectionStatus()));
        QCOMPARE(test::runTask(portal.adapter->getLoggedInUserDetails()), kAnna);
        QCOMPARE(portal.storage->userDetails, kAnna);
        // Cached: the portal is not asked again.
        portal.standIn->clearRequestLog();
        QCOMPARE(test::runTask(portal.adapter->getLoggedInUserDetails()), kAnna);
        QVERIFY(portal.standIn->requestLog().empty());
    }

    void aSecondCodeLinkFailsAndStoresNothing()
    {
        Connection portal;
        const QString link = portal.browse(portal.adapter->getAuthorizationUri());
        test::runTask(portal.adapter->processAuthCodeAndLogin(link));
        // Empties the store after the first sign-in. Its tokens would otherwise still be there,
        // and the last check could not tell them from tokens written by the second attempt.
        portal.storage->tokens.reset();
        QVERIFY(failsWith(portal.adapter->processAuthCodeAndLogin(link),
                          domain::QvOneError::communication));
        QVERIFY(!portal.storage->tokens);
    }

    void automaticSignIn()
    {
        Connection portal;
        // Nothing stored: the client is token-less, the portal refuses it.
        QVERIFY(!test::runTask(portal.adapter->performAutoLogin()));
        QVERIFY(!test::runTask(portal.adapter->getPortalConnectionStatus()));

        Connection signedIn;
        signedIn.signInInteractively();
        signedIn.standIn->expireAccessTokens();
        // A copy, not a reference, so that the comparison in the loop notices if a restart changes
        // the stored tokens.
        const auto stored = signedIn.storage->tokens;
        // Two restarts in a row: the store is read again each time and still
        // holds the sign-in (the fake store once gave its tokens away on the
        // first read).
        for (int restart = 0; restart < 2; ++restart) {
            auto restarted = std::make_unique<infrastructure::RestQvOneConnectionAdapter>(
                std::make_shared<infrastructure::RestQuentaOneApi>(
                    signedIn.makeCaller(), infrastructure::RestQuentaOneUri(
                                               signedIn.standIn->host(), signedIn.standIn->host())),
                signedIn.storage);
            QVERIFY(test::runTask(restarted->performAutoLogin()));
            QCOMPARE(signedIn.storage->userDetails, kAnna);
            QCOMPARE(signedIn.storage->tokens, stored);
        }
    }

    void logout_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("online") << true << true;
        QTest::newRow("offline: the account service is not asked") << false << true;
        QTest::newRow("online, account service unreachable") << true << false;
    }
    void logout()
    {
        QFETCH(bool, online);
        QFETCH(bool, reachable);
        Connection portal;
        portal.signInInteractively();
        // Puts the user's details in the store as well, so that the sign-out has both tokens and
        // details to forget.
        test::runTask(portal.adapter->getLoggedInUserDetails());
        if (!reachable) {
            // Stopped only now, since the sign-in above needs a running portal.
            portal.standIn->stop();
        }
        auto signingOut = portal.adapter->logout(online);
        if (reachable) {
            test::runTask(std::move(signingOut));
        } else {
            // The error reaches the caller, yet the checks that follow are those of a successful
            // sign-out: tokens and details must be gone even though the service could not be told.
            QVERIFY(failsWith(std::move(signingOut), domain::QvOneError::communication));
        }
        QVERIFY(!portal.storage->tokens && !portal.storage->userDetails);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, portal.caller->getAccessAndRefreshToken());
        // Online expects one request to /logout, offline none. The row with the stopped portal is
        // left out here.
        if (reachable) {
            QCOMPARE(portal.standIn->requestsTo(u"/logout"_s).size(), size_t(online ? 1 : 0));
        }
    }
};

QTEST_GUILESS_MAIN(TestRestQvOneConnectionAdapter)
#include "tst_rest_qv_one_connection_adapter.moc"
