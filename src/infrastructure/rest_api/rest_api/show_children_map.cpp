#include "show_children_map.h"

#include "show_children_answer_parts.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include <QThread>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

namespace orbilume::infrastructure {

ShowChildrenMap::ShowChildrenMap(Json map)
    : m_map(std::move(map))
{
    if (!m_map.is_object()) {
        m_map = Json::object();
        return;
    }
    const auto &members = m_map.get_ref<const Json::object_t &>();
    m_index.reserve(members.size());
    for (const auto &[path, document] : members) {
        m_index.emplace(path, &document);
    }
}

ShowChildrenMap::ShowChildrenMap(Json map, Index index)
    : m_map(std::move(map))
    , m_index(std::move(index))
{}

ShowChildrenMap ShowChildrenMap::fromAnswer(const QByteArray &answer, int runs)
{
    const std::string_view text(answer.constData(), std::size_t(answer.size()));
    if (runs <= 0) {
        // A part must be large enough to be worth a thread of its own.
        constexpr qsizetype kBytesPerRun = 256 * 1024;
        runs = int(std::clamp<qsizetype>(answer.size() / kBytesPerRun, 1,
                                         std::max(QThread::idealThreadCount(), 1)));
    }
    const auto parts = ShowChildrenAnswerParts::cut(text, runs);
    if (!parts) {
        return fromWholeAnswer(text);
    }
    // Each run of members becomes an object of its own; they are one level
    // below the answer's root.
    const auto parseRun = [](std::string_view run) {
        std::string object;
        object.reserve(run.size() + 2);
        object.append(1, '{').append(run).append(1, '}');
        return parseJsonObject(object, kMaxJsonDepth - 1);
    };
    std::vector<Json> parsed(parts->rest.size());
    try {
        std::vector<std::future<Json>> others;
        for (std::size_t run = 1; run < parts->rest.size(); ++run) {
            others.push_back(std::async(std::launch::async, parseRun, parts->rest[run]));
        }
        if (!parts->rest.empty()) {
            parsed[0] = parseRun(parts->rest[0]);
        }
        for (std::size_t run = 1; run < parts->rest.size(); ++run) {
            parsed[run] = others[run - 1].get();
        }
        // The root's other members are parsed only to check them.
        for (const std::string_view member : parts->others) {
            std::string object;
            object.reserve(member.size() + 2);
            object.append(1, '{').append(member).append(1, '}');
            parseJsonObject(object);
        }
    } catch (...) {
        // What is wrong with the answer is told as a parse of the whole.
        return fromWholeAnswer(text);
    }
    std::size_t total = 0;
    for (const Json &run : parsed) {
        total += run.size();
    }
    Json map = Json::object();
    auto &members = map.get_ref<Json::object_t &>();
    // Reserved in full: the index points into the members.
    members.reserve(total);
    Index index;
    index.reserve(total);
    for (Json &run : parsed) {
        for (auto &[path, document] : run.get_ref<Json::object_t &>()) {
            if (const auto found = index.find(path); found != index.end()) {
                // A repeated path keeps its first place and its last value.
                *const_cast<Json *>(found->second) = std::move(document);
                continue;
            }
            const auto &added = members.emplace_back(path, std::move(document));
            index.emplace(added.first, &added.second);
        }
    }
    return ShowChildrenMap(std::move(map), std::move(index));
}

ShowChildrenMap ShowChildrenMap::fromWholeAnswer(std::string_view answer)
{
    Json root = parseJsonObject(answer);
    const auto rest = root.find("rest");
    if (rest == root.end() || !rest->is_object()) {
        throw dto::JsonTypeError("the answer has no \"rest\" object");
    }
    return ShowChildrenMap(std::move(*rest));
}

const Json *ShowChildrenMap::find(std::string_view path) const
{
    const auto found = m_index.find(path);
    return found == m_index.end() ? nullptr : found->second;
}

const Json *ShowChildrenMap::find(const QString &path) const
{
    const QByteArray utf8 = path.toUtf8();
    return find(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace orbilume::infrastructure
