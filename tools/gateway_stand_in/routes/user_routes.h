#pragma once

#include "route_module.h"

namespace orbilume::tools {

class UserAccounts;

/// The user accounts ("rest/system/users"): the super user lists them
/// ({"superUser": record, "users": [records of the others]}) and adds users
/// (POST {"username", "password"}, answered with {"resourceId": name});
/// "rest/system/users/NAME" is read by the super user or the user itself,
/// changes the password (PUT {"password": {"old", "new"}}; a wrong old
/// password gets 500) and is deleted by the super user (never a super user).
class UserRoutes final : public RouteModule
{
public:
    UserRoutes();

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const override;

private:
    static HttpAnswer answerCollection(const RouteRequest &request, UserAccounts &users);
    static HttpAnswer answerUser(const RouteRequest &request, UserAccounts &users);
};

} // namespace orbilume::tools
