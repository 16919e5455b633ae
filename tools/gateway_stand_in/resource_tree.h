#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace orbilume::tools {

/// The gateway's configuration as the stand-in keeps it: one JSON document
/// per resource path ("rest/devices/lights"), and the change counter with the
/// client that made the last change. Paths have no leading "/" and no query.
class ResourceTree
{
public:
    using Json = nlohmann::ordered_json;

    explicit ResourceTree(qint64 changeCounter = 1)
        : m_changeCounter(changeCounter)
    {}

    bool contains(const QString &path) const { return m_documents.contains(path); }
    /// The document at `path`. With `showChildren`, an object document also
    /// holds, under the key `path` and after its other members, every
    /// document below it by its full path.
    std::optional<Json> get(const QString &path, bool showChildren = false) const;
    /// The JSON text of `get(path, true)`, written as it goes instead of
    /// built as one document: the show-children answer of a whole site.
    std::optional<QByteArray> showChildrenText(const QString &path) const;
    /// Merges an object into an object document (its keys replace those of
    /// the same name) and replaces any other document; false when there is
    /// no document at `path`.
    bool put(const QString &path, const Json &update);
    /// Changes the document at `path` in place, without copying it; false
    /// when there is none.
    bool edit(const QString &path, const std::function<void(Json &)> &change);
    /// Adds `document` below `path` under a new id and returns that id.
    QString post(const QString &path, Json document);
    /// Puts `document` at `path`, replacing what was there.
    void set(const QString &path, Json document);
    /// Sets every path of a site (a JSON object from path to document).
    void setAll(const Json &site);
    /// Every document as a site, in path order.
    Json site() const;
    /// Removes the document at `path` (not those below it); false when
    /// there was none.
    bool remove(const QString &path);

    qint64 changeCounter() const { return m_changeCounter; }
    QString lastChangeBy() const { return m_lastChangeBy; }
    /// `client` changed the configuration: the counter rises by one.
    void recordChange(const QString &client);
    /// The gateway starts again: the counter starts at `counter`, nobody has
    /// changed anything yet.
    void restartCounter(qint64 counter);

private:
    /// A document with its text as a member of a show-children answer
    /// ("path":JSON), printed when first needed and forgotten when the
    /// document changes: a site's answer is printed once, not at every
    /// session start.
    struct Document
    {
        Json json;
        mutable std::optional<std::string> member;
    };
    using Documents = std::map<QString, Document>;
    /// The documents below `path` ("path/..."), in path order.
    std::pair<Documents::const_iterator, Documents::const_iterator>
    below(const QString &path) const;

    Documents m_documents;
    qint64 m_nextId = 1;
    qint64 m_changeCounter;
    QString m_lastChangeBy;
};

} // namespace orbilume::tools
