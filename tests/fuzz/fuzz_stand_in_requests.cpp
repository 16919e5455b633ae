// The stand-in gateway's request handling on any request: a correctly
// signed one is routed without harm, and a GET leaves the resource tree as
// it was; the same request changed by one byte of its target or body is
// refused by the signature check, so it never reaches the routes.

#include "fuzz_check.h"
#include "gateway_stand_in.h"
#include "gateway_state.h"
#include "request_signature.h"
#include "route_request.h"

#include "routes/gateway_routes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

using namespace orbilume::tools;

namespace {

const QString kPassword = QStringLiteral("fuzz-Pa55");

QByteArray bytesFrom(FuzzedDataProvider &data, std::size_t maxLength)
{
    const std::string bytes = data.ConsumeRandomLengthString(maxLength);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::optional<QString> signer(const QByteArray &target, const QByteArray &body,
                              const GatewayState &state)
{
    return verifiedSigner(target, body, [&state](const QString &name) {
        const StandInUser *account = state.users.find(name);
        return account ? std::optional<QString>(account->password) : std::nullopt;
    });
}

QByteArray treeText(const GatewayState &state)
{
    return QByteArray::fromStdString(state.tree.get(QStringLiteral("rest"), true)->dump());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    static const Router router = makeGatewayRouter();
    FuzzedDataProvider data(bytes, size);
    constexpr std::array<const char *, 4> kMethods{"GET", "PUT", "POST", "DELETE"};
    const QByteArray method = data.PickValueInArray(kMethods);
    const QByteArray path = bytesFrom(data, 96);
    const QByteArray body = bytesFrom(data, 512);

    GatewayState state{ResourceTree(1), UserAccounts(kPassword)};
    state.tree.setAll(GatewayStandIn::demoSite());

    // Signed as the client signs: everything before "hmac" and the body.
    const QByteArray target = '/' + path + (path.contains('?') ? '&' : '?')
                              + QByteArrayLiteral("username=")
                              + UserAccounts::administrator().toUtf8();
    const QByteArray signature =
        QMessageAuthenticationCode::hash(target.mid(1) + body, kPassword.toUtf8(),
                                         QCryptographicHash::Sha1)
            .toHex();
    const QByteArray signedTarget = target + QByteArrayLiteral("&hmac=") + signature;

    // One byte of the target (before "&hmac=") or of the body changed.
    QByteArray forgedTarget = signedTarget;
    QByteArray forgedBody = body;
    const std::size_t position =
        data.ConsumeIntegralInRange<std::size_t>(0, std::size_t(target.size() + body.size()) - 1);
    const char flip = char(data.ConsumeIntegralInRange<int>(1, 255));
    if (position < std::size_t(target.size())) {
        forgedTarget[qsizetype(position)] = char(forgedTarget[qsizetype(position)] ^ flip);
    } else {
        forgedBody[qsizetype(position) - target.size()] ^= flip;
    }
    FUZZ_CHECK(!signer(forgedTarget, forgedBody, state));

    const auto user = signer(signedTarget, body, state);
    FUZZ_CHECK(user == UserAccounts::administrator());
    const QByteArray before = treeText(state);
    const HttpAnswer answer =
        router.answer(RouteRequest::fromTarget(method, signedTarget, body, *user), state);
    FUZZ_CHECK(answer.status >= 100 && answer.status < 600);
    if (method == "GET") {
        FUZZ_CHECK(treeText(state) == before);
    }
    return 0;
}
