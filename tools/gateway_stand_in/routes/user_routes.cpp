/*
 * Serves the user accounts, choosing between the collection and a single account by the number of
 * path segments. Both handlers work directly on the accounts in the gateway state and compare the
 * signing user's rights with the request before they read or change anything for it.
 */
#include "user_routes.h"

#include "gateway_state.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

// Builds the public form of an account, which leaves the password out.
Json userRecord(const QString &name, const StandInUser &user)
{
    Json accessList = Json::array();
    for (const QString &entry : user.accessList) {
        accessList.push_back(entry.toStdString());
    }
    return Json{{"username", name.toStdString()},
                {"superUser", user.superUser},
                {"accessList", std::move(accessList)}};
}

// A name without an account counts as an ordinary user.
bool isSuperUser(const UserAccounts &users, const QString &name)
{
    const StandInUser *account = users.find(name);
    return account && account->superUser;
}

// The key must be present and hold a string. Callers check both first, because reading an absent
// key of a const object is undefined and another type makes `get` throw.
QString text(const Json &json, const char *key)
{
    return QString::fromStdString(json[key].get<std::string>());
}

} // namespace

UserRoutes::UserRoutes()
    : RouteModule({u"rest/system/users"_s})
{}

HttpAnswer UserRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    // "rest/system/users" has three segments and "rest/system/users/NAME" has four.
    switch (request.segments.size()) {
    case 3: return answerCollection(request, state.users);
    case 4: return answerUser(request, state.users);
    default: return HttpAnswer::empty(404);
    }
}

HttpAnswer UserRoutes::answerCollection(const RouteRequest &request, UserAccounts &users)
{
    // The method is checked before the rights, so a PUT here gets 405 whoever signs it.
    if (request.method != "GET" && request.method != "POST") {
        return HttpAnswer::empty(405);
    }
    if (!isSuperUser(users, request.user)) {
        return HttpAnswer::empty(403);
    }
    if (request.method == "GET") {
        Json others = Json::array();
        for (const auto &[name, account] : users.all()) {
            if (!account.superUser) {
                others.push_back(userRecord(name, account));
            }
        }
        const QString administrator = UserAccounts::administrator();
        // Relies on the administrator's account being present, as the lookup is dereferenced
        // directly. A DELETE refuses super users.
        return HttpAnswer::json(
            200, Json{{"superUser", userRecord(administrator, *users.find(administrator))},
                      {"users", std::move(others)}});
    }
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.value("username", Json()).is_string()
        || !body.value("password", Json()).is_string()) {
        return HttpAnswer::empty(400);
    }
    const QString name = text(body, "username");
    // A taken name is refused, so a POST cannot replace an existing account.
    if (name.isEmpty() || users.find(name)) {
        return HttpAnswer::empty(400);
    }
    // New accounts start as ordinary users with an empty access list.
    users.add(name, StandInUser{text(body, "password"), false, {}});
    return HttpAnswer::json(200, Json{{"resourceId", name.toStdString()}});
}

HttpAnswer UserRoutes::answerUser(const RouteRequest &request, UserAccounts &users)
{
    const QString name = request.segments[3];
    StandInUser *account = users.find(name);
    // Existence comes before rights: an unknown name gets 404, another user's name 403.
    if (!account) {
        return HttpAnswer::empty(404);
    }
    const bool super = isSuperUser(users, request.user);
    if (!super && name != request.user) {
        return HttpAnswer::empty(403);
    }
    if (request.method == "GET") {
        return HttpAnswer::json(200, userRecord(name, *account));
    }
    if (request.method == "PUT") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        // Anything but an object under "password" ends in 400. The old password is required from
        // the super user too, even for another user's account.
        const Json password = body.is_object() ? body.value("password", Json()) : Json();
        if (!password.is_object() || !password.value("old", Json()).is_string()
            || !password.value("new", Json()).is_string()) {
            return HttpAnswer::empty(400);
        }
        // The gateway answers a wrong old password with 500.
        if (text(password, "old") != account->password) {
            return HttpAnswer::empty(500);
        }
        // Written through the pointer into the accounts, so no separate store step follows.
        account->password = text(password, "new");
        return HttpAnswer::empty(200);
    }
    if (request.method == "DELETE") {
        // Ordinary users cannot delete even their own account, and super users cannot be deleted
        // at all.
        if (!super || account->superUser) {
            return HttpAnswer::empty(403);
        }
        users.remove(name);
        return HttpAnswer::empty(200);
    }
    return HttpAnswer::empty(405);
}

} // namespace orbilume::tools
