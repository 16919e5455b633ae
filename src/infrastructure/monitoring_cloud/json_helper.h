#pragma once

// The bodies that the monitoring cloud and the gateway's cloud settings
// speak, built and read.

#include "dto/connectivity_response.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orbilume::infrastructure::json_helper {

using HeaderList = QList<std::pair<QString, QString>>;

/// The gateway's cloud settings; none (logged) when `text` is no valid
/// cloud-settings object.
std::optional<dto::cloud::ConnectivityResponse> getConnectivityStateToCloud(const QString &text);
/// `text` read as a JSON object; `dto::JsonTypeError` when it is none.
dto::Json getParsedJson(const QString &text);
/// The text "password" of the JSON object in `text`; fails without one.
QString decodePassword(const QString &text);
/// The text "access_token" of the JSON object in `text`; fails without one.
QString getExchangedAccessTokenFromJson(const QString &text);
HeaderList createAccessTokenHeader(const QString &token);
HeaderList createContentTypeHeader();
/// {"name": name} as JSON text.
QString createJsonBody(const QString &name);
/// What the gateway needs to push to the cloud at `cloudHost`: its
/// credentials there and the push mode, as JSON text.
QString createJsonBodyForOrbiLume(const QString &cloudHost, const QString &password,
                                  const QString &user);
/// Pushing switched on or off again, as JSON text.
QString createReactivationBodyForOrbiLume();
QString createDeactivationBodyForOrbiLume();

} // namespace orbilume::infrastructure::json_helper
