/*
 * Stores the pairs as codes, end offsets and one joined text, and reads numbers strictly. append
 * and truncate change the three containers together, so that a pair number means the same in each.
 * Lookups go from a code to a pair number, then through rawValue to a piece of the text, which is
 * decoded or parsed on the spot. A missing pair passes through as an empty value rather than an
 * error.
 */
#include "group_code_categories.h"

#include "dxf_import_error.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orbilume::infrastructure {

namespace {

// std::from_chars takes a minus but no plus, so "+5" becomes "5". In "+-5" the plus stays, which
// makes the parse fail instead of reading -5.
std::string_view withoutPlus(std::string_view text)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

// The whole text must be used up: "1,5" stops at the comma and fails. By then `result` already
// holds 1, so callers must not use it after a false return.
bool parseDxfReal(std::string_view text, double &result)
{
    text = withoutPlus(text);
    if (text.empty()) {
        return false;
    }
    const auto *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, result, std::chars_format::general);
    // "nan" and "inf" are read by from_chars, but are no length.
    return error == std::errc() && ptr == end && std::isfinite(result);
}

double readDxfReal(std::string_view text)
{
    double result = 0.0;
    if (text.empty() || parseDxfReal(text, result)) {
        return result;
    }
    constexpr std::size_t kShown = 32;
    std::string message = "The drawing holds \"" + std::string(text.substr(0, kShown))
                          + (text.size() > kShown ? "...\"" : "\"") + " where a number belongs";
    if (text.find(',') != std::string_view::npos) {
        message += "; decimals are written with a point";
    }
    throw DxfImportError(message + '.');
}

// `result` is set by the quick path only once each character proved to be a digit. Signed or
// longer texts go on to std::from_chars, which reports overflow. Neither path skips blanks, so "
// 0" is refused.
bool parseDxfInt(std::string_view text, int &result)
{
    // Group codes are a few plain digits: read them directly. Nine digits
    // cannot overflow.
    if (!text.empty() && text.size() <= 9) {
        int value = 0;
        bool digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits) {
            result = value;
            return true;
        }
    }
    text = withoutPlus(text);
    if (text.empty()) {
        return false;
    }
    const auto *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, result);
    return error == std::errc() && ptr == end;
}

void GroupCodeCategories::reserveFor(qint64 fileSize)
{
    if (fileSize <= 0 || fileSize > std::numeric_limits<uint32_t>::max()) {
        return;
    }
    // The shortest pair is "0\n\n".
    const auto pairs = static_cast<size_t>(fileSize / 3 + 1);
    m_codes.reserve(pairs);
    m_ends.reserve(pairs);
    m_text.reserve(static_cast<size_t>(fileSize));
}

void GroupCodeCategories::append(int code, std::string_view value)
{
    // Offsets are kept in 32 bits, so the text must not outgrow them. Checking before the first
    // push_back keeps the containers in step when this throws.
    if (m_text.size() + value.size() > std::numeric_limits<uint32_t>::max()) {
        throw DxfImportError("The drawing is too large to be read.");
    }
    m_codes.push_back(code);
    m_text.append(value);
    m_ends.push_back(static_cast<uint32_t>(m_text.size()));
}

void GroupCodeCategories::truncate(qsizetype size)
{
    if (size >= this->size()) {
        return;
    }
    m_codes.resize(static_cast<size_t>(size));
    m_ends.resize(static_cast<size_t>(size));
    // m_ends is already shortened here, so its last entry is where the kept text stops: ends {3,
    // 7, 10} cut to two pairs leave 7 bytes. With no pairs left there is no last entry to ask.
    m_text.resize(size == 0 ? 0 : m_ends.back());
}

// The view points into m_text, so a later append or truncate can invalidate it. With ends {3, 7},
// pair 1 is the 4 bytes from offset 3.
std::string_view GroupCodeCategories::rawValue(qsizetype pair) const
{
    if (pair < 0 || pair >= size()) {
        return {};
    }
    const auto index = static_cast<size_t>(pair);
    const uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_text).substr(begin, m_ends[index] - begin);
}

QString GroupCodeCategories::value(qsizetype pair) const
{
    const std::string_view raw = rawValue(pair);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

bool GroupCodeCategories::is(qsizetype pair, int code, std::string_view value) const
{
    return pair >= 0 && pair < size() && this->code(pair) == code && rawValue(pair) == value;
}

// Gives the first match in file order. The range must lie within the stored pairs, because code()
// checks no bounds.
qsizetype GroupCodeCategories::findIndex(int code, Range range) const
{
    for (qsizetype pair = range.begin; pair < range.end; ++pair) {
        if (this->code(pair) == code) {
            return pair;
        }
    }
    return kMissing;
}

QString GroupCodeCategories::findValue(int code, Range range) const
{
    return value(findIndex(code, range));
}

double GroupCodeCategories::findValueAsDouble(int code, Range range) const
{
    return valueAsDouble(findIndex(code, range));
}

double GroupCodeCategories::valueAsDouble(qsizetype pair) const
{
    return pair == kMissing ? 0.0 : readDxfReal(rawValue(pair));
}

bool GroupCodeCategories::isEntity(qsizetype pair) const
{
    if (code(pair) != 0) {
        return false;
    }
    const std::string_view raw = rawValue(pair);
    bool ascii = true;
    // Avoids decoding in the common case: "Line" fails at its "i", and plain ASCII without small
    // letters, like "LINE", equals its upper-case form. Only values with other characters need
    // QString's case rules.
    for (const char c : raw) {
        if (c >= 'a' && c <= 'z') {
            return false;
        }
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii) {
        return true;
    }
    const QString text = value(pair);
    return text == text.toUpper();
}

} // namespace orbilume::infrastructure
