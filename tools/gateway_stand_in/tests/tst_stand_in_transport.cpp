#include "gateway_stand_in.h"

#include "support/fake_clock.h"

#include <QMessageAuthenticationCode>
#include <QSslSocket>
#include <QTest>

using namespace orbilume;
using namespace std::chrono_literals;

namespace {

const QString kPassword = QStringLiteral("Stand-1n!pass");

/// The stand-in's test addresses: 127.0.13.x, outside the range the client
/// tests take theirs from.
QHostAddress nextHost()
{
    static int counter = 0;
    return QHostAddress(QStringLiteral("127.0.13.%1").arg(++counter));
}

/// A signed request for `path` with `body`, as the client sends it.
QByteArray signedRequest(const QByteArray &method, const QByteArray &path, const QByteArray &body)
{
    // The HMAC covers the path without its leading slash, the user name and then the body. The
    // slash and the hmac parameter are added afterwards and are not part of the signed text.
    const QByteArray signedText = path + "?username=administrator";
    const QByteArray hmac = QMessageAuthenticationCode::hash(signedText + body, kPassword.toUtf8(),
                                                             QCryptographicHash::Sha1)
                                .toHex();
    return method + " /" + signedText + "&hmac=" + hmac
           + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

/// A raw TLS client of the stand-in.
struct RawClient
{
    explicit RawClient(const QHostAddress &host)
    {
        // This client is given no certificate to trust, so verification would end the handshake.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(&socket, &QIODevice::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHostEncrypted(host.toString(), 8443);
        // The stand-in runs on this thread: wait with the event loop running.
        connected = QTest::qWaitFor([this] { return socket.isEncrypted(); }, 5000);
    }

    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    /// Runs what is already queued, without waiting.
    void processPending()
    {
        // Handling one event can queue another, so a single pass is not enough; the fixed number
        // of rounds keeps this from waiting.
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
        }
    }

    /// Waits until the peer closes the connection or `until` holds.
    template<typename Predicate>
    bool waitFor(Predicate until)
    {
        // The wait also ends on a close, so the predicate is asked once more: a connection closed
        // before it held gives false, as does the time-out.
        return QTest::qWaitFor([&] { return until() || closed(); }, 5000) && until();
    }

    QSslSocket socket;
    QByteArray received;
    bool connected = false;
};

} // namespace

class TstStandInTransport : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        Fixture()
            : host(nextHost())
        {
            tools::GatewayStandInOptions options;
            options.address = host;
            options.password = kPassword;
            options.timers = [this](std::chrono::milliseconds delay, std::function<void()> fire) {
                return std::shared_ptr<void>(
                    std::make_shared<core::Timer>(clock.startTimer(delay, std::move(fire))));
            };
            standIn = std::make_unique<tools::GatewayStandIn>(options);
            started = standIn->start(nullptr);
        }

        /// Whether a good signed GET is still answered.
        bool answersAGoodRequest()
        {
            RawClient client(host);
            client.socket.write(signedRequest("GET", "rest", {}));
            return client.waitFor([&] { return client.received.startsWith("HTTP/1.1 200"); });
        }

        QHostAddress host;
        test::FakeClock clock;
        std::unique_ptr<tools::GatewayStandIn> standIn;
        bool started = false;
    };

private Q_SLOTS:
    void malformedRequestsAreRefusedAndClosed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("closes");
        // The signature "00" is deliberately wrong: rows built on this head expect 400 or 413 for
        // the framing, so the refusal must not depend on a valid signature.
        const QByteArray head = "PUT /rest?username=administrator&hmac=00 HTTP/1.1\r\n";
        QTest::newRow("negative length") << head + "Content-Length: -52\r\n\r\n"
                                         << QByteArray("400") << true;
        // The largest signed 64-bit value still parses as a number, but adding a header size to it
        // would overflow.
        QTest::newRow("length of 2^63-1") << head + "Content-Length: 9223372036854775807\r\n\r\n"
                                          << QByteArray("413") << true;
        QTest::newRow("length beyond 64 bits")
            << head + "Content-Length: 99999999999999999999999\r\n\r\n"
            << QByteArray("413") << true;
        // The body has exactly five bytes, so the sign is all that is wrong with the length.
        QTest::newRow("length with a sign")
            << head + "Content-Length: +5\r\n\r\nhello" << QByteArray("400") << true;
        QTest::newRow("two different lengths")
            << head + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" << QByteArray("400")
            << true;
        QTest::newRow("length above the body bound") << head + "Content-Length: 1073741824\r\n\r\n"
                                                     << QByteArray("413") << true;
        QTest::newRow("chunked body") << head + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
                                      << QByteArray("400") << true;
        QTest::newRow("bad request line")
            << QByteArray("GARBAGE\r\n\r\n") << QByteArray("400") << true;
        QTest::newRow("target without slash")
            << QByteArray("GET rest HTTP/1.1\r\n\r\n") << QByteArray("400") << true;
        QTest::newRow("header line without colon")
            << QByteArray("GET /rest HTTP/1.1\r\nnonsense\r\n\r\n") << QByteArray("400") << true;
        QByteArray flood = "GET /rest HTTP/1.1\r\n";
        // Stops at the first line that takes the text over the limit. No empty line ends the
        // headers, so the refusal has to come from their size alone.
        while (flood.size() <= tools::HttpTransport::kMaxHeaderBytes) {
            flood += "X-Flood: " + QByteArray(100, 'f') + "\r\n";
        }
        QTest::newRow("header flood") << flood << QByteArray("431") << true;
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        QTest::newRow("signed PUT of 100,000 nested arrays")
            << signedRequest("PUT", "rest/system/location", deep) << QByteArray("400") << true;
        // The nested arrays travel as the text of a string, so the batch itself is shallow JSON
        // and the depth is met only when that message's body is parsed.
        const QByteArray batch = "{\"messages\":[{\"action\":\"PUT\",\"url\":\"rest/system/"
                                 "location\",\"body\":\""
                                 + deep + "\"}],\"featureFlags\":\"abortOnError\"}";
        // A batch is read before its messages: refused, the connection stays.
        QTest::newRow("batch message of 100,000 nested arrays")
            << signedRequest("POST", "rest", batch) << QByteArray("400") << false;
    }
    void malformedRequestsAreRefusedAndClosed()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QFETCH(bool, closes);
        Fixture f;
        QVERIFY(f.started);
        {
            RawClient client(f.host);
            QVERIFY(client.connected);
            client.socket.write(request);
            QVERIFY(client.waitFor([&] { return client.received.contains("\r\n\r\n"); }));
            QVERIFY2(client.received.startsWith("HTTP/1.1 " + status), client.received.left(40));
            if (closes) {
                QVERIFY(client.waitFor([&] { return client.closed(); }));
            } else {
                client.processPending();
                QVERIFY(!client.closed());
            }
            // Bytes left over from a refused request must not be taken for a second request and
            // answered too.
            QCOMPARE(client.received.count("HTTP/1.1"), 1);
        }
        QVERIFY(f.answersAGoodRequest());
    }

    void idleAndSlowConnectionsTimeOut_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing sent") << QByteArray();
        QTest::newRow("slow headers") << QByteArray("GET /rest HTTP/1.1\r\nX-Slow: 1\r\n");
        QTest::newRow("kept alive after an answer") << signedRequest("GET", "rest", {});
    }
    void idleAndSlowConnectionsTimeOut()
    {
        QFETCH(QByteArray, sent);
        Fixture f;
        QVERIFY(f.started);
        RawClient client(f.host);
        QVERIFY(client.connected);
        // The client can count itself encrypted before the stand-in has read
        // its last handshake message; the idle time runs from the acceptance.
        QVERIFY(QTest::qWaitFor([&] { return f.standIn->acceptedConnections() == 1; }));
        if (!sent.isEmpty()) {
            client.socket.write(sent);
            // bytesToWrite counts plain bytes waiting for encryption, encryptedBytesToWrite those
            // waiting for the network. Only when both are zero has the request left the client.
            QVERIFY(QTest::qWaitFor([&] {
                return client.socket.bytesToWrite() + client.socket.encryptedBytesToWrite() == 0;
            }));
        }
        QTest::qWait(0);
        // Up to the time-out the connection stays; then it is closed.
        f.clock.advance(tools::HttpTransport::kDefaultIdleTimeout - 1ms);
        // Gives a close that came too early the chance to reach the client, without which the next
        // check could pass wrongly.
        client.processPending();
        QVERIFY(!client.closed());
        f.clock.advance(1ms);
        QVERIFY(client.waitFor([&] { return client.closed(); }));
        QVERIFY(f.answersAGoodRequest());
    }
};

QTEST_GUILESS_MAIN(TstStandInTransport)
#include "tst_stand_in_transport.moc"
