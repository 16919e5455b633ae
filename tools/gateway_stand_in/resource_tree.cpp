/*
 * Keeps JSON documents in a map sorted by full path, so that everything below a path is one run of
 * neighbours and can be read as a range. Reads with children walk that range, either into a new
 * JSON object or straight into text. The text form stores each document's printed member beside
 * it, so a write that changes a document must also drop that text: put and edit reset it, while
 * post, set and setAll store a fresh entry without one.
 */
#include "resource_tree.h"

namespace orbilume::tools {

std::optional<ResourceTree::Json> ResourceTree::get(const QString &path, bool showChildren) const
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        return std::nullopt;
    }
    Json document = it->second.json;
    if (showChildren && document.is_object()) {
        // The paths are unique: each child is appended without a search.
        Json children = Json::object();
        auto &members = children.get_ref<Json::object_t &>();
        const auto [first, last] = below(path);
        for (auto child = first; child != last; ++child) {
            members.emplace_back(child->first.toStdString(), child->second.json);
        }
        // Under its own path, after the document's other members.
        const std::string key = path.toStdString();
        // ordered_json keeps insertion order, and assigning to an existing key would leave it in
        // its old place, so the key is erased before it is added again.
        document.erase(key);
        document[key] = std::move(children);
    }
    return document;
}

std::optional<QByteArray> ResourceTree::showChildrenText(const QString &path) const
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        return std::nullopt;
    }
    // Anything but an object has no place for children and is printed alone, which matches what
    // get returns for it.
    if (!it->second.json.is_object()) {
        return QByteArray::fromStdString(it->second.json.dump());
    }
    // Every part is printed straight into one text.
    std::string text;
    nlohmann::detail::serializer<Json> printer(nlohmann::detail::output_adapter<char>(text), ' ',
                                               nlohmann::detail::error_handler_t::strict);
    const auto print = [&](const Json &value) { printer.dump(value, false, false, 0); };
    const std::string key = path.toStdString();
    // The document's own members, then the children under its path.
    Json own = it->second.json;
    own.erase(key);
    print(own);
    // Takes off the closing brace so that more members can follow. With {"a":1} at "rest/x" the
    // text grows from {"a":1 to {"a":1,"rest/x":{ and is closed by the two braces at the end; an
    // empty object leaves just { and needs no comma.
    text.pop_back();
    if (!own.empty()) {
        text.push_back(',');
    }
    print(Json(key));
    text.append(":{");
    const auto [first, last] = below(path);
    for (auto child = first; child != last; ++child) {
        if (child != first) {
            text.push_back(',');
        }
        const Document &document = child->second;
        if (!document.member) {
            document.member = Json(child->first.toStdString()).dump() + ':' + document.json.dump();
        }
        text.append(*document.member);
    }
    text.append("}}");
    return QByteArray::fromStdString(text);
}

std::pair<ResourceTree::Documents::const_iterator, ResourceTree::Documents::const_iterator>
ResourceTree::below(const QString &path) const
{
    // The added "/" keeps "rest/a1" from counting as below "rest/a" and leaves out the path
    // itself. Grandchildren do match, so the range covers every depth.
    const QString prefix = path + u'/';
    const auto first = m_documents.lower_bound(prefix);
    auto last = first;
    while (last != m_documents.end() && last->first.startsWith(prefix)) {
        ++last;
    }
    return {first, last};
}

bool ResourceTree::put(const QString &path, const Json &update)
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        return false;
    }
    Document &document = it->second;
    if (update.is_object() && document.json.is_object()) {
        // Only the top level is merged: a nested object in the update replaces the stored one
        // whole.
        document.json.update(update);
    } else {
        document.json = update;
    }
    document.member.reset();
    return true;
}

bool ResourceTree::edit(const QString &path, const std::function<void(Json &)> &change)
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        return false;
    }
    change(it->second.json);
    it->second.member.reset();
    return true;
}

QString ResourceTree::post(const QString &path, Json document)
{
    // One counter serves the whole tree, so ids rise across collections and can have gaps within
    // one.
    const QString id = QString::number(m_nextId++);
    m_documents[path + u'/' + id] = Document{std::move(document), std::nullopt};
    return id;
}

void ResourceTree::set(const QString &path, Json document)
{
    m_documents[path] = Document{std::move(document), std::nullopt};
}

void ResourceTree::setAll(const Json &site)
{
    // Paths that `site` does not name keep their documents.
    for (const auto &[path, document] : site.items()) {
        m_documents[QString::fromStdString(path)] = Document{document, std::nullopt};
    }
}

ResourceTree::Json ResourceTree::site() const
{
    Json site = Json::object();
    for (const auto &[path, document] : m_documents) {
        site[path.toStdString()] = document.json;
    }
    return site;
}

bool ResourceTree::remove(const QString &path)
{
    return m_documents.erase(path) > 0;
}

void ResourceTree::recordChange(const QString &client)
{
    ++m_changeCounter;
    m_lastChangeBy = client;
}

void ResourceTree::restartCounter(qint64 counter)
{
    m_changeCounter = counter;
    m_lastChangeBy.clear();
}

} // namespace orbilume::tools
