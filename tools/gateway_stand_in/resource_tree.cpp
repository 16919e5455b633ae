#include "resource_tree.h"

namespace orbilume::tools {

std::optional<ResourceTree::Json> ResourceTree::get(const QString &path, bool showChildren) const
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        return std::nullopt;
    }
    Json document = it->second;
    if (showChildren && document.is_object()) {
        Json children = Json::object();
        const QString prefix = path + u'/';
        for (auto child = m_documents.lower_bound(prefix);
             child != m_documents.end() && child->first.startsWith(prefix); ++child) {
            children[child->first.toStdString()] = child->second;
        }
        document[path.toStdString()] = std::move(children);
    }
    return document;
}

bool ResourceTree::put(const QString &path, const Json &update)
{
    const auto it = m_documents.find(path);
    if (it == m_documents.end()) {
        return false;
    }
    if (update.is_object() && it->second.is_object()) {
        it->second.update(update);
    } else {
        it->second = update;
    }
    return true;
}

QString ResourceTree::post(const QString &path, Json document)
{
    const QString id = QString::number(m_nextId++);
    m_documents[path + u'/' + id] = std::move(document);
    return id;
}

void ResourceTree::set(const QString &path, Json document)
{
    m_documents[path] = std::move(document);
}

void ResourceTree::setAll(const Json &site)
{
    for (const auto &[path, document] : site.items()) {
        m_documents[QString::fromStdString(path)] = document;
    }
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
