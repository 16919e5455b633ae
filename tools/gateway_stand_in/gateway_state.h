#pragma once

#include "resource_tree.h"
#include "user_accounts.h"

namespace orbilume::tools {

/// Everything the routes read and change: the resource tree and the users.
struct GatewayState
{
    ResourceTree tree;
    UserAccounts users;
};

} // namespace orbilume::tools
