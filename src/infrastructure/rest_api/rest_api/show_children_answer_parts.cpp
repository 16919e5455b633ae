/*
 * Cuts the text of a JSON answer into views of its parts without building a document. A cursor
 * moves forward through the text: `cut` runs one over the root object, then hands the text under
 * "rest" to `membersOf`, which starts a fresh one. Only the outer structure is checked here; keys,
 * scalars and nested values are passed on as written and still have to be parsed. The results
 * point into the caller's text, which must outlive them. Text of another form gives an empty
 * optional, not an exception.
 */
#include "show_children_answer_parts.h"

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

/// Reads the members of one JSON object from its text without building
/// anything: strings are skipped with their escapes, objects and arrays by
/// counting brackets outside strings.
class MemberReader
{
public:
    explicit MemberReader(std::string_view text)
        : m_text(text)
    {}

    std::size_t position() const { return m_at; }
    /// The deepest nesting of the values read so far.
    int deepest() const { return m_deepest; }

    /// Skips white space; true when `c` follows, which is consumed.
    bool consume(char c)
    {
        // White space stays skipped even when `c` does not follow, so a caller can go on to test
        // for another character.
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_text.size();
    }

    /// A string as written, quotes included.
    std::optional<std::string_view> string()
    {
        skipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != '"') {
            return std::nullopt;
        }
        const std::size_t begin = m_at++;
        while (true) {
            const std::size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos) {
                return std::nullopt;
            }
            m_at = quote + 1;
            // A quote ends the string unless an odd number of backslashes
            // escapes it; the opening quote bounds the count.
            std::size_t backslashes = 0;
            while (m_text[quote - 1 - backslashes] == '\\') {
                ++backslashes;
            }
            // Backslashes escape each other in pairs: in `"a\\"` the count is 2 and the quote ends
            // the string; in `"a\"b"` the first quote found has 1 before it, so the search goes on
            // behind it.
            if (backslashes % 2 == 0) {
                return m_text.substr(begin, m_at - begin);
            }
        }
    }

    /// Any value as written.
    std::optional<std::string_view> value()
    {
        skipSpace();
        const std::size_t begin = m_at;
        if (m_at >= m_text.size()) {
            return std::nullopt;
        }
        const char first = m_text[m_at];
        if (first == '"') {
            if (!string()) {
                return std::nullopt;
            }
        } else if (first == '{' || first == '[') {
            // Both kinds of bracket share one counter, so `[}` passes here; telling them apart is
            // left to the later parse of the text.
            int depth = 0;
            do {
                const char c = m_text[m_at];
                if (c == '"') {
                    if (!string()) {
                        return std::nullopt;
                    }
                    // `string` has already moved past the closing quote, so the step at the end of
                    // the loop must not run as well.
                    continue;
                }
                if (c == '{' || c == '[') {
                    ++depth;
                    // The maximum spans all values this reader has read: `{"a":[1]}` raises it to
                    // 2, a scalar leaves it unchanged.
                    m_deepest = std::max(m_deepest, depth);
                } else if (c == '}' || c == ']') {
                    --depth;
                }
                ++m_at;
            } while (depth > 0 && m_at < m_text.size());
            if (depth != 0) {
                return std::nullopt;
            }
        } else {
            // A scalar runs up to the next delimiter, whatever its spelling; an empty one, as in
            // `{"a":,}`, is refused below.
            while (m_at < m_text.size() && !isDelimiter(m_text[m_at])) {
                ++m_at;
            }
            if (m_at == begin) {
                return std::nullopt;
            }
        }
        return m_text.substr(begin, m_at - begin);
    }

private:
    static bool isDelimiter(char c)
    {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    void skipSpace()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_at;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_deepest = 0;
};

using Member = ShowChildrenAnswerParts::Member;

/// The members of the object `reader` stands before; nothing for text that
/// is no object of members.
std::optional<std::vector<Member>> readMembers(MemberReader &reader)
{
    if (!reader.consume('{')) {
        return std::nullopt;
    }
    std::vector<Member> members;
    // The loop below needs at least one member, so the empty object is handled first. After a
    // comma it needs another key, which refuses `{"a":1,}`.
    if (reader.consume('}')) {
        return members;
    }
    do {
        const auto key = reader.string();
        if (!key || !reader.consume(':')) {
            return std::nullopt;
        }
        const auto value = reader.value();
        if (!value) {
            return std::nullopt;
        }
        members.push_back({*key, *value});
    } while (reader.consume(','));
    if (!reader.consume('}')) {
        return std::nullopt;
    }
    return members;
}

} // namespace

std::optional<ShowChildrenAnswerParts> ShowChildrenAnswerParts::cut(std::string_view answer)
{
    ShowChildrenAnswerParts parts;
    MemberReader root(answer);
    if (!root.consume('{')) {
        return std::nullopt;
    }
    std::optional<std::string_view> rest;
    if (!root.consume('}')) {
        do {
            const auto key = root.string();
            if (!key || !root.consume(':')) {
                return std::nullopt;
            }
            const std::size_t keyBegin = std::size_t(key->data() - answer.data());
            const auto value = root.value();
            if (!value) {
                return std::nullopt;
            }
            if (*key == "\"rest\"") {
                // The last one counts, as in the parser's document.
                rest = value;
            } else {
                // The piece runs from the key's opening quote to the value's end, colon included:
                // `{"a": 1,"rest":{}}` gives offsets 1 to 7, the text `"a": 1`.
                const std::size_t end = std::size_t(value->data() - answer.data()) + value->size();
                parts.others.push_back(answer.substr(keyBegin, end - keyBegin));
            }
        } while (root.consume(','));
        if (!root.consume('}')) {
            return std::nullopt;
        }
    }
    if (!root.atEnd() || !rest) {
        return std::nullopt;
    }
    parts.deepestValue = root.deepest();
    // Required by `membersOf` but not used further: the root's reader has already counted these
    // levels, with "rest" itself on top.
    int deepestRestValue = 0;
    auto members = membersOf(*rest, deepestRestValue);
    if (!members) {
        return std::nullopt;
    }
    parts.rest = std::move(*members);
    return parts;
}

std::optional<std::vector<Member>> ShowChildrenAnswerParts::membersOf(std::string_view object,
                                                                      int &deepest)
{
    MemberReader reader(object);
    auto members = readMembers(reader);
    if (!members || !reader.atEnd()) {
        return std::nullopt;
    }
    // Written only on success; a failed call leaves the caller's value as it was.
    deepest = reader.deepest();
    return members;
}

} // namespace orbilume::infrastructure
