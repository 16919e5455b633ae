#include "gateway_stand_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The documented demo password of the stand-in (see README.md): the gateway's
// factory password, so that the program's factory defaults log in.
constexpr auto kDemoPassword = "pemartic";

int failWith(const QString &message)
{
    std::fprintf(stderr, "orbilume-gateway-stand-in: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orbilume-gateway-stand-in"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Stand-in for the Orbilume gateway's REST interface."_s);
    parser.addHelpOption();
    const QCommandLineOption addressOption(u"address"_s, u"Loopback address to listen on."_s,
                                           u"address"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on."_s, u"port"_s, u"8443"_s);
    const QCommandLineOption passwordOption(u"password"_s, u"The administrator's password."_s,
                                            u"password"_s, QString::fromLatin1(kDemoPassword));
    const QCommandLineOption fixtureOption(
        u"fixture"_s, u"JSON file mapping resource paths to documents."_s, u"file"_s);
    const QCommandLineOption freshOption(
        u"fresh"_s, u"A gateway fresh from the factory: its administrator must set a password."_s);
    parser.addOptions({addressOption, portOption, passwordOption, fixtureOption, freshOption});
    parser.process(app);

    orbilume::tools::GatewayStandInOptions options;
    if (!options.address.setAddress(parser.value(addressOption))) {
        return failWith(u"not an IP address: %1"_s.arg(parser.value(addressOption)));
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535) {
        return failWith(u"not a port: %1"_s.arg(parser.value(portOption)));
    }
    options.port = static_cast<quint16>(port);
    options.password = parser.value(passwordOption);
    options.freshlySetUp = parser.isSet(freshOption);
    if (parser.isSet(fixtureOption)) {
        QFile file(parser.value(fixtureOption));
        if (!file.open(QIODevice::ReadOnly)) {
            return failWith(u"cannot read %1: %2"_s.arg(file.fileName(), file.errorString()));
        }
        options.fixture =
            nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
        if (!options.fixture.is_object()) {
            return failWith(u"%1 is no JSON object of resource paths"_s.arg(file.fileName()));
        }
    }

    orbilume::tools::GatewayStandIn standIn(std::move(options));
    QString error;
    if (!standIn.start(&error)) {
        return failWith(error);
    }
    std::printf("%s\n", qPrintable(standIn.listeningLine()));
    std::fflush(stdout);
    return app.exec();
}
