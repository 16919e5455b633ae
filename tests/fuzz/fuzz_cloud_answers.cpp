// The cloud answers on any bytes: the token answers of the portal, its user
// status and firmware version, the monitoring cloud's answers and the
// gateway's cloud settings, and the code of a redirect link. Readers fail
// only with an exception; what they read writes back as it was read, and
// the text forms show no token or password.

#include "fuzz_check.h"

#include "infrastructure/cloud_portal/cloud_http_client.h"
#include "infrastructure/cloud_portal/dto/portal_dto.h"
#include "infrastructure/cloud_portal/oauth2_client.h"
#include "infrastructure/cloud_portal/oauth2_rest_caller.h"
#include "infrastructure/monitoring_cloud/json_helper.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace orbilume::infrastructure;
using Json = dto::Json;

namespace {

const QString kRedirect = QStringLiteral("orbilume://app/authorized");

/// `printed` shows `secret` only where it shows anyway without it.
void checkHidden(const QString &secret, const QString &printed, const QString &printedWithout)
{
    if (secret.size() >= 6 && printed.contains(secret)) {
        FUZZ_CHECK(printedWithout.contains(secret));
    }
}

void tokenAnswer(const QByteArray &body, int status)
{
    const QDateTime started = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    try {
        const OAuth2Credentials credentials = readTokenAnswer(
            CloudAnswer{.status = status, .reason = {}, .body = body, .headers = {}}, started, {});
        FUZZ_CHECK(status == 200);
        if (credentials.expiration) {
            FUZZ_CHECK(credentials.expiration->isValid());
        }
    } catch (const std::exception &) {
    }
}

void portalAnswers(const Json &json)
{
    try {
        const dto::RestToken token = dto::RestToken::fromJson(json);
        FUZZ_CHECK(dto::RestToken::fromJson(token.toJson()) == token);
        const dto::RestToken other({.accessToken = {},
                                    .tokenType = token.tokenType(),
                                    .expires = token.expires(),
                                    .expiresIn = token.expiresIn()});
        checkHidden(token.accessToken(), token.toString(), other.toString());
    } catch (const std::exception &) {
    }
    try {
        const dto::RestUserStatus status = dto::RestUserStatus::fromJson(json);
        FUZZ_CHECK(dto::RestUserStatus::fromJson(status.toJson()) == status);
    } catch (const std::exception &) {
    }
    try {
        const dto::RestFirmwareVersion version = dto::RestFirmwareVersion::fromAnswer(json);
        FUZZ_CHECK(version.version.has_value() == json.is_string());
    } catch (const std::exception &) {
    }
}

void monitoringAnswers(const QString &text)
{
    if (const auto settings = json_helper::getConnectivityStateToCloud(text)) {
        FUZZ_CHECK(dto::cloud::ConnectivityResponse::fromJson(settings->toJson()) == *settings);
        const dto::cloud::Auth &auth = settings->networkSettings().auth();
        const dto::cloud::Auth other(
            {.active = auth.active(), .password = {}, .user = auth.user()});
        checkHidden(auth.password(), auth.toString(), other.toString());
    }
    for (auto read :
         {&json_helper::decodePassword, &json_helper::getExchangedAccessTokenFromJson}) {
        try {
            const QString value = read(text);
            FUZZ_CHECK(!text.isEmpty());
            Q_UNUSED(value)
        } catch (const std::exception &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    tokenAnswer(bytes, 200);
    tokenAnswer(bytes, 400);
    const Json json = Json::parse(bytes.toStdString(), nullptr, false);
    if (!json.is_discarded()) {
        portalAnswers(json);
    }
    monitoringAnswers(text);

    // A link is read by name: the state in front of any text stays its state.
    const QString link = kRedirect + QStringLiteral("?state=s&code=") + text;
    if (const auto read = OAuth2RestCaller::signInLinkOf(link, kRedirect)) {
        FUZZ_CHECK(read->state == QStringLiteral("s"));
    }
    (void)OAuth2RestCaller::signInLinkOf(text, kRedirect);
    return 0;
}
