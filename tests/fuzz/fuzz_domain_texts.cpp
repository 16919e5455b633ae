// The domain's text rules on any three texts: natural order and the order of
// names are total orders (reflexive, antisymmetric, transitive, zero only
// for equal texts where that is promised), trimming is idempotent, and a
// name builds with validation exactly when its rule allows it.

#include "fuzz_check.h"

#include "domain/domain_error.h"
#include "domain/name.h"
#include "domain/natural_compare.h"
#include "domain/text_rules.h"

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

using namespace orbilume::domain;

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

using Compare = std::function<int(const QString &, const QString &)>;

void checkOrder(const std::array<QString, 3> &texts, const Compare &compare)
{
    for (const QString &a : texts) {
        FUZZ_CHECK(compare(a, a) == 0);
        for (const QString &b : texts) {
            FUZZ_CHECK(sign(compare(a, b)) == -sign(compare(b, a)));
            for (const QString &c : texts) {
                if (compare(a, b) <= 0 && compare(b, c) <= 0) {
                    FUZZ_CHECK(compare(a, c) <= 0);
                }
            }
        }
    }
}

template<typename N>
void checkValidation(const QString &text, NameValidity validity)
{
    bool built = true;
    try {
        const N name = N::withValidation(text);
        FUZZ_CHECK(name.text() == trimWhiteSpace(text));
    } catch (const DomainErrorException &error) {
        FUZZ_CHECK(error.error == DomainError::nameValidation);
        built = false;
    }
    FUZZ_CHECK(built == (validity == NameValidity::allowed));
}

QString textFrom(FuzzedDataProvider &data)
{
    const std::string bytes = data.ConsumeRandomLengthString(64);
    // Half of the texts as UTF-16 code units, lone surrogates included.
    if (data.ConsumeBool()) {
        QString units(qsizetype(bytes.size() / 2), Qt::Uninitialized);
        std::memcpy(units.data(), bytes.data(), std::size_t(units.size()) * sizeof(QChar));
        return units;
    }
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const std::array<QString, 3> texts{textFrom(data), textFrom(data), textFrom(data)};

    checkOrder(texts, &naturalCompare);
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            FUZZ_CHECK((naturalCompare(a, b) == 0) == (a == b));
        }
    }
    checkOrder(texts, [](const QString &a, const QString &b) {
        return Name::withoutValidation(a).compareTo(Name::withoutValidation(b));
    });

    for (const QString &text : texts) {
        const QString trimmed = trimWhiteSpace(text);
        FUZZ_CHECK(trimWhiteSpace(trimmed) == trimmed);
        checkValidation<Name>(text, Name::validate(text));
        checkValidation<GroupName>(text, GroupName::validate(text));
        const NameValidity structure = StructureEntityName::validate(text, {trimmed});
        FUZZ_CHECK(structure != NameValidity::allowed);
    }
    return 0;
}
