#include "connection_page_menu.h"

#include "application/platform_interfaces/platform_info.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"

namespace orbilume::presentation {

std::vector<QvContextMenuList> connectionPageMenuLists(const ConnectionPageMenuActions &actions,
                                                       std::function<void()> close,
                                                       const l10n::AppLocalizations &texts)
{
    std::vector<QvContextMenuEntryInformation> settings;
    const auto add = [&](const QString &key, const QString &label, std::optional<AppIcons> icon,
                         const std::function<void()> &action) {
        if (action) {
            settings.push_back(QvContextMenuEntryInformation{
                .key = key,
                .label = label,
                .icon = icon,
                .onTap =
                    [close, action] {
                        close();
                        action();
                    },
            });
        }
    };
    add(QStringLiteral("ManualConnectButton"),
        texts.simple_text_constant_desktop_login_manual_tile_title(), std::nullopt,
        actions.connectManually);
    add(QStringLiteral("FloorplanPreviewButton"), texts.floorplan_preview_title(),
        AppIcons::floorplan, actions.openImportPreview);
    std::vector<QvContextMenuList> lists;
    if (!settings.empty()) {
        lists.push_back(QvContextMenuList{.title = texts.simple_text_constant_settings(),
                                          .entries = std::move(settings)});
    }
    return lists;
}

QCoro::Task<> openConnectionPageMenu(QPointer<QWidget> page, ConnectionPageMenuActions actions,
                                     std::shared_ptr<application::PlatformInfo> platformInfo,
                                     std::shared_ptr<const l10n::AppLocalizations> texts)
{
    auto readingVersion = platformInfo->appVersion();
    const QString version = co_await readingVersion;
    auto readingBuild = platformInfo->appBuildnumber();
    const QString build = co_await readingBuild;
    if (!page || !page->isVisible()) {
        co_return;
    }
    QPointer<QvOverlayHost> host = QvOverlayHost::of(page);
    auto lists = connectionPageMenuLists(
        actions,
        [host] {
            if (host) {
                host->pop();
            }
        },
        *texts);
    auto showing = QvContextMenu::right(page, std::move(lists), texts->app_version(build, version));
    co_await showing;
}

} // namespace orbilume::presentation
