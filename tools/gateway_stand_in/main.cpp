#include "built_in_sites.h"
#include "gateway_stand_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The documented demo password of the stand-in (see README.md): the gateway's
// factory password, so that the program's factory defaults log in.
constexpr auto kDemoPassword = "pemartic";

// Returns the exit status so that main can write `return failWith(...)`. Standard error keeps the
// message apart from the listening lines and command replies on standard output.
int failWith(const QString &message)
{
    std::fprintf(stderr, "orbilume-gateway-stand-in: %s\n", qPrintable(message));
    return 1;
}

/// Carries out one line of the event commands; the reply for the user.
QString runCommand(orbilume::tools::GatewayStandIn &standIn, const QString &line)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return u"(nothing to do)"_s;
    }
    const QString command = words.first();
    // A missing word counts as on, because value() then gives an empty string: "motion S" and
    // "motion S on" both yield true, and just the exact word "off" yields false.
    const auto flag = [&words](int index) { return words.value(index) != u"off"_s; };
    // Stays negative when the line is not understood, which leads to the list of commands at the
    // end; 0 is a valid result and is reported as such.
    int sent = -1;
    if (command == u"press"_s && words.size() >= 2) {
        sent = standIn.pressPushbutton(words.at(1), words.value(2, u"Pressed"_s));
    } else if (command == u"motion"_s && words.size() >= 2) {
        sent = standIn.reportMotion(words.at(1), flag(2));
    } else if (command == u"measure"_s && words.size() == 3) {
        bool ok = false;
        const qint64 value = words.at(2).toLongLong(&ok);
        // A value that is no whole number leaves the result at -1, so the user sees the list of
        // commands.
        sent = ok ? standIn.reportMeasure(words.at(1), value) : -1;
    } else if (command == u"lampfailure"_s && words.size() >= 2) {
        sent = standIn.reportLampFailure(words.at(1), flag(2));
    } else if (command == u"drop"_s) {
        standIn.dropEventSockets();
        return u"event sockets dropped"_s;
    } else if (command == u"refuse"_s && words.size() >= 2) {
        // An upper-case first word names the only method refused.
        const bool method = words.at(1).isUpper() && words.size() >= 3;
        // "refuse PUT /x 503" has four words: the method is PUT, the path /x and the status 503.
        // "refuse /x 404" has no method, and "refuse PUT /x" falls back to status 500.
        const QString path = words.at(method ? 2 : 1);
        const QString what = method ? words.at(1) + u' ' + path : path;
        bool ok = true;
        const int status = words.size() >= (method ? 4 : 3) ? words.last().toInt(&ok) : 500;
        // Other numbers and words that are no number fall through to the list of commands, with no
        // override set.
        if (ok && status >= 400 && status <= 599) {
            standIn.setStatusOverride(path, status, {},
                                      method ? words.at(1).toLatin1() : QByteArray());
            return u"refusing %1 with %2"_s.arg(what).arg(status);
        }
    } else if (command == u"accept"_s) {
        standIn.clearStatusOverrides();
        return u"answering every request again"_s;
    }
    if (sent < 0) {
        return u"commands: press SWITCH [STATE] | motion SENSOR [on|off] | measure SENSOR VALUE | "
               "lampfailure LIGHT [on|off] | drop | refuse [METHOD] PATH [STATUS] | accept"_s;
    }
    return u"pushed %1 message(s)"_s.arg(sent);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orbilume-gateway-stand-in"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Stand-in for the Orbilume gateway's REST interface and event socket."_s);
    parser.addHelpOption();
    const QCommandLineOption addressOption(u"address"_s, u"Loopback address to listen on."_s,
                                           u"address"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on."_s, u"port"_s, u"8443"_s);
    const QCommandLineOption passwordOption(u"password"_s, u"The administrator's password."_s,
                                            u"password"_s, QString::fromLatin1(kDemoPassword));
    const QCommandLineOption fixtureOption(
        u"fixture"_s, u"JSON file mapping resource paths to documents."_s, u"file"_s);
    const QCommandLineOption siteOption(
        u"site"_s, u"A built-in site (sites/NAME.json) instead of the demo site."_s, u"name"_s);
    const QCommandLineOption freshOption(
        u"fresh"_s, u"A gateway fresh from the factory: its administrator must set a password."_s);
    const QCommandLineOption firmwareOption(
        u"firmware-version"_s,
        u"The firmware version the gateway reports (1.15.1-rc6: an update is mandatory)."_s,
        u"version"_s);
    const QCommandLineOption eventPortOption(u"event-port"_s, u"Port of the event socket."_s,
                                             u"port"_s, u"1234"_s);
    const QCommandLineOption variantOption(
        u"variant"_s, u"The gateway edition: wifi (the default), lan or premium."_s, u"variant"_s,
        u"wifi"_s);
    const QCommandLineOption commandsOption(
        u"commands"_s, u"Read event commands (press, motion, measure, lampfailure, drop) from "
                       "standard input, one a line."_s);
    const QCommandLineOption overlayOption(
        u"overlay"_s,
        u"A built-in site (sites/NAME.json) laid over the site served: its documents replace "
        "those of the same path."_s,
        u"name"_s);
    const QCommandLineOption legacyOption(
        u"legacy-structure-database"_s,
        u"A premium gateway whose structure still waits in its legacy database: no migration "
        "recorded."_s);
    parser.addOptions({addressOption, portOption, passwordOption, fixtureOption, freshOption,
                       firmwareOption, eventPortOption, variantOption, commandsOption, siteOption,
                       overlayOption, legacyOption});
    // Handles --help and unknown options itself by ending the process, so the code below sees just
    // options that were declared.
    parser.process(app);

    orbilume::tools::GatewayStandInOptions options;
    if (!options.address.setAddress(parser.value(addressOption))) {
        return failWith(u"not an IP address: %1"_s.arg(parser.value(addressOption)));
    }
    // Both ports pass the same check. 0 is refused although a bind would take it as "pick a free
    // port", and 65536 is refused because it does not fit the quint16 target.
    for (const auto &[option, target] :
         {std::pair{&portOption, &options.port}, std::pair{&eventPortOption, &options.eventPort}}) {
        bool portOk = false;
        const uint port = parser.value(*option).toUInt(&portOk);
        if (!portOk || port == 0 || port > 65535) {
            return failWith(u"not a port: %1"_s.arg(parser.value(*option)));
        }
        *target = static_cast<quint16>(port);
    }
    options.password = parser.value(passwordOption);
    options.freshlySetUp = parser.isSet(freshOption);
    options.legacyStructureDatabase = parser.isSet(legacyOption);
    options.firmwareVersion = parser.value(firmwareOption);
    const QString variant = parser.value(variantOption);
    if (variant == u"premium"_s) {
        options.variant = orbilume::tools::GatewayVariant::premium;
    } else if (variant == u"lan"_s) {
        // "wifi" has no assignment of its own: it passes the check below and keeps the value the
        // options start with.
        options.variant = orbilume::tools::GatewayVariant::lan;
    } else if (variant != u"wifi"_s) {
        return failWith(u"not a gateway edition: %1"_s.arg(variant));
    }
    if (parser.isSet(fixtureOption)) {
        QFile file(parser.value(fixtureOption));
        if (!file.open(QIODevice::ReadOnly)) {
            return failWith(u"cannot read %1: %2"_s.arg(file.fileName(), file.errorString()));
        }
        // With exceptions turned off, invalid JSON gives a discarded value, which is no object
        // either, so the one check below covers both broken text and a wrong top-level type.
        options.fixture =
            nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
        if (!options.fixture.is_object()) {
            return failWith(u"%1 is no JSON object of resource paths"_s.arg(file.fileName()));
        }
    }
    // Comes after the fixture file, so --site wins when both are given.
    if (parser.isSet(siteOption)) {
        options.fixture = orbilume::tools::builtInSite(parser.value(siteOption));
        // An empty result is taken to mean that the name is unknown.
        if (options.fixture.empty()) {
            return failWith(u"no built-in site %1"_s.arg(parser.value(siteOption)));
        }
    }

    if (parser.isSet(overlayOption)) {
        const nlohmann::ordered_json site =
            orbilume::tools::builtInSite(parser.value(overlayOption));
        if (site.empty()) {
            return failWith(u"no built-in site %1"_s.arg(parser.value(overlayOption)));
        }
        // Null means that neither --fixture nor --site was given. The demo site must then be
        // loaded as the base, because update() on null would leave the overlay's documents alone.
        if (options.fixture.is_null()) {
            options.fixture = orbilume::tools::builtInSite(u"demo"_s);
        }
        // Replaces whole documents by path without merging their insides: {"/a":1,"/b":2} overlaid
        // with {"/b":3} becomes {"/a":1,"/b":3}. Paths the base lacks are added.
        options.fixture.update(site);
    }

    // `options` is moved from here and must not be read afterwards.
    orbilume::tools::GatewayStandIn standIn(std::move(options));
    QString error;
    if (!standIn.start(&error)) {
        return failWith(error);
    }
    std::printf("%s\n", qPrintable(standIn.listeningLine()));
    std::printf("events wss://%s:%u\n", qPrintable(standIn.address().toString()),
                unsigned(standIn.eventPort()));
    // Output to a pipe is held back until the buffer fills, so without this a program waiting for
    // these lines might not see them.
    std::fflush(stdout);

    // Declared outside the block so that the notifier outlives it and lasts while app.exec() runs;
    // the handler refers to this variable and to `pending`.
    std::unique_ptr<QSocketNotifier> commands;
    QByteArray pending;
    if (parser.isSet(commandsOption)) {
        commands = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(commands.get(), &QSocketNotifier::activated, &app, [&] {
            char chunk[4096];
            // Reads the descriptor directly: buffered input could hold back lines that the
            // notifier, which watches the descriptor, would not announce again.
            const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (count <= 0) {
                // End of input: no more commands, the stand-in keeps serving.
                commands->setEnabled(false);
                return;
            }
            pending.append(chunk, count);
            // One read may bring several lines or part of one: after "press A" and a line feed
            // followed by "mot", the first command runs and "mot" waits for the next read.
            // Decoding whole lines also keeps a UTF-8 character split between two reads intact.
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QString line = QString::fromUtf8(pending.left(end)).trimmed();
                pending.remove(0, end + 1);
                std::printf("%s\n", qPrintable(runCommand(standIn, line)));
            }
            // Sends the replies out at once for whoever drives the program through a pipe.
            std::fflush(stdout);
        });
    }
    return app.exec();
}
