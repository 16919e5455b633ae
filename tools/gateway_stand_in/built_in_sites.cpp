/*
 * Loads a site from the Qt resources by name; a failed open or unusable content is logged and
 * gives an empty object.
 */
#include "built_in_sites.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

nlohmann::ordered_json builtInSite(const QString &name)
{
    QFile file(u":/gateway_stand_in/sites/%1.json"_s.arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical("gateway stand-in: no built-in site %s", qPrintable(name));
        return nlohmann::ordered_json::object();
    }
    // With exceptions off, malformed text gives a discarded value, which the object test below
    // catches.
    auto site = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    if (!site.is_object()) {
        qCritical("gateway stand-in: the built-in site %s is no JSON object", qPrintable(name));
        return nlohmann::ordered_json::object();
    }
    return site;
}

} // namespace orbilume::tools
