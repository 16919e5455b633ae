/*
 * Puts the dashboard menu together as plain data, from the user's role and the given actions.
 * Small lambdas make the entries: `page` and `dialog` yield nothing when a condition is not met,
 * `collect` drops these gaps and keeps the order, and `closing` wraps an action so that it can run
 * after this function has returned. Nothing is kept between calls, so a changed role or action
 * shows in the next menu built.
 */
#include "dashboard_menu.h"

#include "l10n/app_localizations.h"
#include "presentation/shell/app_routes.h"

namespace orbilume::presentation {

// A user who is no administrator gets one section with two entries, reload and disconnect. An
// administrator with every page and dialog available gets three sections, with five, five and one
// entries.
std::vector<QvContextMenuList> dashboardMenuLists(bool isAdministrator,
                                                  const DashboardMenuActions &actions,
                                                  std::function<void()> close,
                                                  const l10n::AppLocalizations &texts)
{
    // Runs `action` after the menu has closed.
    const auto closing = [close](std::function<void()> action) {
        // Both functions are captured by copy, because the tap comes when the locals and
        // parameters of this call are gone.
        return [close, action] {
            close();
            action();
        };
    };
    const auto page = [&](const QString &key, const QString &label, AppIcons icon,
                          const QString &route) -> std::optional<QvContextMenuEntryInformation> {
        // The role is tested first, so hasPage is called for administrators only and must be set
        // for them.
        if (!isAdministrator || !actions.hasPage(route)) {
            return std::nullopt;
        }
        // Copied out of `actions`, which is a reference that the entry may outlive.
        auto open = actions.open;
        return QvContextMenuEntryInformation{
            .key = key,
            .label = label,
            .icon = icon,
            .onTap = closing([open, route] { open(route); }),
        };
    };
    const auto dialog = [&](const QString &key, const QString &label, AppIcons icon,
                            const std::function<void()> &open,
                            bool enabled = true) -> std::optional<QvContextMenuEntryInformation> {
        // An empty action removes the entry, whereas `enabled` set to false keeps it in the list
        // and marks it as disabled.
        if (!isAdministrator || !open) {
            return std::nullopt;
        }
        return QvContextMenuEntryInformation{
            .key = key,
            .label = label,
            .icon = icon,
            .onTap = closing(open),
            .enabled = enabled,
        };
    };
    const auto collect =
        [](std::initializer_list<std::optional<QvContextMenuEntryInformation>> entries) {
            std::vector<QvContextMenuEntryInformation> shown;
            for (const auto &entry : entries) {
                if (entry) {
                    // The elements of an initializer list are const, so the entries are copied
                    // here, not moved.
                    shown.push_back(*entry);
                }
            }
            return shown;
        };

    std::vector<QvContextMenuList> lists;
    // Reload and disconnect depend on no condition, so this section is never empty and needs no
    // test like those below. Their actions are wrapped unchecked and therefore must be set.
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
    // For other users `page` and `dialog` would yield nothing, so both sections could only come
    // out empty.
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
                dialog(QStringLiteral("RenameHostnameMenuButton"),
                       texts.dashboard_page_ctx_menu_rename_orbilume(), AppIcons::pencilWrite,
                       actions.renameHostname, actions.canRenameHostname),
                dialog(QStringLiteral("Location"),
                       texts.permission_location_rationale_location_services_title(),
                       AppIcons::locationPin, actions.location),
                dialog(QStringLiteral("ResetMenuButton"),
                       texts.simple_text_constant_reset_configuration(), AppIcons::reset,
                       actions.reset),
            }),
        };
        // With just the reset action set and neither page present, the section still appears with
        // one entry; without that action its title would stand alone.
        if (!settings.entries.empty()) {
            lists.push_back(std::move(settings));
        }
        QvContextMenuList display{
            .title = texts.simple_text_constant_app_settings(),
            .entries = collect({
                dialog(QStringLiteral("AppSettingsButton"), texts.brightness_type_dialog_title(),
                       AppIcons::toolWrench, actions.brightnessDisplay),
            }),
        };
        // Holds one entry at most, so an empty brightnessDisplay removes the whole section.
        if (!display.entries.empty()) {
            lists.push_back(std::move(display));
        }
    }
    return lists;
}

} // namespace orbilume::presentation
