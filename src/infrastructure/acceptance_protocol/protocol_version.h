#pragma once

#include <QDateTime>
#include <QString>

namespace orbilume::infrastructure {

/// `name`, "-" and the time as year, day, month, ".", hour 1..24 (midnight
/// is 24), minutes and seconds: "Hall B-20240503.240709".
QString protocolVersionString(const QString &name, const QDateTime &time);

/// "dd.MM.yyyy, HH:mm" with the hour 00..23.
QString protocolSignatureTimestamp(const QDateTime &time);

/// "OrbiLume_" + the version string + ".pdf", with what would lead out of
/// the folder taken out of it: "/", "\", ":" and "..".
QString protocolFileName(const QString &versionString);

} // namespace orbilume::infrastructure
