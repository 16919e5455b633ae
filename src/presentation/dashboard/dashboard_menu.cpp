#include "dashboard_menu.h"

#include "l10n/app_localizations.h"
#include "presentation/shell/app_routes.h"

namespace orbilume::presentation {

std::vector<QvContextMenuList> dashboardMenuLists(bool isAdministrator,
                                                  const DashboardMenuActions &actions,
                                                  std::function<void()> close,
                                                  const l10n::AppLocalizations &texts)
{
    // Runs `action` after the menu has closed.
    const auto closing = [close](std::function<void()> action) {
        return [close, action] {
            close();
            action();
        };
    };
    const auto page = [&](const QString &key, const QString &label, AppIcons icon,
                          const QString &route) -> std::optional<QvContextMenuEntryInformation> {
        if (!isAdministrator || !actions.hasPage(route)) {
            return std::nullopt;
        }
        auto open = actions.open;
        return QvContextMenuEntryInformation{
            .key = key,
            .label = label,
            .icon = icon,
            .onTap = closing([open, route] { open(route); }),
        };
    };
    const auto collect =
        [](std::initializer_list<std::optional<QvContextMenuEntryInformation>> entries) {
            std::vector<QvContextMenuEntryInformation> shown;
            for (const auto &entry : entries) {
                if (entry) {
                    shown.push_back(*entry);
                }
            }
            return shown;
        };

    std::vector<QvContextMenuList> lists;
    lists.push_back(QvContextMenuList{
        .title = texts.simple_text_constant_tools(),
        .entries = collect({
            page(QStringLiteral("AcceptanceProtocolMenuButton"),
                 texts.simple_text_constant_acceptance_protocol(), AppIcons::protokollLine,
                 AcceptanceProtocolRoute::name()),
            page(QStringLiteral("CreateBackupMenuEntry"), texts.backups_title(),
                 AppIcons::backupDownload, BackupsRoute::name()),
            page(QStringLiteral("TemplateMenuEntry"), texts.templates_title(),
                 AppIcons::backupUpload, TemplateRoute::name()),
            QvContextMenuEntryInformation{
                .key = QStringLiteral("ReloadButton"),
                .label = texts.simple_text_constant_reload(),
                .icon = AppIcons::refresh,
                .onTap = closing(actions.reconnect),
            },
            QvContextMenuEntryInformation{
                .key = QStringLiteral("LogoutButton"),
                .label = texts.simple_text_constant_disconnect_connection(),
                .icon = AppIcons::logout,
                .onTap = closing(actions.disconnect),
            },
        }),
    });
    if (isAdministrator) {
        QvContextMenuList settings{
            .title = texts.simple_text_constant_settings(),
            .entries = collect({
                page(QStringLiteral("UserManagementMenuButton"),
                     texts.simple_text_constant_user_management(), AppIcons::userManagement,
                     UserManagementOverviewRoute::name()),
                page(QStringLiteral("NetworkSettingsButton"),
                     texts.simple_text_constant_network_settings(), AppIcons::networkSettings,
                     NetworkSettingsRoute::name()),
            }),
        };
        if (!settings.entries.empty()) {
            lists.push_back(std::move(settings));
        }
    }
    return lists;
}

} // namespace orbilume::presentation
