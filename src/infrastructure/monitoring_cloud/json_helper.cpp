/*
 * Builds the JSON bodies and headers for the gateway and the cloud, and reads their answers. All
 * reading goes through getParsedJson, which throws for anything but a JSON object. The password
 * and token readers pass that exception on to their caller, while getConnectivityStateToCloud logs
 * a warning and returns nothing.
 */
#include "json_helper.h"

#include "core/qv_logger.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure::json_helper {

namespace {

using dto::Json;

QString text(const Json &json)
{
    return QString::fromStdString(json.dump());
}

QString textOf(const QString &body, const char *key)
{
    const Json json = getParsedJson(body);
    const auto found = json.find(key);
    // A value of another type is refused, not converted: a password given as the number 1234
    // throws.
    if (found == json.end() || !found->is_string()) {
        throw dto::JsonTypeError(std::string("No text \"") + key + "\" in the answer");
    }
    return QString::fromStdString(found->get<std::string>());
}

QString authActiveBody(bool active)
{
    // Sends the one switch and nothing else: {"networkSettings":{"auth":{"active":true}}}. Address
    // and credentials are not part of the body.
    return text(Json{{"networkSettings", {{"auth", {{"active", active}}}}}});
}

} // namespace

std::optional<dto::cloud::ConnectivityResponse> getConnectivityStateToCloud(const QString &text)
{
    try {
        return dto::cloud::ConnectivityResponse::fromJson(getParsedJson(text));
    } catch (const std::exception &) {
        core::QvLogger::instance().logData(u"Failed to parse connectivity response"_s,
                                           core::LogLevel::warning);
        return std::nullopt;
    }
}

Json getParsedJson(const QString &text)
{
    // With exceptions turned off, unreadable text gives a discarded value, which is no object
    // either. Broken text, arrays and bare values therefore all end in the same JsonTypeError.
    Json json = Json::parse(text.toStdString(), nullptr, false);
    if (!json.is_object()) {
        throw dto::JsonTypeError("The text is no JSON object");
    }
    return json;
}

QString decodePassword(const QString &text)
{
    return textOf(text, "password");
}

QString getExchangedAccessTokenFromJson(const QString &text)
{
    return textOf(text, "access_token");
}

HeaderList createAccessTokenHeader(const QString &token)
{
    return {{u"Authorization"_s, u"Bearer "_s + token}};
}

HeaderList createContentTypeHeader()
{
    return {{u"Content-Type"_s, u"application/json"_s}};
}

QString createJsonBody(const QString &name)
{
    return text(Json{{"name", name.toStdString()}});
}

QString createJsonBodyForOrbiLume(const QString &cloudHost, const QString &password,
                                  const QString &user)
{
    // The double braces matter: {{"value", 120}} is an object with one key, while {"value", 120}
    // would become an array of two elements.
    return text(Json{
        {"networkSettings",
         {{"address", cloudHost.toStdString()},
          {"auth",
           {{"active", true}, {"password", password.toStdString()}, {"user", user.toStdString()}}},
          {"mode", "Manual"},
          {"port", 8883},
          {"protocol", "Tls"}}},
        {"pushMode",
         {{"active", true},
          {"compressionLevel", 0},
          {"interval", {{"value", 120}}},
          {"differenceMode", false}}},
    });
}

QString createReactivationBodyForOrbiLume()
{
    return authActiveBody(true);
}

QString createDeactivationBodyForOrbiLume()
{
    return authActiveBody(false);
}

} // namespace orbilume::infrastructure::json_helper
