/*
 * Reads the deployment's cloud settings from a JSON file and lets through only a set whose values
 * pass their checks. readCloudSettingsFile first copies the plain text fields, then checks hosts,
 * client and privacy address, and last takes in the quick guides and certificates. A failed check
 * ends in refuse, which drops what was read so far, so a caller never sees half a file. Absent
 * keys are no failure: their fields stay empty, and the checks pass over empty text.
 */
#include "cloud_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using Json = nlohmann::json;

bool isClientText(const QString &text)
{
    static const QRegularExpression form(u"^[0-9a-f]{40}$"_s);
    return form.match(text).hasMatch();
}

// Returns fresh empty settings rather than the half-filled ones of the caller. A null error loses
// only the reason, not the refusal.
CloudSettings refuse(QString *error, const QString &why)
{
    if (error) {
        *error = why;
    }
    return {};
}

} // namespace

bool isPlainHost(const QString &host)
{
    // These characters would start a path, user, query or fragment in the address built below. The
    // later test alone is not enough: "name?x" parses to the host "name" with an empty path and
    // would pass it.
    if (host.isEmpty() || host.contains(u'/') || host.contains(u'@') || host.contains(u'?')
        || host.contains(u'#')) {
        return false;
    }
    const QUrl url(u"https://"_s + host, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.path().isEmpty();
}

CloudSettings readCloudSettingsFile(const QString &path, QString *error)
{
    QFile file(path);
    // A missing file leaves error untouched, unlike a file that exists but cannot be opened.
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(error, u"cannot read %1: %2"_s.arg(path, file.errorString()));
    }
    // Parsed without exceptions: a parser message could quote the secret.
    const Json json = Json::parse(file.readAll().toStdString(), nullptr, false);
    // Text that does not parse gives a discarded value, which is no object either, so both cases
    // end here.
    if (!json.is_object()) {
        return refuse(error, u"%1 holds no JSON object"_s.arg(path));
    }
    // Gives the text, an empty text for an absent key, or nullopt for a value of another type,
    // null included, which makes the loop below refuse the file.
    auto text = [&json](const char *key) -> std::optional<QString> {
        const auto found = json.find(key);
        if (found == json.end()) {
            return QString();
        }
        if (!found->is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(found->get<std::string>());
    };
    CloudSettings settings;
    const std::pair<const char *, QString *> fields[] = {
        {"portalHost", &settings.portalHost},
        {"accountHost", &settings.accountHost},
        {"monitoringHost", &settings.monitoringHost},
        {"clientId", &settings.clientId},
        {"clientSecret", &settings.clientSecret},
        {"privacyPolicyUrl", &settings.privacyPolicyUrl},
    };
    for (const auto &[key, target] : fields) {
        const std::optional<QString> value = text(key);
        if (!value) {
            return refuse(error, u"\"%1\" of %2 is no text"_s.arg(QLatin1StringView(key), path));
        }
        *target = *value;
    }
    for (const QString *host :
         {&settings.portalHost, &settings.accountHost, &settings.monitoringHost}) {
        if (!host->isEmpty() && !isPlainHost(*host)) {
            return refuse(error,
                          u"%1 names a host that is not a plain host: %2"_s.arg(path, *host));
        }
    }
    if ((!settings.clientId.isEmpty() && !isClientText(settings.clientId))
        || (!settings.clientSecret.isEmpty() && !isClientText(settings.clientSecret))) {
        return refuse(error,
                      u"the client of %1 is not 40 lower-case hexadecimal digits"_s.arg(path));
    }
    if (!settings.privacyPolicyUrl.isEmpty()
        && QUrl(settings.privacyPolicyUrl, QUrl::StrictMode).scheme() != u"https"_s) {
        return refuse(error, u"the privacy policy of %1 is no https address"_s.arg(path));
    }
    if (const auto found = json.find("quickGuideUrls"); found != json.end()) {
        if (!found->is_object()) {
            return refuse(error, u"\"quickGuideUrls\" of %1 is no object"_s.arg(path));
        }
        for (const auto &[code, address] : found->items()) {
            // An address that is not text becomes empty here; it then has no scheme and fails the
            // https test below.
            const QString url = address.is_string()
                                    ? QString::fromStdString(address.get<std::string>())
                                    : QString();
            if (QUrl(url, QUrl::StrictMode).scheme() != u"https"_s) {
                return refuse(error, u"the quick guide of %1 is no https address"_s.arg(path));
            }
            settings.quickGuideUrls[QString::fromStdString(code)] = url;
        }
    }
    if (const auto found = json.find("trustedCertificates"); found != json.end()) {
        if (!found->is_array()) {
            return refuse(error, u"\"trustedCertificates\" of %1 is no list"_s.arg(path));
        }
        // Relative entries start at the settings file's folder, not at the working directory; an
        // absolute entry is kept as it is.
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const Json &entry : *found) {
            if (!entry.is_string()) {
                return refuse(error, u"\"trustedCertificates\" of %1 holds no path"_s.arg(path));
            }
            const QString pem =
                folder.absoluteFilePath(QString::fromStdString(entry.get<std::string>()));
            // One file may hold several certificates, which are appended together.
            const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pem);
            if (certificates.isEmpty()) {
                return refuse(error, u"no certificate in %1"_s.arg(pem));
            }
            settings.trustedCertificates.append(certificates);
        }
    }
    return settings;
}

} // namespace orbilume::infrastructure
