#include "protocol_version.h"

#include "core/string_extensions.h"

namespace orbilume::infrastructure {

QString protocolVersionString(const QString &name, const QDateTime &time)
{
    // The hour of the day from 1 to 24: midnight prints as 24.
    const int hour = time.time().hour() == 0 ? 24 : time.time().hour();
    return name + QLatin1Char('-') + time.toString(QStringLiteral("yyyyddMM")) + QLatin1Char('.')
           + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
           + time.toString(QStringLiteral("mmss"));
}

QString protocolSignatureTimestamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
}

QString protocolFileName(const QString &versionString)
{
    // Control and format characters would cut the name (NUL), split it or
    // show it in another order.
    QString name = core::withoutControlCharacters(versionString);
    name.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QLatin1Char(':'));
    // Again until none is left: removing one ".." can join two dots.
    while (name.contains(QLatin1String(".."))) {
        name.replace(QLatin1String(".."), QString());
    }
    return QStringLiteral("OrbiLume_") + name + QStringLiteral(".pdf");
}

} // namespace orbilume::infrastructure
