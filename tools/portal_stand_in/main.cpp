#include "portal_stand_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int failWith(const QString &message)
{
    std::fprintf(stderr, "orbilume-portal-stand-in: %s\n", qPrintable(message));
    return 1;
}

/// The client's identifier and secret from the program's cloud settings
/// file (a JSON object with "clientId" and "clientSecret"), so that the
/// secret never appears on a command line.
std::optional<orbilume::tools::PortalClient> readClient(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1: %2"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
    // in the same error as missing fields.
    const auto settings = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!settings.is_object() || !settings.contains("clientId") || !settings["clientId"].is_string()
        || !settings.contains("clientSecret") || !settings["clientSecret"].is_string()) {
        *error = u"%1 holds no \"clientId\" and \"clientSecret\" texts"_s.arg(path);
        return std::nullopt;
    }
    // The redirect address is not read from the file and keeps the default of PortalClient.
    orbilume::tools::PortalClient client;
    client.id = QString::fromStdString(settings["clientId"].get<std::string>());
    client.secret = QString::fromStdString(settings["clientSecret"].get<std::string>());
    return client;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orbilume-portal-stand-in"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Stand-in for the cloud portal, its sign-in and the monitoring cloud."_s);
    parser.addHelpOption();
    const QCommandLineOption addressOption(u"address"_s, u"Loopback address to listen on."_s,
                                           u"address"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on."_s, u"port"_s, u"8444"_s);
    const QCommandLineOption clientOption(
        u"client-settings"_s, u"JSON file with the client's \"clientId\" and \"clientSecret\"."_s,
        u"file"_s);
    const QCommandLineOption certificateOption(
        u"certificate-out"_s, u"Writes the certificate (PEM) here, for the client to trust."_s,
        u"file"_s);
    const QCommandLineOption firmwareOption(
        u"firmware"_s,
        u"EDITION=VERSION=ARCHIVE: the newest firmware of an edition (ubzo, premium)."_s,
        u"firmware"_s);
    parser.addOptions({addressOption, portOption, clientOption, certificateOption, firmwareOption});
    // Ends the process itself on --help or an unknown option, so the code below sees only
    // arguments that parsed.
    parser.process(app);

    orbilume::tools::PortalStandInOptions options;
    options.address = QHostAddress(parser.value(addressOption));
    bool portOk = false;
    // Also fails for numbers beyond 16 bits, such as 65536.
    options.port = parser.value(portOption).toUShort(&portOk);
    if (!portOk) {
        return failWith(u"--port needs a number"_s);
    }
    if (!parser.isSet(clientOption)) {
        return failWith(u"--client-settings is required"_s);
    }
    QString error;
    const auto client = readClient(parser.value(clientOption), &error);
    if (!client) {
        return failWith(error);
    }
    options.client = *client;
    for (const QString &firmware : parser.values(firmwareOption)) {
        const QStringList parts = firmware.split(u'=');
        if (parts.size() < 3) {
            return failWith(u"--firmware needs EDITION=VERSION=ARCHIVE"_s);
        }
        // Everything after the second "=" is the file name, so it may contain that sign:
        // "ubzo=1.2=a=b.zip" splits into four parts, and joining from the third gives "a=b.zip".
        QFile archive(parts.mid(2).join(u'='));
        if (!archive.open(QIODevice::ReadOnly)) {
            return failWith(u"cannot read %1"_s.arg(archive.fileName()));
        }
        // The archive is held in memory from here on. When an edition is given twice, the later
        // one replaces the earlier.
        options.firmware[parts[0]] = {parts[1].toStdString(), archive.readAll()};
    }

    orbilume::tools::PortalStandIn standIn(options);
    if (!standIn.start(&error)) {
        return failWith(error);
    }
    if (parser.isSet(certificateOption)) {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a reader never
        // finds half a certificate.
        QSaveFile pem(parser.value(certificateOption));
        if (!pem.open(QIODevice::WriteOnly) || pem.write(standIn.certificate().toPem()) < 0
            || !pem.commit()) {
            return failWith(u"cannot write %1"_s.arg(pem.fileName()));
        }
    }
    std::printf("%s\n", qPrintable(standIn.listeningLine()));
    // A piped stdout is usually buffered in full, so without the flush a waiting parent process
    // might not see the line while the event loop runs. It comes after the certificate file, which
    // a reader of the line can therefore open at once.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
