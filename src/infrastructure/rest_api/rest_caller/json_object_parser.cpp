#include "json_object_parser.h"

#include "api_utils.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orbilume::infrastructure {

namespace {

using Members = Json::object_t;

/// Whether a key occurs twice; small objects are compared pairwise.
bool hasDuplicateKeys(const Members &members)
{
    constexpr std::size_t kPairwiseLimit = 16;
    if (members.size() <= kPairwiseLimit) {
        for (auto first = members.begin(); first != members.end(); ++first) {
            for (auto second = std::next(first); second != members.end(); ++second) {
                if (first->first == second->first) {
                    return true;
                }
            }
        }
        return false;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(members.size());
    for (const auto &member : members) {
        if (!seen.insert(member.first).second) {
            return true;
        }
    }
    return false;
}

/// Each key once, at its first position, with the value of its last
/// occurrence.
Members withoutDuplicateKeys(Members members)
{
    std::unordered_map<std::string_view, std::size_t> position;
    Members kept;
    for (auto &member : members) {
        const auto [found, inserted] = position.emplace(member.first, kept.size());
        if (inserted) {
            kept.emplace_back(member.first, std::move(member.second));
        } else {
            std::next(kept.begin(), std::ptrdiff_t(found->second))->second =
                std::move(member.second);
        }
    }
    return kept;
}

/// Builds the document from the parser's events. The members of the open
/// objects and the elements of the open arrays wait on two stacks; when an
/// object or array closes, its part of the stack is moved into it at once,
/// into storage of exactly its size (duplicate keys are settled then).
class DocumentBuilder
{
public:
    explicit DocumentBuilder(int maxDepth)
        : m_maxDepth(std::size_t(std::max(maxDepth, 0)))
    {}

    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return add(Json()); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return add(Json(value)); }
    bool string(string_t &value) { return add(Json(std::move(value))); }
    bool binary(binary_t &value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(true); }
    bool key(string_t &name)
    {
        m_key = std::move(name);
        return true;
    }
    bool end_object()
    {
        const std::size_t start = close();
        Json object = Json::object();
        auto &members = object.get_ref<Members &>();
        members.reserve(m_members.size() - start);
        for (auto member = m_members.begin() + std::ptrdiff_t(start); member != m_members.end();
             ++member) {
            members.emplace_back(std::move(member->first), std::move(member->second));
        }
        m_members.resize(start);
        if (hasDuplicateKeys(members)) {
            members = withoutDuplicateKeys(std::move(members));
        }
        return add(std::move(object));
    }

    bool start_array(std::size_t) { return open(false); }
    bool end_array()
    {
        const std::size_t start = close();
        Json array = Json::array();
        auto &elements = array.get_ref<Json::array_t &>();
        elements.reserve(m_elements.size() - start);
        std::move(m_elements.begin() + std::ptrdiff_t(start), m_elements.end(),
                  std::back_inserter(elements));
        m_elements.resize(start);
        return add(std::move(array));
    }

    template<typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &error)
    {
        throw error;
    }

    Json takeDocument() { return std::move(m_document); }

private:
    /// An open object or array: where its members or elements start, and
    /// the key it has in the object around it.
    struct Open
    {
        bool isObject = false;
        std::size_t start = 0;
        std::string key;
    };

    bool open(bool isObject)
    {
        if (m_open.size() >= m_maxDepth) {
            // Copying and comparing JSON recurse: a hostile depth would
            // overflow the stack long after parsing.
            throw dto::JsonTypeError("JSON nested deeper than " + std::to_string(kMaxJsonDepth)
                                     + " levels");
        }
        m_open.push_back(
            {isObject, isObject ? m_members.size() : m_elements.size(), std::move(m_key)});
        return true;
    }

    /// Ends the innermost object or array: its key is pending again.
    std::size_t close()
    {
        const std::size_t start = m_open.back().start;
        m_key = std::move(m_open.back().key);
        m_open.pop_back();
        return start;
    }

    bool add(Json value)
    {
        if (m_open.empty()) {
            m_document = std::move(value);
        } else if (m_open.back().isObject) {
            m_members.emplace_back(std::move(m_key), std::move(value));
        } else {
            m_elements.push_back(std::move(value));
        }
        return true;
    }

    std::size_t m_maxDepth;
    std::vector<Open> m_open;
    std::vector<std::pair<std::string, Json>> m_members;
    std::vector<Json> m_elements;
    std::string m_key;
    Json m_document;
};

} // namespace

Json parseJsonObject(std::string_view utf8, int maxDepth)
{
    DocumentBuilder builder(maxDepth);
    Json::sax_parse(utf8.begin(), utf8.end(), &builder);
    Json document = builder.takeDocument();
    if (!document.is_object()) {
        throw dto::JsonTypeError("expected a JSON object, got "
                                 + std::string(document.type_name()));
    }
    return document;
}

} // namespace orbilume::infrastructure
