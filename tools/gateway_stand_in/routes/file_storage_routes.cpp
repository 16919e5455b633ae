/*
 * Keeps named text files in the map `storedFiles` of the gateway state and serves them over two
 * paths. The storage path lists the files and takes new ones through `fileList` and `store`, while
 * the file path downloads or deletes one file chosen by the "name" parameter. Both work on the
 * same map, so a stored file shows in the next listing.
 */
#include "file_storage_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kStorage = u"rest/system/filestorage"_s;
const QString kFile = u"rest/system/filestorage/file"_s;
constexpr qint64 kTotalBytes = 16 * 1024 * 1024;

HttpAnswer fileList(const std::map<QString, QString> &files)
{
    Json entries = Json::array();
    qint64 used = 0;
    for (const auto &[name, content] : files) {
        // Counted in UTF-8 bytes, the form a download sends, not in characters: "ä" counts as 2.
        const qint64 size = content.toUtf8().size();
        used += size;
        entries.push_back({{"name", name.toStdString()}, {"size", size}});
    }
    return HttpAnswer::json(
        200, Json{{"diskSpace", {{"free", kTotalBytes - used}, {"total", kTotalBytes}}},
                  {"fileCount", entries.size()},
                  {"files", entries}});
}

HttpAnswer store(const RouteRequest &request, std::map<QString, QString> &files)
{
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    // Gives nothing when the body is not an object or the key is missing or no string, so one test
    // below covers all these cases.
    const auto text = [&body](const char *key) -> std::optional<QString> {
        if (!body.is_object() || !body.contains(key) || !body.at(key).is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(body.at(key).get<std::string>());
    };
    const std::optional<QString> name = text("filename");
    const std::optional<QString> content = text("content");
    // An empty content is a valid file; an empty name is refused.
    if (!name || name->isEmpty() || !content) {
        return HttpAnswer::empty(400);
    }
    files[*name] = *content;
    return HttpAnswer::empty(200);
}

} // namespace

FileStorageRoutes::FileStorageRoutes()
    : RouteModule({kStorage})
{}

HttpAnswer FileStorageRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    auto &files = state.storedFiles;
    const QString path = request.path();
    if (path == kStorage) {
        if (request.method == "GET") {
            return fileList(files);
        }
        if (request.method == "POST" && request.query.isEmpty()) {
            return store(request, files);
        }
        return HttpAnswer::empty(400);
    }
    if (path != kFile) {
        return HttpAnswer::empty(404);
    }
    QString name;
    // The last "name=" entry wins. Without one the name stays empty, which `store` does not accept
    // as a key.
    for (const QString &parameter : request.query) {
        if (parameter.startsWith(u"name="_s)) {
            name = parameter.mid(5);
        }
    }
    // The lookup comes before the method test, so an unknown name answers 404 whatever the method.
    const auto found = files.find(name);
    if (found == files.end()) {
        return HttpAnswer::empty(404);
    }
    if (request.method == "GET" && request.query.contains(u"download"_s)) {
        return HttpAnswer{
            200,
            found->second.toUtf8(),
            {{"Content-Type", "application/octet-stream"},
             {"Content-Disposition", "attachment; filename=\"" + name.toUtf8() + '"'}}};
    }
    if (request.method == "DELETE") {
        files.erase(found);
        return HttpAnswer::empty(200);
    }
    return HttpAnswer::empty(400);
}

} // namespace orbilume::tools
