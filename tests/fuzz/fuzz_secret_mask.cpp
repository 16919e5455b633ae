// Secret masking on any text. For text that is JSON, the masked text must be
// JSON of the same shape in which every value under a secret member, of any
// type and at any depth, is the mask, and every other value is unchanged,
// however the names are escaped and whatever stray brackets come first.

#include "fuzz_check.h"

#include "infrastructure/rest_api/rest_caller/secret_mask.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace orbilume::infrastructure;
using Json = nlohmann::ordered_json;

namespace {

void checkMasked(const Json &original, const Json &masked, bool secret)
{
    if (original.is_object()) {
        FUZZ_CHECK(masked.is_object() && masked.size() == original.size());
        for (auto member = original.begin(); member != original.end(); ++member) {
            const auto found = masked.find(member.key());
            FUZZ_CHECK(found != masked.end());
            checkMasked(member.value(), *found,
                        secret || isSecretName(QString::fromStdString(member.key())));
        }
    } else if (original.is_array()) {
        FUZZ_CHECK(masked.is_array() && masked.size() == original.size());
        for (std::size_t i = 0; i < original.size(); ++i) {
            checkMasked(original[i], masked[i], secret);
        }
    } else if (secret) {
        FUZZ_CHECK(masked == Json(kSecretMask));
    } else {
        FUZZ_CHECK(masked == original);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString masked = maskSecrets(body);
    const Json original = Json::parse(body.toStdString(), nullptr, false);
    if (original.is_discarded()) {
        return 0;
    }
    const Json parsed = Json::parse(masked.toStdString(), nullptr, false);
    FUZZ_CHECK(!parsed.is_discarded());
    checkMasked(original, parsed, false);
    return 0;
}
