// The portal stand-in as a browser and a client see it, over HTTPS: the
// authorization redirect with a single-use code bound to its challenge, the
// token grants with the client's authentication, the bearer-guarded
// resources and the monitoring cloud's exchange and registration.

#include "portal_stand_in.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using orbilume::tools::PortalStandIn;
using orbilume::tools::PortalStandInOptions;
using Json = nlohmann::ordered_json;

namespace {

const QString kClientId = u"0123456789abcdef0123456789abcdef01234567"_s;
// Made up for this test; the real secret is a deployment setting.
const QString kClientSecret = u"89abcdef0123456789abcdef0123456789abcdef"_s;
const QString kRedirect = u"orbilume://app/authorized"_s;
// 64 letters and the 14 characters after them make 78, within the 43 to 128 that PKCE allows. The
// tail covers the digits and the four punctuation marks a verifier may hold.
const QString kVerifier = QString(64, u'v') + u"-._~0123456789"_s;

/// The stand-in's test addresses: 127.0.14.x, outside the client tests' range.
QHostAddress nextAddress()
{
    static int counter = 0;
    return QHostAddress(u"127.0.14.%1"_s.arg(++counter));
}

// What `send` hands back. A status of 0 means that no HTTP status arrived, for example after a
// timeout or a failed TLS handshake.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    // Parses with exceptions off: a body that isn't JSON yields a discarded value, which `text`
    // then rejects because it is no object.
    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    /// The text under `key` of the JSON object body; empty when there is none.
    QString text(const char *key) const
    {
        const Json document = json();
        // `contains` has to come before the subscript, since reading a missing key through a const
        // document is undefined in nlohmann::json.
        return document.is_object() && document.contains(key) && document[key].is_string()
                   ? QString::fromStdString(document[key].get<std::string>())
                   : QString();
    }
};

class Browser
{
public:
    explicit Browser(const PortalStandIn &standIn)
        : m_base(u"https://"_s + standIn.host())
    {
        m_tls.setCaCertificates({standIn.certificate()});
    }

    // Blocks until the reply finishes or ten seconds pass, running the event loop meanwhile. HTTP
    // errors such as 401 come back as ordinary answers for the caller to compare.
    Answer send(const QByteArray &method, const QString &path,
                QList<std::pair<QByteArray, QByteArray>> headers = {}, QByteArray body = {})
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setSslConfiguration(m_tls);
        // The redirect must come back unfollowed: the 302 and its Location header are what
        // `authorize` reads, and the target has a custom scheme that the network manager can't
        // load.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : headers) {
            request.setRawHeader(name, value);
        }
        std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, body));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A reply that is already finished won't emit the signal again, so waiting for it would
        // use up the whole timeout.
        if (!reply->isFinished()) {
            finished.wait(10000);
        }
        return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll(), reply->rawHeader("Location")};
    }

    /// The authorization page: the code its redirect carries, or empty.
    QString authorize(const QString &challenge, const QString &clientId = kClientId)
    {
        QUrlQuery query(u"forcelogin=true"_s);
        query.addQueryItem(u"response_type"_s, u"code"_s);
        query.addQueryItem(u"client_id"_s, clientId);
        // QUrlQuery expects values in encoded form, so the redirect address is percent-encoded
        // before it is added.
        query.addQueryItem(u"redirect_uri"_s,
                           QString::fromLatin1(QUrl::toPercentEncoding(kRedirect)));
        query.addQueryItem(u"code_challenge"_s, challenge);
        query.addQueryItem(u"code_challenge_method"_s, u"S256"_s);
        const Answer answer = send("GET", u"/oauth/v2/authorize?"_s + query.toString());
        if (answer.status != 302) {
            return {};
        }
        const QUrl back(QString::fromUtf8(answer.location));
        // Checks the whole registered address as well as the parameter, so a redirect to another
        // place counts as no code.
        if (!back.toString().startsWith(kRedirect + u"?code="_s)) {
            return {};
        }
        return QUrlQuery(back).queryItemValue(u"code"_s, QUrl::FullyDecoded);
    }

    Answer redeem(const QString &code, const QString &verifier,
                  const QString &secret = kClientSecret)
    {
        // HTTP Basic: the client id, a colon and the secret, joined and then Base64-encoded.
        const QByteArray basic = "Basic " + (kClientId + u':' + secret).toLatin1().toBase64();
        return send(
            "POST", u"/oauth/v2/token"_s,
            {{"Authorization", basic}, {"Content-Type", "application/x-www-form-urlencoded"}},
            "grant_type=authorization_code&code=" + QUrl::toPercentEncoding(code)
                + "&redirect_uri=" + QUrl::toPercentEncoding(kRedirect)
                + "&code_verifier=" + QUrl::toPercentEncoding(verifier));
    }

    Answer withBearer(const QByteArray &method, const QString &path, const std::string &token,
                      QByteArray body = {})
    {
        return send(method, path,
                    {{"Authorization", "Bearer " + QByteArray::fromStdString(token)},
                     {"Content-Type", "application/json"}},
                    std::move(body));
    }

private:
    QString m_base;
    QSslConfiguration m_tls = QSslConfiguration::defaultConfiguration();
    QNetworkAccessManager m_manager;
};

} // namespace

// Each test function and each data row runs between its own `init` and `cleanup`, so codes, tokens
// and registrations never carry over from one to the next.
class TestPortalStandIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        PortalStandInOptions options;
        options.address = nextAddress();
        options.client = {kClientId, kClientSecret, kRedirect};
        options.firmware[u"ubzo"_s] = {"1.16.0-rc2", QByteArray(70000, 'z')};
        m_standIn = std::make_unique<PortalStandIn>(options);
        QString error;
        QVERIFY2(m_standIn->start(&error), qPrintable(error));
        m_browser = std::make_unique<Browser>(*m_standIn);
    }
    void cleanup()
    {
        // The client goes first, so its connections are closed while the server still exists.
        m_browser.reset();
        m_standIn.reset();
    }

    void aCodeIsRedeemedOnceWithItsVerifier()
    {
        const QString code = m_browser->authorize(PortalStandIn::challengeOf(kVerifier));
        QVERIFY(!code.isEmpty());
        const Answer tokens = m_browser->redeem(code, kVerifier);
        QCOMPARE(tokens.status, 200);
        const Json issued = tokens.json();
        QVERIFY(issued["access_token"].is_string() && issued["refresh_token"].is_string());
        const std::string access = issued["access_token"];
        const Answer status = m_browser->withBearer("GET", u"/api/v1/user/status"_s, access);
        QCOMPARE(status.status, 200);
        // "Berg" is the default last name in `PortalAccount`, which `init` leaves unchanged.
        QCOMPARE(status.json()["user"]["lastname"].get<std::string>(), "Berg");

        // The same code again is refused and takes the first sign-in's tokens along.
        QCOMPARE(m_browser->redeem(code, kVerifier).text("error"), u"invalid_grant"_s);
        QCOMPARE(m_browser->withBearer("GET", u"/api/v1/user/status"_s, access).status, 401);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Same length and same tail as `kVerifier`, so the mismatch with the challenge is the
        // reason for the refusal.
        QTest::newRow("another verifier") << (QString(64, u'w') + u"-._~0123456789"_s)
                                          << kClientSecret << 400 << u"invalid_grant"_s;
        QTest::newRow("verifier too short")
            << u"short"_s << kClientSecret << 400 << u"invalid_grant"_s;
        // The verifier is the right one here, so the 401 comes from the client's authentication
        // and not from the grant, whose refusals are 400.
        QTest::newRow("wrong client secret")
            << kVerifier << (QString(39, u'0') + u'1') << 401 << u"invalid_client"_s;
    }
    void refusals()
    {
        QFETCH(QString, verifier);
        QFETCH(QString, secret);
        QFETCH(int, status);
        QFETCH(QString, error);
        // The code is always issued properly, which leaves the redemption as the step that fails.
        const QString code = m_browser->authorize(PortalStandIn::challengeOf(kVerifier));
        const Answer refused = m_browser->redeem(code, verifier, secret);
        QCOMPARE(refused.status, status);
        QCOMPARE(refused.text("error"), error);
    }

    void anUnknownClientGetsNoCode()
    {
        QVERIFY(m_browser->authorize(PortalStandIn::challengeOf(kVerifier), QString(40, u'f'))
                    .isEmpty());
    }

    void renewalWithBodyCredentials()
    {
        const QString code = m_browser->authorize(PortalStandIn::challengeOf(kVerifier));
        const Json issued = m_browser->redeem(code, kVerifier).json();
        const QByteArray form =
            "client_id=" + kClientId.toLatin1() + "&client_secret=" + kClientSecret.toLatin1()
            + "&grant_type=refresh_token&redirect_uri=" + QUrl::toPercentEncoding(kRedirect)
            + "&refresh_token=" + QByteArray::fromStdString(issued["refresh_token"]);
        // Sends an empty Bearer header beside the credentials in the form; the token endpoint must
        // still accept the form's credentials.
        const Answer renewed = m_browser->send(
            "POST", u"/oauth/v2/token"_s,
            {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "Bearer "}},
            form);
        QCOMPARE(renewed.status, 200);
        const Json token = renewed.json();
        QVERIFY(token["expires"].is_number() && token["expires_in"].is_number());
        // A renewal brings no new refresh token, so a client has to keep the one from the sign-in.
        QVERIFY(!token.contains("refresh_token"));
        QCOMPARE(
            m_browser->withBearer("GET", u"/api/v1/ubzo/firmware/version"_s, token["access_token"])
                .body,
            QByteArray(R"("1.16.0-rc2")"));
        m_standIn->revokeRefreshTokens();
        QCOMPARE(m_browser->send("POST", u"/oauth/v2/token"_s, {}, form).text("error"),
                 u"invalid_grant"_s);
    }

    void monitoringRegistration()
    {
        const QString code = m_browser->authorize(PortalStandIn::challengeOf(kVerifier));
        const std::string portal = m_browser->redeem(code, kVerifier).json()["access_token"];
        const QString exchange = u"/api/quenta-cloud-business-service/token/exchange"_s;
        // The exchange takes the portal token as bearer and returns a different token, which the
        // registration requires.
        const std::string monitoring =
            m_browser->withBearer("GET", exchange, portal).json()["access_token"];
        const QString serial = u"a4:5e:60:0b:1c:ff"_s;
        const QString register_ =
            u"/api/quenta-cloud-business-service/orbilume/%1/register"_s.arg(serial);
        // A portal token is not a monitoring token.
        QCOMPARE(m_browser->withBearer("POST", register_, portal, R"({"name":"orbilume"})").status,
                 401);
        // Getting 200 here also shows that the refused attempt above left no registration behind,
        // as a known serial is answered with 409.
        const Answer registered =
            m_browser->withBearer("POST", register_, monitoring, R"({"name":"orbilume"})");
        QCOMPARE(registered.status, 200);
        QCOMPARE(registered.text("password"), m_standIn->registrationPassword(serial));
        QCOMPARE(
            m_browser->withBearer("POST", register_, monitoring, R"({"name":"orbilume"})").status,
            409);
    }

private:
    std::unique_ptr<PortalStandIn> m_standIn;
    std::unique_ptr<Browser> m_browser;
};

// The guiless main supplies the QCoreApplication whose event loop the network classes need,
// without requiring a display.
QTEST_GUILESS_MAIN(TestPortalStandIn)
#include "tst_portal_stand_in.moc"
