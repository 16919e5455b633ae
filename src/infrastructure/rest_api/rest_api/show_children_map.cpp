/*
 * Turns the show-children answer into an index of resource paths over the retained text.
 * `fromAnswer` cuts the text, checks the pieces on several threads and builds the index; whatever
 * fails on that way goes through `fromWholeAnswer`, which parses everything and either throws or
 * yields a map from the document. Lookups then parse one resource at a time. The entries are views
 * into `m_text` or `m_unescapedPaths`, so neither may change once the index is built.
 */
#include "show_children_map.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include <QThread>

#include <algorithm>
#include <future>

namespace orbilume::infrastructure {

namespace {

/// The nesting above each resource of the answer: the root and "rest".
constexpr int kLevelsAboveResource = 2;

std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

/// Whether every key and value of `members` is JSON.
bool allJson(const std::vector<ShowChildrenAnswerParts::Member> &members, std::size_t first,
             std::size_t last)
{
    for (std::size_t at = first; at < last; ++at) {
        const auto &[key, value] = members[at];
        if (!Json::accept(key) || !Json::accept(value)) {
            return false;
        }
    }
    return true;
}

/// `allJson` over `runs` runs of members of about equal text side by side.
bool allJsonSideBySide(const std::vector<ShowChildrenAnswerParts::Member> &members, int runs)
{
    if (members.empty()) {
        return true;
    }
    const char *const begin = members.front().key.data();
    const char *const end = members.back().value.data() + members.back().value.size();
    // The members lie in one text in order, so the pointers measure its span. Adding 1 keeps the
    // number of runs within `runs`: 1000 bytes in 4 runs give 251 per run, so at most 3 are
    // started and the calling thread checks the remainder.
    const auto bytesPerRun = std::size_t(end - begin) / std::size_t(std::max(runs, 1)) + 1;
    std::vector<std::future<bool>> others;
    std::size_t first = 0;
    for (std::size_t at = 0; at < members.size(); ++at) {
        const char *const runEnd = members[at].value.data() + members[at].value.size();
        if (std::size_t(runEnd - members[first].key.data()) >= bytesPerRun) {
            others.push_back(
                std::async(std::launch::async, allJson, std::cref(members), first, at + 1));
            first = at + 1;
        }
    }
    bool valid = allJson(members, first, members.size());
    for (auto &other : others) {
        // `get` stands first so that each run is waited for even after one has failed; the runs
        // refer to the caller's `members`.
        valid = other.get() && valid;
    }
    return valid;
}

/// A resource's text, checked to be JSON when the map was built.
Json parseResource(std::string_view value)
{
    // The root and "rest" already use up two levels of the limit, so a resource gets that much
    // less.
    if (value.starts_with('{')) {
        return parseJsonObject(value, kMaxJsonDepth - kLevelsAboveResource);
    }
    return Json::parse(value);
}

} // namespace

ShowChildrenMap::ShowChildrenMap(const Json &map)
{
    if (!map.is_object()) {
        return;
    }
    QByteArray text = QByteArray::fromStdString(map.dump());
    int deepest = 0;
    const auto members = ShowChildrenAnswerParts::membersOf(viewOf(text), deepest);
    // Moving the byte array hands over its buffer, so the views in `members` stay valid in the new
    // map.
    if (members) {
        *this = ShowChildrenMap(std::move(text), *members);
    }
}

ShowChildrenMap::ShowChildrenMap(QByteArray text,
                                 const std::vector<ShowChildrenAnswerParts::Member> &members)
    : m_text(std::move(text))
{
    m_entries.reserve(members.size());
    m_byPath.reserve(members.size());
    for (const auto &[quotedKey, value] : members) {
        std::string_view path = quotedKey.substr(1, quotedKey.size() - 2);
        // Only a path with escapes needs a decoded copy, as `a\/b` for `a/b`. The deque keeps its
        // elements in place when it grows, so views of earlier copies stay valid.
        if (path.find('\\') != std::string_view::npos) {
            path = m_unescapedPaths.emplace_back(Json::parse(quotedKey).get<std::string>());
        }
        m_byPath.push_back(std::uint32_t(m_entries.size()));
        m_entries.push_back({path, value});
    }
    // Only positions are sorted; the entries keep the answer's order for `forEachUnder`. The sort
    // must be stable, so that the first and last of equal paths are also the first and last in the
    // answer.
    std::stable_sort(m_byPath.begin(), m_byPath.end(), [this](std::uint32_t a, std::uint32_t b) {
        return m_entries[a].path < m_entries[b].path;
    });
    // A repeated path keeps its first place and its last value.
    auto kept = m_byPath.begin();
    for (auto at = m_byPath.begin(); at != m_byPath.end();) {
        auto last = at;
        while (last + 1 != m_byPath.end() && m_entries[*(last + 1)].path == m_entries[*at].path) {
            ++last;
        }
        // For a=1, b=2, a=3 the sorted positions are 0, 2, 1: entry 0 takes the value 3, entry 2
        // loses its value, and positions 0 and 1 are kept.
        Entry &first = m_entries[*at];
        first.value = m_entries[*last].value;
        for (auto later = at + 1; later <= last; ++later) {
            m_entries[*later].value = {};
        }
        *kept++ = *at;
        at = last + 1;
    }
    m_byPath.erase(kept, m_byPath.end());
}

ShowChildrenMap ShowChildrenMap::fromAnswer(QByteArray answer, int runs)
{
    const std::string_view text = viewOf(answer);
    if (runs <= 0) {
        // A part must be large enough to be worth a thread of its own.
        constexpr qsizetype kBytesPerRun = 256 * 1024;
        // An answer of 1 MiB gives 4 runs if the processor has that many threads; one below 256
        // KiB gives 1.
        runs = int(std::clamp<qsizetype>(answer.size() / kBytesPerRun, 1,
                                         std::max(QThread::idealThreadCount(), 1)));
    }
    const auto parts = ShowChildrenAnswerParts::cut(text);
    if (!parts || parts->deepestValue > kMaxJsonDepth - 1) {
        return fromWholeAnswer(text);
    }
    // The root's other members are parsed only to check them.
    const bool othersAreJson =
        std::all_of(parts->others.begin(), parts->others.end(), [](std::string_view member) {
            // A bare `"key": value` is no JSON document, so braces are put around it for the
            // check.
            std::string object;
            object.reserve(member.size() + 2);
            object.append(1, '{').append(member).append(1, '}');
            return Json::accept(object);
        });
    if (!othersAreJson || !allJsonSideBySide(parts->rest, runs)) {
        // What is wrong with the answer is told as a parse of the whole.
        return fromWholeAnswer(text);
    }
    return ShowChildrenMap(std::move(answer), parts->rest);
}

ShowChildrenMap ShowChildrenMap::fromWholeAnswer(std::string_view answer)
{
    Json root = parseJsonObject(answer);
    const auto rest = root.find("rest");
    if (rest == root.end() || !rest->is_object()) {
        throw dto::JsonTypeError("the answer has no \"rest\" object");
    }
    return ShowChildrenMap(*rest);
}

std::optional<Json> ShowChildrenMap::find(std::string_view path) const
{
    const auto found = std::lower_bound(
        m_byPath.begin(), m_byPath.end(), path,
        [this](std::uint32_t at, std::string_view wanted) { return m_entries[at].path < wanted; });
    // The search stops at the first path not less than the wanted one, which may be a different
    // path.
    if (found == m_byPath.end() || m_entries[*found].path != path) {
        return std::nullopt;
    }
    return parseResource(m_entries[*found].value);
}

std::optional<Json> ShowChildrenMap::find(const QString &path) const
{
    const QByteArray utf8 = path.toUtf8();
    return find(viewOf(utf8));
}

void ShowChildrenMap::forEachUnder(std::string_view prefix, const Visit &visit) const
{
    for (const Entry &entry : m_entries) {
        // A null view marks a repeated path's later entry. The prefix is compared as plain text,
        // so "a/b" also matches "a/bc".
        if (entry.value.data() != nullptr && entry.path.starts_with(prefix)) {
            visit(entry.path, parseResource(entry.value));
        }
    }
}

} // namespace orbilume::infrastructure
