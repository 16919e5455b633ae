/*
 * Creates, lists, hands out, removes and restores configuration archives kept in the gateway
 * state. A new archive is packed at once but waits in inProgress, and reading the list is what
 * moves it on to archives, so it can be neither fetched nor deleted before enough list reads have
 * happened. Restoring unpacks the posted archive and passes the result to the state's restore
 * function.
 */
#include "backup_routes.h"

#include "backup_archive.h"
#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

const QString kBackup = u"rest/system/backup"_s;
const QString kArchive = u"rest/system/backup/archive"_s;

/// The value of the query parameter "backupName", or nothing.
std::optional<QString> backupName(const RouteRequest &request)
{
    // The first match counts. "backupName=" without a value gives an empty string, which is not
    // the same as nothing.
    const QString prefix = u"backupName="_s;
    for (const QString &parameter : request.query) {
        if (parameter.startsWith(prefix)) {
            return parameter.mid(prefix.size());
        }
    }
    return std::nullopt;
}

HttpAnswer list(GatewayState::Backups &backups)
{
    // Each read of the list counts every waiting archive down. Starting from 3, two reads leave 2
    // and then 1; the third reaches 0, moves the archive and already lists it in the same answer.
    // The loop header has no increment because erase returns the next position.
    for (auto it = backups.inProgress.begin(); it != backups.inProgress.end();) {
        auto &[readsLeft, bytes] = it->second;
        if (--readsLeft > 0) {
            ++it;
            continue;
        }
        backups.archives[it->first] = std::move(bytes);
        it = backups.inProgress.erase(it);
    }
    Json names = Json::array();
    for (const auto &[name, bytes] : backups.archives) {
        names.push_back(name.toStdString());
    }
    return HttpAnswer::json(200, Json{{"backupCreationSuccess", true},
                                      {"backups", names},
                                      {"eventSupport", {{"active", false}}},
                                      {"saveLocation", "/data/backup"}});
}

HttpAnswer archive(const RouteRequest &request, GatewayState &state)
{
    auto &backups = state.backups;
    const std::optional<QString> name = backupName(request);
    // Only a POST without a name is a restore. With a name it goes on to the lookup and ends in
    // 404 or 405.
    if (request.method == "POST" && !name) {
        const std::optional<Json> site = unpackSite(request.body);
        if (!site) {
            return HttpAnswer::empty(400);
        }
        if (state.restore) {
            state.restore(*site);
        }
        return HttpAnswer::empty(200);
    }
    // The end iterator stands for a missing name as well as an unknown one, so both get 404.
    const auto found = name ? backups.archives.find(*name) : backups.archives.end();
    if (found == backups.archives.end()) {
        return HttpAnswer::empty(404);
    }
    if (request.method == "GET") {
        // An announced name changes only the header; the lookup above still uses the name the
        // archive is stored under.
        const QString announced = backups.announcedName.value_or(found->first);
        return HttpAnswer{
            200,
            found->second,
            {{"Content-Type", "application/gzip"},
             {"Content-Disposition", "attachment; filename=\"" + announced.toUtf8() + '"'}}};
    }
    if (request.method == "DELETE") {
        backups.archives.erase(found);
        return HttpAnswer::empty(200);
    }
    return HttpAnswer::empty(405);
}

} // namespace

BackupRoutes::BackupRoutes()
    : RouteModule({kBackup})
{}

HttpAnswer BackupRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    const QString path = request.path();
    if (path == kArchive) {
        return archive(request, state);
    }
    if (path != kBackup) {
        return HttpAnswer::empty(404);
    }
    if (request.method == "GET") {
        return list(state.backups);
    }
    const std::optional<QString> name = backupName(request);
    // Everything that is left, whether another method or an unusable name, gets the same 400.
    if (request.method != "POST" || !name || name->isEmpty() || name->contains(u'/')) {
        return HttpAnswer::empty(400);
    }
    // The configuration is packed now, so changes made while the archive waits are not in it.
    // Posting the same name again during the wait replaces the bytes and starts the count anew.
    state.backups.inProgress[*name + u".tar.gz"_s] = {kReadsUntilListed,
                                                      packSite(state.tree.site())};
    return HttpAnswer::empty(200);
}

} // namespace orbilume::tools
