#pragma once

#include "event_subscriptions.h"
#include "resource_tree.h"
#include "user_accounts.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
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
    /// A restored backup: its site replaces the configuration.
    std::function<void(const nlohmann::ordered_json &site)> restore;

    /// The backup archives by file name ("<backup name>.tar.gz").
    struct Backups
    {
        std::map<QString, QByteArray> archives;
        /// Archives being written: how many more reads of the backup list
        /// will not show them yet.
        std::map<QString, std::pair<int, QByteArray>> inProgress;
        /// The file name a download announces in place of the archive's own.
        std::optional<QString> announcedName;
    } backups;
    /// The file storage: file name to content.
    std::map<QString, QString> storedFiles;
};

} // namespace orbilume::tools
