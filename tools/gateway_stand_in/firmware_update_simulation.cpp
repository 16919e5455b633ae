/*
 * Plays a firmware update as a state machine driven from two sides: finished fetches move it from
 * downloading to downloaded, and reads of the OTA resource move it on through flashing back to
 * idle. `start` fetches the description, `described` queues the pieces it lists, and
 * `fetchNextPiece` takes them one at a time, each over a connection of its own. A fetch that does
 * not end in status 200 leads to `fail`. Progress leaves through the callbacks in `Reports`, so
 * nothing here touches the resource tree.
 */
#include "firmware_update_simulation.h"

#include <QTcpSocket>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

constexpr int kFlashStep = 50;

} // namespace

FirmwareUpdateSimulation::FirmwareUpdateSimulation(QHostAddress localAddress, Reports reports,
                                                   QObject *parent)
    : QObject(parent)
    , m_localAddress(std::move(localAddress))
    , m_reports(std::move(reports))
{}

void FirmwareUpdateSimulation::start(const QUrl &url)
{
    // Only the downloading phase turns a new start away; from downloaded or flashing the update
    // begins again at zero.
    if (m_phase == Phase::downloading || !url.isValid() || url.scheme() != u"http"_s) {
        return;
    }
    m_phase = Phase::downloading;
    m_description = url;
    m_pieces.clear();
    m_flashPercent = 0;
    m_reports.message(u"Downloading update"_s);
    fetch(url, [this](int status, QByteArray body) { described(status, body); });
}

void FirmwareUpdateSimulation::statusRead()
{
    if (m_phase == Phase::downloaded) {
        // This read still sees the download; the next one the flashing.
        m_phase = Phase::flashing;
        return;
    }
    if (m_phase != Phase::flashing) {
        return;
    }
    m_flashPercent += kFlashStep;
    if (m_flashPercent < 100) {
        m_reports.message(u"Flashing %1%"_s.arg(m_flashPercent));
        return;
    }
    // The version goes out before "UpdateOk", so whoever reacts to that message finds the new
    // version in place.
    m_phase = Phase::idle;
    m_reports.version(m_version);
    m_reports.message(u"UpdateOk"_s);
}

void FirmwareUpdateSimulation::described(int status, const QByteArray &body)
{
    // With exceptions switched off, malformed text gives a discarded value, which is no object and
    // so ends in `fail` below.
    const nlohmann::ordered_json description =
        nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
    if (status != 200 || !description.is_object() || !description.contains("update_version")
        || !description["update_version"].is_string()) {
        fail();
        return;
    }
    m_version = QString::fromStdString(description["update_version"].get<std::string>());
    for (const auto &piece : description.value("files", nlohmann::ordered_json::array())) {
        if (piece.is_string()) {
            m_pieces.append(QString::fromStdString(piece.get<std::string>()));
        }
    }
    fetchNextPiece();
}

void FirmwareUpdateSimulation::fetchNextPiece()
{
    if (m_pieces.isEmpty()) {
        m_phase = Phase::downloaded;
        return;
    }
    // A piece name is relative to the description: "a.bin" beside "/fw/info.json" becomes
    // "/fw/a.bin".
    const QUrl piece = m_description.resolved(QUrl(m_pieces.takeFirst()));
    fetch(piece, [this](int status, const QByteArray &) {
        if (status != 200) {
            fail();
            return;
        }
        fetchNextPiece();
    });
}

void FirmwareUpdateSimulation::fail()
{
    m_phase = Phase::idle;
    m_reports.message(u"Update Failed"_s);
}

void FirmwareUpdateSimulation::fetch(const QUrl &url, std::function<void(int, QByteArray)> done)
{
    // From the stand-in's own address, as the gateway's request would come.
    auto *socket = new QTcpSocket(this);
    socket->bind(m_localAddress);
    auto received = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, socket,
            [socket, received] { received->append(socket->readAll()); });
    connect(socket, &QTcpSocket::connected, socket, [socket, url] {
        const QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
        socket->write("GET " + target + " HTTP/1.1\r\nHost: " + url.host().toUtf8()
                      + "\r\nConnection: close\r\n\r\n");
    });
    // Closing by the server can raise both `errorOccurred` and `disconnected`; the shared flag
    // lets `done` run once. The socket is released with `deleteLater` because this runs inside one
    // of its own signals.
    auto finish = [this, url, socket, received, finished, done] {
        if (*finished) {
            return;
        }
        *finished = true;
        m_fetched.append(url.path());
        received->append(socket->readAll());
        socket->deleteLater();
        const qsizetype end = received->indexOf("\r\n\r\n");
        const QList<QByteArray> statusLine = received->left(received->indexOf("\r\n")).split(' ');
        // "HTTP/1.1 200 OK" yields 200; an answer cut off before the blank line, or none, yields
        // 0, which callers treat as a failure.
        const int status = end >= 0 && statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
        done(status, end < 0 ? QByteArray() : received->mid(end + 4));
    };
    connect(socket, &QTcpSocket::disconnected, this, finish);
    connect(socket, &QTcpSocket::errorOccurred, this, [finish](QAbstractSocket::SocketError) {
        // The server closes after its answer; that ends the fetch too.
        finish();
    });
    socket->connectToHost(url.host(), quint16(url.port(80)));
}

} // namespace orbilume::tools
