#pragma once

#include "event_subscriptions.h"
#include "resource_tree.h"
#include "user_accounts.h"

#include <utility>

namespace orbilume::tools {

/// Everything the routes read and change: the resource tree, the users and
/// the event subscriptions.
struct GatewayState
{
    GatewayState(ResourceTree tree, UserAccounts users)
        : tree(std::move(tree))
        , users(std::move(users))
    {}

    ResourceTree tree;
    UserAccounts users;
    EventSubscriptions subscriptions;
};

} // namespace orbilume::tools
