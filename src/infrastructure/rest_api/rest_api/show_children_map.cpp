#include "show_children_map.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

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

ShowChildrenMap ShowChildrenMap::fromAnswer(const QByteArray &answer)
{
    Json root = parseJsonObject(std::string_view(answer.constData(), std::size_t(answer.size())));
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
