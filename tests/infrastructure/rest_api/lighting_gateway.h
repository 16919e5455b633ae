#pragma once

// The stand-in gateway seeded with the lighting site (groups 101 "Hall" and
// 102 "Office", scenes 201 and 202, sensor group 301, project 401 with floor
// 402 and room 403, device type 1), and its request log as text.

#include "built_in_sites.h"
#include "gateway_fixture.h"

#include <QStringList>

namespace orbilume::test {

struct LightingGateway : GatewayFixture
{
    LightingGateway()
    {
        const auto site = tools::builtInSite(QStringLiteral("lighting"));
        for (const auto &[path, document] : site.items()) {
            standIn->setResource(QString::fromStdString(path), document);
        }
    }

    /// Every request since the last `clearLog` as "METHOD target", followed
    /// by " " and the body when there is one.
    QStringList log() const
    {
        QStringList lines = requests();
        const auto logged = standIn->requestLog();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray &body = logged.at(std::size_t(i)).body;
            if (!body.isEmpty()) {
                lines[i] += u' ' + QString::fromUtf8(body);
            }
        }
        return lines;
    }

    /// The messages of the batch logged at `index` since the last
    /// `clearLog`, each as "ACTION url" followed by its body or its
    /// parameters; every message must carry the batch content type.
    QStringList batchMessages(std::size_t index = 0) const
    {
        const auto logged = standIn->requestLog();
        if (logged.size() <= index || logged.at(index).method != "POST") {
            return {QStringLiteral("no batch")};
        }
        const auto batch = nlohmann::ordered_json::parse(logged.at(index).body.toStdString());
        QStringList messages;
        for (const auto &message : batch["messages"]) {
            const auto contentType = message.find("contentType");
            if (contentType == message.end() || *contentType != "text/json; charset=\"utf-8\"") {
                return {QStringLiteral("wrong content type")};
            }
            std::string line =
                message["action"].get<std::string>() + ' ' + message["url"].get<std::string>();
            if (message.contains("body")) {
                line += ' ' + message["body"].get<std::string>();
            }
            for (const auto &parameter :
                 message.value("parameters", nlohmann::ordered_json::array())) {
                line += ' ' + parameter.get<std::string>();
            }
            messages.append(QString::fromStdString(line));
        }
        return messages;
    }

    void clearLog() { standIn->clearRequestLog(); }

    /// The current document at `path` as compact JSON text ("none" when absent).
    QString resource(const QString &path) const
    {
        const auto document = standIn->resource(path);
        return document ? QString::fromStdString(document->dump()) : QStringLiteral("none");
    }
};

} // namespace orbilume::test
