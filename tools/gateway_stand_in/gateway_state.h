#pragma once

#include "event_subscriptions.h"
#include "resource_tree.h"
#include "user_accounts.h"

#include <functional>
#include <utility>

namespace orbilume::tools {

/// Everything the routes read and change: the resource tree, the users and
/// the event subscriptions, and the actions that change the whole gateway.
struct GatewayState
{
    GatewayState(ResourceTree tree, UserAccounts users)
        : tree(std::move(tree))
        , users(std::move(users))
    {}

    ResourceTree tree;
    UserAccounts users;
    EventSubscriptions subscriptions;
    /// The gateway restarts: its change counter starts again.
    std::function<void()> reboot;
    /// The gateway returns to its factory state.
    std::function<void()> factoryReset;
};

} // namespace orbilume::tools
