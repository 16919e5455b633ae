#include "support/firmware_samples.h"

#include "infrastructure/firmware_update/update_file_server.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::FirmwareEdition;
using infrastructure::DocumentsFirmwareFilesHelper;
using infrastructure::UpdateFileServer;

namespace {

struct Answer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

/// One raw HTTP request from `from` to the server; the whole answer.
Answer request(const QString &from, quint16 port, const QByteArray &head)
{
    QTcpSocket socket;
    socket.bind(QHostAddress(from));
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray received;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(head); });
    test::runUntil([&] { return closed; });
    received += socket.readAll();
    Answer answer;
    const qsizetype end = received.indexOf("\r\n\r\n");
    answer.head = received.left(end);
    answer.status = received.mid(9, 3).toInt();
    answer.body = end < 0 ? QByteArray() : received.mid(end + 4);
    return answer;
}

QByteArray gunzip(const QByteArray &data)
{
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    QByteArray out(1 << 20, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    inflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return out;
}

} // namespace

// The file server the gateway fetches firmware from: what it serves, to
// whom, and what it refuses; run in its own thread on loopback.
class TstUpdateFileServer : public QObject
{
    Q_OBJECT

private:
    struct Server
    {
        Server()
            : files(dir.path())
            , server(files, {QHostAddress::LocalHost, 0})
        {
            test::writeFiles(files.wifiFirmwareDocumentsAssetsDirectory(),
                             test::fakeUpdateFiles(u"1.16.0-rc1"_s, {2048, 1023}));
            test::writeFiles(files.downloadDirectory(FirmwareEdition::premium),
                             {{u"update_premium_3.3.0-rc1.json"_s, "{\"premium\":true}"}});
            server.start(
                QHostAddress(gateway), [this](quint16 bound) { port = bound; },
                [this] { ++errors; });
            test::runUntil([this] { return port != 0; });
        }
        Answer get(const QByteArray &target, const QByteArray &extra = {}) const
        {
            return request(gateway, port, "GET " + target + " HTTP/1.1\r\n" + extra + "\r\n");
        }

        QTemporaryDir dir;
        DocumentsFirmwareFilesHelper files;
        UpdateFileServer server;
        QString gateway = test::nextLoopbackHost();
        quint16 port = 0;
        int errors = 0;
    };

private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("errors");
        QTest::newRow("a piece of the delivered firmware")
            << QByteArray("GET //home/u/firmware/assets/update.zip.part-aa HTTP/1.1\r\n\r\n") << 200
            << QByteArray(2048, '0') << 0;
        QTest::newRow("a premium download") << QByteArray(
            "GET //x/firmware/downloads/premium/update_premium_3.3.0-rc1.json HTTP/1.1\r\n\r\n")
                                            << 200 << QByteArray("{\"premium\":true}") << 0;
        QTest::newRow("a Wi-Fi name in the premium folder is looked up for Wi-Fi")
            << QByteArray("GET /firmware/downloads/premium/update.zip.part-aa HTTP/1.1\r\n\r\n")
            << 404 << QByteArray() << 1;
        QTest::newRow("unknown file") << QByteArray("GET /firmware/assets/missing HTTP/1.1\r\n\r\n")
                                      << 404 << QByteArray() << 1;
        QTest::newRow("a way out of the folder")
            << QByteArray("GET /firmware/assets/%2E%2E HTTP/1.1\r\n\r\n") << 404 << QByteArray()
            << 1;
        QTest::newRow("POST") << QByteArray("POST /firmware/assets/update.zip.part-aa HTTP/1.1\r\n"
                                            "Content-Length: 0\r\n\r\n")
                              << 401 << QByteArray() << 0;
        QTest::newRow("PUT") << QByteArray("PUT /x HTTP/1.1\r\n\r\n") << 401 << QByteArray() << 0;
    }

    void answers()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, errors);
        Server server;
        QVERIFY(server.port != 0);
        const Answer answer = request(server.gateway, server.port, head);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body, body);
        test::flushEvents();
        QCOMPARE(server.errors, errors);
        if (status == 200) {
            QVERIFY(answer.head.contains("Content-Type: application/octet-stream"));
            QVERIFY(answer.head.contains("X-Stream-Progress: true"));
        }
    }

    void otherPeersAreRefused()
    {
        Server server;
        const Answer answer = request(test::nextLoopbackHost(), server.port,
                                      "GET /firmware/assets/update.zip.part-aa HTTP/1.1\r\n\r\n");
        QCOMPARE(answer.status, 403);
        QVERIFY(answer.body.isEmpty());
        QCOMPARE(server.server.queuedUpdateSizeInKb(), qint64(0));
    }

    void gzipWhenAcceptedAndKilobytesCounted()
    {
        Server server;
        const Answer zipped =
            server.get("/firmware/assets/update.zip.part-aa", "Accept-Encoding: gzip, deflate\r\n");
        QVERIFY(zipped.head.contains("Content-Encoding: gzip"));
        QVERIFY(zipped.body.size() < 2048);
        QCOMPARE(gunzip(zipped.body), QByteArray(2048, '0'));
        test::runUntil([&] { return server.server.queuedUpdateSizeInKb() == 2; });
        QCOMPARE(server.server.queuedUpdateSizeInKb(), qint64(2));

        // 2048 + 1023 bytes are not yet 3 KB.
        server.get("/firmware/assets/update.zip.part-ab");
        test::runUntil([] { return false; }, std::chrono::milliseconds(300));
        QCOMPARE(server.server.queuedUpdateSizeInKb(), qint64(2));
    }

    void stoppedServerAnswersNoMore()
    {
        Server server;
        server.server.stop();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port);
        QVERIFY(
            test::runUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    }
};

QTEST_GUILESS_MAIN(TstUpdateFileServer)
#include "tst_update_file_server.moc"
