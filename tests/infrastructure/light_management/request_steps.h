#pragma once

// The stand-in's request log as the steps a repository took: a batch as its
// messages joined with " | ", any other request as "METHOD target body".

#include "infrastructure/rest_api/lighting_gateway.h"

#include <QStringList>

namespace orbilume::test {

inline QStringList requestSteps(const LightingGateway &gateway)
{
    const QStringList lines = gateway.log();
    QStringList steps;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QStringLiteral("POST rest {\"messages\""))) {
            steps.append(gateway.batchMessages(std::size_t(i)).join(QStringLiteral(" | ")));
        } else {
            steps.append(lines.at(i));
        }
    }
    return steps;
}

/// The steps that contain `needle`.
inline QStringList stepsWith(const LightingGateway &gateway, const QString &needle)
{
    return requestSteps(gateway).filter(needle);
}

} // namespace orbilume::test
