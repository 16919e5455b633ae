// The portal's OAuth2 client against the portal stand-in over loopback
// HTTPS: the whole sign-in with PKCE, refused codes, the client restored
// from stored tokens while other calls wait, and streamed downloads.

#include "portal_fixture.h"

#include "infrastructure/cloud_portal/oauth2_client.h"
#include "infrastructure/cloud_portal/pkce.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace orbilume;
using namespace orbilume::test::portal;
using infrastructure::OAuth2RestCaller;
using infrastructure::RequestType;

class TestOAuth2RestCaller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both addresses come from the same caller, so the differences checked at the end show that
    // each call draws a new challenge and state rather than reusing those of the caller.
    void authorizationAddressCarriesAFreshS256Challenge()
    {
        Portal portal;
        const QUrl first = portal.caller->getAuthorizationUri();
        const QUrl second = portal.caller->getAuthorizationUri();
        const QUrlQuery query(first);
        QVERIFY(first.toString().startsWith(portal.url(u"/oauth/v2/authorize?forcelogin=true&"_s)));
        QCOMPARE(query.queryItemValue(u"response_type"_s), u"code"_s);
        QCOMPARE(query.queryItemValue(u"client_id"_s), kClientId);
        // The redirect holds a colon and slashes that may be percent-encoded inside the query, so
        // it is decoded fully before it is compared with the plain text.
        QCOMPARE(query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded), kRedirect);
        QCOMPARE(query.queryItemValue(u"code_challenge_method"_s), u"S256"_s);
        // An S256 challenge is a 32 byte digest in base64url without padding: 256 bits at 6 bits a
        // character need 43 characters.
        QCOMPARE(query.queryItemValue(u"code_challenge"_s).size(), 43);
        QVERIFY(!query.hasQueryItem(u"scope"_s));
        QCOMPARE(query.queryItemValue(u"state"_s).size(), infrastructure::pkce::kStateLength);
        QVERIFY(query.queryItemValue(u"code_challenge"_s)
                != QUrlQuery(second).queryItemValue(u"code_challenge"_s));
        QVERIFY(query.queryItemValue(u"state"_s) != QUrlQuery(second).queryItemValue(u"state"_s));
        // The address is handed to a browser, where the user can read it, so the client secret
        // must stay out of it and travel with the token request instead.
        QVERIFY(!first.toString().contains(kClientSecret));
    }

    // A verifier may be 43 to 128 characters long in PKCE, and the client uses the full length. A
    // character outside the alphabet would need escaping in the token request's form body.
    void verifierIsDrawnFromTheUnreservedCharacters()
    {
        const QString verifier =
            infrastructure::pkce::makeCodeVerifier(*QRandomGenerator::system());
        QCOMPARE(verifier.size(), 128);
        for (const QChar c : verifier) {
            QVERIFY(
                QByteArray(infrastructure::pkce::kVerifierAlphabet).contains(char(c.unicode())));
        }
        // The stand-in's own digest, written apart from the client's.
        QCOMPARE(infrastructure::pkce::codeChallenge(verifier),
                 tools::PortalStandIn::challengeOf(verifier));
    }

    // The code used to be read only when "?code=" followed the redirect
    // address; a portal that sends "state" first could not be signed in to.
    void signInLinkIsReadByName_data()
    {
        // An empty code column means that no link is to be read at all; the state column is then
        // not compared.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::newRow("state first") << kRedirect + u"?state=s1&code=abc"_s << u"abc"_s << u"s1"_s;
        QTest::newRow("code first, more behind")
            << kRedirect + u"?code=abc&state=s1&x=y"_s << u"abc"_s << u"s1"_s;
        // The values must come out percent-decoded: %2F becomes a slash and %3D an equals sign, so
        // the code is a/b= and not its encoded form.
        QTest::newRow("encoded code")
            << kRedirect + u"?code=a%2Fb%3D&state=s1"_s << u"a/b="_s << u"s1"_s;
        // A link without a state is still read, with an empty state. Refusing it is left to the
        // login, which compares the state with that of the pending grant.
        QTest::newRow("no state") << kRedirect + u"?code=abc"_s << u"abc"_s << QString();
        QTest::newRow("no code") << kRedirect + u"?state=s1"_s << QString() << QString();
        // Scheme and host match the redirect here and just the path differs, so the whole address
        // has to be compared before the query is trusted.
        QTest::newRow("another address")
            << u"orbilume://app/other?code=abc&state=s1"_s << QString() << QString();
        QTest::newRow("not a link") << u"raw-code"_s << QString() << QString();
    }
    void signInLinkIsReadByName()
    {
        QFETCH(QString, link);
        QFETCH(QString, code);
        QFETCH(QString, state);
        const auto read = OAuth2RestCaller::signInLinkOf(link, kRedirect);
        QCOMPARE(read.has_value(), !code.isEmpty());
        if (read) {
            QCOMPARE(read->code, code);
            QCOMPARE(read->state, state);
        }
    }

    // A token answer's "expires_in" used to be converted unchecked: a huge
    // or negative number overflowed.
    void tokenAnswerExpiryIsBounded_data()
    {
        QTest::addColumn<QByteArray>("expiresIn");
        QTest::addColumn<qint64>("seconds");
        // Ten seconds are taken off the announced lifetime, so the token counts as expired shortly
        // before the portal drops it: 3600 - 10 = 3590.
        QTest::newRow("an hour") << QByteArray("3600") << qint64(3590);
        // The lifetime is capped at 100 years of 365 days, which is 3153600000 seconds, and the
        // ten seconds come off after the cap. The result does not fit 32 bits, hence the qint64
        // column.
        QTest::newRow("beyond any clock") << QByteArray("1e300") << qint64(3153599990);
        // A negative lifetime is raised to 0 first, and the margin then puts the expiry ten
        // seconds before the start, so the token is expired on arrival.
        QTest::newRow("negative") << QByteArray("-1e300") << qint64(-10);
    }
    void tokenAnswerExpiryIsBounded()
    {
        QFETCH(QByteArray, expiresIn);
        QFETCH(qint64, seconds);
        // The start is passed in and fixed, so the distance to the expiry is exact and does not
        // depend on when the test runs.
        const QDateTime started = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        infrastructure::CloudAnswer answer;
        answer.status = 200;
        // The column is spliced in as raw JSON text, not as a string, so 1e300 reaches the reader
        // as a number that is valid in JSON but too large for any integer type.
        answer.body =
            R"({"access_token":"a","token_type":"Bearer","expires_in":)" + expiresIn + '}';
        const auto credentials = infrastructure::readTokenAnswer(answer, started, {});
        QCOMPARE(started.secsTo(credentials.expiration.value()), seconds);
    }

    // A token answer of a million members under the answer bound used to be
    // parsed on the UI thread, freezing it for a second.
    void oversizedTokenAnswerIsRefusedUnread()
    {
        infrastructure::CloudAnswer answer;
        answer.status = 200;
        QByteArray padding;
        // The padding alone grows past the bound, so the body is over it whatever the length of
        // the text around it. The counter gives each member a different key.
        for (int i = 0; padding.size() <= infrastructure::kMaxTokenAnswerBytes; ++i) {
            padding += ",\"k" + QByteArray::number(i) + "\":0";
        }
        answer.body = R"({"access_token":"a","token_type":"Bearer")" + padding + '}';
        // The body is well-formed and carries a usable token, so its size is the one reason left
        // for refusing it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 infrastructure::readTokenAnswer(answer, QDateTime(), {}));
        // The same shape with a single extra member is read, which shows that unknown members do
        // not cause the refusal above.
        answer.body = R"({"access_token":"a","token_type":"Bearer","k":0})";
        QCOMPARE(infrastructure::readTokenAnswer(answer, QDateTime(), {}).accessToken, u"a"_s);
    }

    void signInExchangesTheCodeWithBasicAuthenticationAndTheVerifier()
    {
        Portal portal;
        portal.signIn();
        const auto tokens = portal.caller->getAccessAndRefreshToken();
        QVERIFY(!tokens.accessToken.isEmpty() && tokens.refreshToken
                && !tokens.refreshToken->isEmpty());
        const auto exchange = portal.standIn->requestsTo(u"/oauth/v2/token"_s);
        // Fetching the authorization address goes to another path, so a complete sign-in leaves
        // exactly one token request behind.
        QCOMPARE(exchange.size(), size_t(1));
        QVERIFY(exchange[0].header("authorization").startsWith("Basic "));
        // The client authenticates in the Basic header; repeating the secret in the form body
        // would expose it a second time.
        QVERIFY(!exchange[0].body.contains(kClientSecret.toLatin1()));

        const auto status = test::runTask(
            portal.caller->request(RequestType::get, portal.url(u"/api/v1/user/status"_s)));
        QCOMPARE(status.statusCode, 200);
        QVERIFY(status.body.contains(u"anna.berg@example.com"_s));
        // The token reported by the caller has to be the one it sends, since these reported tokens
        // are what a later restore starts from.
        QCOMPARE(portal.bearerOfLast(u"/api/v1/user/status"_s),
                 "Bearer " + tokens.accessToken.toUtf8());
    }

    // A link of another sign-in used to be exchanged with the pending grant,
    // which it used up: the user's own link then failed.
    void linksOfAnotherSignInLeaveThePendingOneWaiting()
    {
        Portal portal;
        // The second getAuthorizationUri call replaces the pending grant, so this first link
        // carries a state that no longer matches although it came from the same caller.
        const QString stale = portal.browse(portal.caller->getAuthorizationUri());
        const QString fresh = portal.browse(portal.caller->getAuthorizationUri());
        // The forged link keeps the valid code of the fresh one and loses just its state, so a
        // refusal can come from nothing but the missing state.
        QUrl forged(fresh);
        QUrlQuery forgedQuery(forged);
        forgedQuery.removeQueryItem(u"state"_s);
        forged.setQuery(forgedQuery);
        for (const QString &foreign : {stale, forged.toString(QUrl::FullyEncoded)}) {
            QVERIFY(!portal.caller->isPendingSignInLink(foreign));
            QVERIFY_THROWS_EXCEPTION(
                infrastructure::OAuth2StateError,
                test::runTask(portal.caller->extractAuthCodeAndLogin(foreign)));
        }
        // The refusal has to come before any token request: a request sent with the wrong code
        // would spend the grant that the fresh link still needs.
        QVERIFY(portal.standIn->requestsTo(u"/oauth/v2/token"_s).empty());
        QVERIFY(portal.caller->isPendingSignInLink(fresh));
        test::runTask(portal.caller->extractAuthCodeAndLogin(fresh));
        QVERIFY(!portal.caller->getAccessAndRefreshToken().accessToken.isEmpty());

        // The same grant takes no second code; a new grant cannot reuse it.
        QVERIFY(!portal.caller->isPendingSignInLink(fresh));
        QVERIFY_THROWS_EXCEPTION(infrastructure::OAuth2StateError,
                                 test::runTask(portal.caller->extractAuthCodeAndLogin(fresh)));
        // The address is not used; the call is made for its side effect of opening a new grant,
        // whose state differs from the one in the old link.
        portal.caller->getAuthorizationUri();
        QVERIFY_THROWS_EXCEPTION(infrastructure::OAuth2StateError,
                                 test::runTask(portal.caller->extractAuthCodeAndLogin(fresh)));
    }

    // A restore has to hold back requests made while it renews the tokens. If they went out at
    // once they would carry the expired token and be refused.
    void restoreRenewsWhileTwoCallsWait()
    {
        Portal portal;
        portal.signIn();
        const auto stored = portal.caller->getAccessAndRefreshToken();
        portal.standIn->expireAccessTokens();

        // The second caller shares the HTTP client and clock but starts without a client of its
        // own, as after a program start.
        auto restarted = portal.makeCaller();
        // A QCoro task runs as soon as it is called, up to its first wait. The renewal is
        // therefore under way when the two requests are made, and none of the three is awaited
        // before all have started.
        auto restoring = restarted->createClientWithTokens(stored);
        const QString status = portal.url(u"/api/v1/user/status"_s);
        auto first = restarted->request(RequestType::get, status);
        auto second = restarted->request(RequestType::get, status);
        test::runTask(std::move(restoring));
        QCOMPARE(test::runTask(std::move(first)).statusCode, 200);
        QCOMPARE(test::runTask(std::move(second)).statusCode, 200);

        const auto renewed = restarted->getAccessAndRefreshToken();
        QVERIFY(renewed.accessToken != stored.accessToken);
        QCOMPARE(renewed.refreshToken, stored.refreshToken);
        // The sign-in does not ask for the user status, so the list holds just the requests of the
        // restarted caller. One carrying the stored token would show that it did not wait.
        for (const auto &request : portal.standIn->requestsTo(u"/api/v1/user/status"_s)) {
            QCOMPARE(request.header("authorization"), "Bearer " + renewed.accessToken.toUtf8());
        }
        // The renewal goes through the token-less client, with its empty bearer.
        QCOMPARE(portal.standIn->requestsTo(u"/oauth/v2/token"_s)
                     .back()
                     .header("authorization")
                     .trimmed(),
                 QByteArray("Bearer"));
    }

    // Both rows end in a refused renewal, one through a revoked token and one through an empty
    // one. The stored tokens must survive it, or a passing fault would cost the user the sign-in.
    void failedRenewalKeepsTheStoredTokens_data()
    {
        QTest::addColumn<bool>("withRefreshToken");
        QTest::newRow("refresh token revoked") << true;
        QTest::newRow("no refresh token stored") << false;
    }
    void failedRenewalKeepsTheStoredTokens()
    {
        QFETCH(bool, withRefreshToken);
        Portal portal;
        portal.signIn();
        auto stored = portal.caller->getAccessAndRefreshToken();
        portal.standIn->revokeRefreshTokens();
        if (!withRefreshToken) {
            stored.refreshToken = std::nullopt;
        }
        // Nothing here expires the access token, yet the restore asks for a renewal all the same.
        // Its refusal is absorbed: the task ends without an exception.
        test::runTask(portal.caller->createClientWithTokens(stored));
        QCOMPARE(portal.caller->getAccessAndRefreshToken(), stored);
        const auto renewal = portal.standIn->requestsTo(u"/oauth/v2/token"_s).back();
        QVERIFY(renewal.body.contains("grant_type=refresh_token"));
        // The refresh token is the last field of the form, so a body that ends right after its
        // equals sign was sent without a value. The request goes out even then.
        QCOMPARE(renewal.body.endsWith("&refresh_token="), !withRefreshToken);
    }

    // One caller is taken through its states in turn: no client, a client without tokens, one with
    // a foreign token, and no client again. The order matters, since each step replaces the client
    // of the step before.
    void clientKinds()
    {
        Portal portal;
        const QString status = portal.url(u"/api/v1/user/status"_s);
        // The exception macro compares just the type, and std::runtime_error is broad, so the
        // message is caught and compared by hand here.
        try {
            test::runTask(portal.caller->request(RequestType::get, status));
            QFAIL("a request without a client went out");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"OAuth2Client is not initialized."_s);
        }
        test::runTask(portal.caller->createClientWithoutTokens());
        // The portal's 401 with a Bearer challenge reaches the caller as an
        // authorization error.
        QVERIFY_THROWS_EXCEPTION(infrastructure::OAuth2AuthorizationError,
                                 test::runTask(portal.caller->request(RequestType::get, status)));
        QCOMPARE(portal.bearerOfLast(u"/api/v1/user/status"_s).trimmed(), "Bearer");
        test::runTask(portal.caller->createClientWithExchangedToken(u"exchanged"_s));
        QVERIFY_THROWS_EXCEPTION(infrastructure::OAuth2AuthorizationError,
                                 test::runTask(portal.caller->request(RequestType::get, status)));
        QCOMPARE(portal.bearerOfLast(u"/api/v1/user/status"_s), "Bearer exchanged");
        portal.caller->deleteClient();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::runTask(portal.caller->request(RequestType::get, status)));
    }

    void download_data()
    {
        QTest::addColumn<bool>("withoutLength");
        QTest::addColumn<int>("lastPercent");
        QTest::newRow("announced length") << false << 100;
        // Without a length the percentage is measured against the assumed size: 70000 * 100 /
        // 215000000 is about 0.03, which becomes 0. The progress then stays at 0 although the
        // download completes.
        QTest::newRow("no length: 215000000 bytes assumed")
            << true << int(70000 * 100.0 / 215000000);
    }
    void download()
    {
        QFETCH(bool, withoutLength);
        QFETCH(int, lastPercent);
        Portal portal;
        portal.signIn();
        portal.standIn->setDownloadWithoutLength(withoutLength);
        QTemporaryDir dir;
        const QString target = dir.filePath(u"sub/firmware.zip"_s);
        // A file already lies at the target, so the download has to replace it; appending would
        // leave the old text in front of the archive and fail the last comparison.
        QFile stale(dir.filePath(u"sub/firmware.zip"_s));
        // QFile does not create missing folders, so this has to come before the file is opened.
        QDir().mkpath(dir.filePath(u"sub"_s));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old content that must go");
        stale.close();

        QList<int> percents;
        bool done = false;
        QString failure;
        test::runTask(portal.caller->downloadFromEndPoint(
            portal.url(u"/api/v1/ubzo/firmware/version/download"_s), target,
            {.onDone = [&]() -> QCoro::Task<> {
                 done = true;
                 // The co_return makes the lambda a coroutine; without it there would be no task
                 // to hand back.
                 co_return;
             },
             .onProgress = [&](int percent) { percents.append(percent); },
             .onFailure = [&](QString why) { failure = why; }}));
        // The body may still be arriving when the task above has ended, so the end is taken from
        // the callbacks. Waiting for either one lets a failure show at once with its reason.
        QVERIFY(test::runUntil([&] { return done || !failure.isEmpty(); }));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(percents.last(), lastPercent);
        // Repeated values are allowed, falling ones are not.
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kArchive);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("status 404") << u"status"_s;
        QTest::newRow("no answer head within 30 s") << u"silent"_s;
    }
    void downloadFailures()
    {
        QFETCH(QString, fault);
        Portal portal;
        portal.signIn();
        const QString path = u"/api/v1/ubzo/firmware/version/download"_s;
        if (fault == u"status"_s) {
            portal.standIn->setStatusOverride(path, 404);
        } else {
            // Silence is switched on after the sign-in, which would otherwise wait for an answer
            // itself.
            portal.standIn->setSilent(true);
        }
        QTemporaryDir dir;
        int failures = 0;
        bool other = false;
        // The task is kept rather than run to its end, because the silent case has to move the
        // clock while the download is waiting.
        auto downloading =
            portal.caller->downloadFromEndPoint(portal.url(path), dir.filePath(u"f.zip"_s),
                                                {.onDone = [&]() -> QCoro::Task<> {
                                                     other = true;
                                                     co_return;
                                                 },
                                                 .onProgress = [&](int) { other = true; },
                                                 .onFailure = [&](QString) { ++failures; }});
        if (fault == u"silent"_s) {
            QVERIFY(test::runUntil([&] { return !portal.standIn->requestsTo(path).empty(); }));
            portal.clock.advance(core::Milliseconds(30000));
        }
        const auto answer = test::runTask(std::move(downloading));
        // Both faults are reported as 408, so a caller of this method cannot tell a 404 from a
        // timeout by the status.
        QCOMPARE(answer.statusCode, 408);
        QCOMPARE(failures, 1);
        QVERIFY(!other);
    }

    void cancelledDownloadCallsNoCallback()
    {
        Portal portal;
        portal.signIn();
        QTemporaryDir dir;
        bool called = false;
        // The generic parameter pack lets one lambda serve both the progress callback, which takes
        // a number, and the failure callback, which takes a text.
        auto callback = [&called](auto...) { called = true; };
        test::runTask(portal.caller->downloadFromEndPoint(
            portal.url(u"/api/v1/ubzo/firmware/version/download"_s), dir.filePath(u"f.zip"_s),
            {.onDone = [&]() -> QCoro::Task<> {
                 called = true;
                 co_return;
             },
             .onProgress = callback,
             .onFailure = callback}));
        test::runTask(portal.caller->cancelCurrentDownload());
        // Progress reported before the cancel is legitimate, so the flag is cleared and just the
        // calls after it count.
        called = false;
        // The condition is never met, so this simply keeps the event loop turning for 300 ms,
        // giving a late callback the chance to arrive.
        test::runUntil([] { return false; }, std::chrono::milliseconds(300));
        QVERIFY(!called);
    }

    // A cancel before the answer head came used to end the download with a
    // transport error, which the firmware dialog showed as a failed download.
    void cancelWhileTheHeadIsAwaitedIsNoFailure()
    {
        Portal portal;
        portal.signIn();
        const QString path = u"/api/v1/ubzo/firmware/version/download"_s;
        portal.standIn->setSilent(true);
        QTemporaryDir dir;
        int failures = 0;
        auto downloading = portal.caller->downloadFromEndPoint(
            portal.url(path), dir.filePath(u"f.zip"_s),
            {.onDone = {}, .onProgress = {}, .onFailure = [&](QString) { ++failures; }});
        // The cancel has to meet a request that is already out and waiting for its head; an
        // earlier one would test a different moment.
        QVERIFY(test::runUntil([&] { return !portal.standIn->requestsTo(path).empty(); }));
        test::runTask(portal.caller->cancelCurrentDownload());
        // The cancelled download must end by itself and without an exception, which would
        // otherwise surface here.
        test::runTask(std::move(downloading));
        QCOMPARE(failures, 0);
    }

    // The caller is destroyed while a coroutine of its own is suspended. Work that still needs the
    // caller has to stop with an error rather than touch the destroyed object.
    void releasedInTheMiddleOfItsWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("fails");
        QTest::newRow("sign-in") << u"sign-in"_s << true;
        QTest::newRow("restore") << u"restore"_s << true;
        // The request in flight keeps its client and ends with its answer.
        QTest::newRow("request") << u"request"_s << false;
    }
    void releasedInTheMiddleOfItsWork()
    {
        QFETCH(QString, work);
        QFETCH(bool, fails);
        Portal portal;
        portal.signIn();
        const auto tokens = portal.caller->getAccessAndRefreshToken();
        // This outer lambda is no coroutine: it uses a plain return and is called on the spot, so
        // it hands back a task that has already started.
        QCoro::Task<> task = [&]() -> QCoro::Task<> {
            if (work == u"sign-in"_s) {
                return portal.caller->extractAuthCodeAndLogin(
                    portal.browse(portal.caller->getAuthorizationUri()));
            }
            if (work == u"restore"_s) {
                return portal.caller->createClientWithTokens(tokens);
            }
            // The request comes in as a parameter and not as a capture. Parameters are moved into
            // the coroutine's frame, while captures belong to the lambda object, which is gone
            // before the coroutine resumes.
            return [](QCoro::Task<infrastructure::QvResponse> request) -> QCoro::Task<> {
                const infrastructure::QvResponse answer = co_await request;
                if (answer.statusCode != 200) {
                    throw std::runtime_error("the request in flight lost its answer");
                }
            }(portal.caller->request(RequestType::get, portal.url(u"/api/v1/user/status"_s)));
        }();
        // The task is suspended at this point, since the event loop has not turned since it
        // started. Releasing the caller after running the task would test nothing.
        portal.caller.reset();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(task)));
        } else {
            test::runTask(std::move(task));
        }
    }
};

// The guiless main sets up a QCoreApplication, which gives the network code its event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestOAuth2RestCaller)
#include "tst_oauth2_rest_caller.moc"
