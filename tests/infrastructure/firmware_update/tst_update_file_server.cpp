#include "infrastructure/firmware_update/file_server_request.h"
#include "infrastructure/firmware_update/gzip_compress.h"
#include "infrastructure/firmware_update/update_file_server.h"
#include "support/firmware_samples.h"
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
using infrastructure::FileServerRequest;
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

/// What the process holds in memory now.
qint64 residentBytes()
{
    QFile status(u"/proc/self/statm"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return status.readAll().split(' ').value(1).toLongLong() * 4096;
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
        explicit Server(
            infrastructure::UpdateFileServerSettings settings = {QHostAddress::LocalHost, 0})
            : files(dir.path())
            , server(files, settings)
        {
            test::writeFiles(files.getWifiFirmwareDocumentsAssetsDirectory(),
                             test::fakeUpdateFiles(u"1.16.0-rc1"_s, {2048, 1023}));
            test::writeFiles(files.getDownloadDirectory(FirmwareEdition::premium),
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
        // Used to get 401: HEAD is a method the server knows but does not allow.
        QTest::newRow("HEAD") << QByteArray(
            "HEAD /firmware/assets/update.zip.part-aa HTTP/1.1\r\n\r\n")
                              << 405 << QByteArray() << 0;
        // The name is the target's text after its last "/", neither cut at a
        // "?" nor decoded (both used to be done first).
        QTest::newRow("a query belongs to the name")
            << QByteArray("GET /firmware/assets/update.zip.part-aa?x=1 HTTP/1.1\r\n\r\n") << 404
            << QByteArray() << 1;
        QTest::newRow("an encoded name is not decoded")
            << QByteArray("GET /firmware/assets/update.zip.part%2Daa HTTP/1.1\r\n\r\n") << 404
            << QByteArray() << 1;
        // A head over 16 KiB arriving in one read used to be served.
        QTest::newRow("a head over 16 KiB in one piece")
            << QByteArray("GET /firmware/assets/update.zip.part-aa HTTP/1.1\r\nX-Fill: "
                          + QByteArray(32 * 1024, 'f') + "\r\n\r\n")
            << 400 << QByteArray() << 0;
        QTest::newRow("a Range header is ignored: the whole file")
            << QByteArray(
                   "GET /firmware/assets/update.zip.part-aa HTTP/1.1\r\nRange: bytes=0-9\r\n\r\n")
            << 200 << QByteArray(2048, '0') << 0;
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

    // A head within the bound whose blank line was split between two reads
    // was refused as too long when the first read ended just past the bound.
    void headsReadInPieces_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qsizetype>("firstRead");
        QTest::addColumn<bool>("served");
        const qsizetype bound = FileServerRequest::kMaxHeadBytes;
        const QByteArray line = "GET /firmware/assets/update.zip.part-aa HTTP/1.1\r\n";
        const auto filled = [&](qsizetype headBytes) {
            return line + "X-Fill: " + QByteArray(headBytes - line.size() - 8, 'f') + "\r\n\r\n";
        };
        QTest::newRow("at the bound, blank line split after three bytes")
            << filled(bound) << bound + 3 << true;
        QTest::newRow("at the bound, whole") << filled(bound) << bound + 4 << true;
        QTest::newRow("one byte over, split") << filled(bound + 1) << bound + 3 << false;
        QTest::newRow("without end, at the bound and four")
            << QByteArray(bound + 4, 'f') << bound + 4 << false;
    }

    void headsReadInPieces()
    {
        QFETCH(QByteArray, head);
        QFETCH(qsizetype, firstRead);
        QFETCH(bool, served);
        using Outcome = FileServerRequest::Outcome;
        const QByteArray first = head.left(firstRead);
        const FileServerRequest early = FileServerRequest::parse(first);
        // The server reads no more than the bound and four bytes.
        const FileServerRequest whole =
            FileServerRequest::parse(head.left(FileServerRequest::kMaxHeadBytes + 4));
        QCOMPARE(whole.outcome, served ? Outcome::complete : Outcome::malformed);
        if (early.outcome != Outcome::incomplete) {
            QCOMPARE(early.outcome, whole.outcome);
        }
        if (served) {
            QCOMPARE(whole.target, "/firmware/assets/update.zip.part-aa");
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

        // Each file counts rounded down: two 1023-byte answers add nothing
        // (the bytes sent used to be summed, which made them 1 KB).
        server.get("/firmware/assets/update.zip.part-ab");
        server.get("/firmware/assets/update.zip.part-ab");
        server.get("/firmware/assets/update.zip.part-aa");
        QVERIFY(test::runUntil([&] { return server.server.queuedUpdateSizeInKb() == 4; }));
        test::flushEvents();
        QCOMPARE(server.server.queuedUpdateSizeInKb(), qint64(4));
    }

    // zlib counts its input in 32 bits: an input fed whole used to be cut
    // off silently beyond 4 GiB. Small slices show the feeding holds.
    void gzipFeedsItsInputInSlices()
    {
        QByteArray data;
        for (int i = 0; i < 50000; ++i) {
            data += QByteArray::number(i * 7919 % 10007);
        }
        QCOMPARE(gunzip(infrastructure::gzipCompress(data, 7)), data);
        QCOMPARE(gunzip(infrastructure::gzipCompress(data)), data);
        QCOMPARE(gunzip(infrastructure::gzipCompress({})), QByteArray());
    }

    // The compressed form is kept per file: a file changed since is
    // compressed anew, never answered with its old content.
    void changedFileIsCompressedAnew()
    {
        Server server;
        const QByteArray gzip = "Accept-Encoding: gzip\r\n";
        QCOMPARE(gunzip(server.get("/firmware/assets/update.zip.part-aa", gzip).body),
                 QByteArray(2048, '0'));
        QCOMPARE(gunzip(server.get("/firmware/assets/update.zip.part-aa", gzip).body),
                 QByteArray(2048, '0'));
        test::writeFiles(server.files.getWifiFirmwareDocumentsAssetsDirectory(),
                         {{u"update.zip.part-aa"_s, QByteArray(4096, 'n')}});
        QCOMPARE(gunzip(server.get("/firmware/assets/update.zip.part-aa", gzip).body),
                 QByteArray(4096, 'n'));
    }

    // A peer at the gateway's address that opens connections and sends an
    // unfinished head, or reads nothing of its answer, used to hold them for
    // good; at the descriptor limit the server spun and the real request
    // timed out.
    void heldConnectionsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("an unfinished head") << QByteArray("GET /firmware/assets/upd");
    }
    void heldConnectionsAreDropped()
    {
        QFETCH(QByteArray, sent);
        infrastructure::UpdateFileServerSettings settings{QHostAddress::LocalHost, 0};
        settings.headTimeout = std::chrono::milliseconds(200);
        Server server(settings);
        QTcpSocket held;
        held.bind(QHostAddress(server.gateway));
        held.connectToHost(QHostAddress::LocalHost, server.port);
        QVERIFY(held.waitForConnected(5000));
        held.write(sent);
        QVERIFY(test::runUntil([&] { return held.state() == QAbstractSocket::UnconnectedState; },
                               std::chrono::seconds(10)));
    }

    void connectionsBeyondTheLimitAreDroppedAtOnce()
    {
        infrastructure::UpdateFileServerSettings settings{QHostAddress::LocalHost, 0};
        settings.maxConnections = 3;
        Server server(settings);
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < settings.maxConnections + 1; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->bind(QHostAddress(server.gateway));
            held.back()->connectToHost(QHostAddress::LocalHost, server.port);
            QVERIFY(held.back()->waitForConnected(5000));
        }
        QVERIFY(test::runUntil(
            [&] { return held.back()->state() == QAbstractSocket::UnconnectedState; }));
        for (int i = 0; i < settings.maxConnections; ++i) {
            QCOMPARE(held[size_t(i)]->state(), QAbstractSocket::ConnectedState);
        }
        // Once those are gone, the gateway's own request is served.
        held.clear();
        QVERIFY(test::runUntil(
            [&] { return server.get("/firmware/assets/update.zip.part-aa").status == 200; }));
    }

    // Each GET used to read its whole file and queue it: unread answers cost
    // memory by their files' size. Now a file goes out as the reader takes it.
    void unreadAnswersDoNotHoldTheirFiles()
    {
        Server server;
        constexpr int kFileBytes = 48 * 1024 * 1024;
        constexpr int kReaders = 6;
        test::writeFiles(server.files.getWifiFirmwareDocumentsAssetsDirectory(),
                         {{u"large.bin"_s, QByteArray(kFileBytes, 'L')}});
        const qint64 before = residentBytes();
        std::vector<std::unique_ptr<QTcpSocket>> readers;
        for (int i = 0; i < kReaders; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->setReadBufferSize(4096);
            socket->bind(QHostAddress(server.gateway));
            socket->connectToHost(QHostAddress::LocalHost, server.port);
            QVERIFY(socket->waitForConnected(5000));
            socket->write("GET /firmware/assets/large.bin HTTP/1.1\r\n\r\n");
            readers.push_back(std::move(socket));
        }
        QVERIFY(test::runUntil([&] {
            return server.server.queuedUpdateSizeInKb() == kReaders * (kFileBytes / 1024);
        }));
        test::runUntil([] { return false; }, std::chrono::milliseconds(300));
        // What the kernel's socket buffers took passed through the process
        // (and the sanitizer keeps freed memory a while): a few MiB a reader.
        const qint64 grown = residentBytes() - before;
        QVERIFY2(grown < qint64(kReaders) * kFileBytes / 4,
                 qPrintable(u"grown by %1 MiB"_s.arg(grown >> 20)));

        // Read on: each reader gets the whole file.
        QByteArray all;
        QTcpSocket &first = *readers.front();
        first.setReadBufferSize(0);
        QVERIFY(test::runUntil([&] {
            all += first.readAll();
            return first.state() == QAbstractSocket::UnconnectedState;
        }));
        all += first.readAll();
        QCOMPARE(all.mid(all.indexOf("\r\n\r\n") + 4), QByteArray(kFileBytes, 'L'));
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
