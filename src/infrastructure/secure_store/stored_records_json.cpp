/*
 * Converts the stored records to compact JSON text and back. Each writer builds a JSON value from
 * UTF-8 strings and ends in `textOf`. Each reader starts with `objectOf`, which throws unless the
 * text is a JSON object, and then picks its fields by name, so unknown keys are ignored. A field
 * of the wrong kind makes a reader throw, except for the user credentials, where it gives an empty
 * result.
 */
#include "stored_records_json.h"

#include "infrastructure/rest_api/dto/dto_support.h"

#include <nlohmann/json.hpp>

namespace orbilume::infrastructure {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The value must already be known to be a string: `get` throws the library's own error for other
// kinds, so callers test `is_string` first.
QString qText(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

/// The stored text as a JSON object. The parser runs without exceptions:
/// its messages quote the input, which may be a secret.
Json objectOf(const QString &text)
{
    Json json = Json::parse(text.toStdString(), nullptr, false);
    // With exceptions off, malformed text comes back as a discarded value and has to be tested
    // for. Valid JSON that is no object, such as `[1]`, is refused here too, so readers can go
    // straight to looking up keys.
    if (json.is_discarded() || !json.is_object()) {
        throw dto::JsonTypeError("Stored record: the text is no JSON object");
    }
    return json;
}

QString requiredText(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        throw dto::JsonTypeError(std::string("Stored record: \"") + key + "\" is no text");
    }
    return qText(*found);
}

// Missing and null both mean none, but a number or a list throws, so a damaged field is not
// mistaken for an absent one.
std::optional<QString> optionalText(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw dto::JsonTypeError(std::string("Stored record: \"") + key + "\" is no text");
    }
    return qText(*found);
}

// `dump` without arguments writes a single line without indentation. It throws on strings that are
// not valid UTF-8, so text has to enter the JSON through `utf8`.
QString textOf(const Json &json)
{
    return QString::fromStdString(json.dump());
}

} // namespace

QString toJsonText(const domain::UserCredentials &credentials)
{
    return textOf(
        Json{{"username", utf8(credentials.username)}, {"password", utf8(credentials.password)}});
}

std::optional<domain::UserCredentials> userCredentialsFromJsonText(const QString &text)
{
    const Json object = objectOf(text);
    const auto username = object.find("username");
    const auto password = object.find("password");
    // Only a bad field gives nothing; text that is no JSON object has already thrown in
    // `objectOf`, so callers must handle both outcomes. Empty strings count as present.
    if (username == object.end() || !username->is_string() || password == object.end()
        || !password->is_string()) {
        return std::nullopt;
    }
    return domain::UserCredentials{qText(*username), qText(*password)};
}

QString toJsonText(const domain::OAuthTokens &tokens)
{
    Json json{{"accessToken", utf8(tokens.accessToken)}};
    // Without a refresh token the text is `{"accessToken":"a"}`, which `optionalText` reads back
    // as none. A token that is present but empty is still written and stays present.
    if (tokens.refreshToken) {
        json["refreshToken"] = utf8(*tokens.refreshToken);
    }
    return textOf(json);
}

domain::OAuthTokens oauthTokensFromJsonText(const QString &text)
{
    const Json object = objectOf(text);
    return domain::OAuthTokens{requiredText(object, "accessToken"),
                               optionalText(object, "refreshToken")};
}

QString toJsonText(const domain::QvOneUserDetails &details)
{
    return textOf(Json{{"firstName", utf8(details.firstName)},
                       {"lastName", utf8(details.lastName)},
                       {"email", utf8(details.email)}});
}

domain::QvOneUserDetails qvOneUserDetailsFromJsonText(const QString &text)
{
    const Json object = objectOf(text);
    return domain::QvOneUserDetails{requiredText(object, "firstName"),
                                    requiredText(object, "lastName"),
                                    requiredText(object, "email")};
}

QString toJsonText(const domain::IpAutoCompleteOptions &options)
{
    // Starting from an explicit array writes an empty list as `[]`; a default JSON value without
    // elements would be written as `null`.
    Json list = Json::array();
    for (const QString &option : options.options) {
        list.push_back(utf8(option));
    }
    return textOf(Json{{"options", std::move(list)}});
}

domain::IpAutoCompleteOptions ipAutoCompleteOptionsFromJsonText(const QString &text)
{
    const Json object = objectOf(text);
    domain::IpAutoCompleteOptions result;
    const auto found = object.find("options");
    if (found == object.end() || found->is_null()) {
        return result;
    }
    if (!found->is_array()) {
        throw dto::JsonTypeError("Stored record: \"options\" is no list");
    }
    // One element of another kind fails the whole read, so a shortened list is never returned.
    // Order and duplicates are kept.
    for (const Json &element : *found) {
        if (!element.is_string()) {
            throw dto::JsonTypeError("Stored record: an element of \"options\" is no text");
        }
        result.options.append(qText(element));
    }
    return result;
}

} // namespace orbilume::infrastructure
