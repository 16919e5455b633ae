#include "connection_page_menu.h"

#include "qv_one_context_menu_section.h"

#include "application/platform_interfaces/platform_info.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/shell/app_routes.h"

namespace orbilume::presentation {

std::vector<QvContextMenuList> connectionPageMenuLists(const ConnectionPageMenuSources &sources,
                                                       std::function<void()> close,
                                                       const l10n::AppLocalizations &texts)
{
    // Runs `action` after the menu has closed.
    const auto closing = [close](std::function<void()> action) {
        return [close, action] {
            close();
            if (action) {
                action();
            }
        };
    };
    const auto page = [&sources, &closing](const QString &route) {
        auto open = sources.open;
        return closing([open, route] { open(route); });
    };
    const auto hasPage = [&sources](const QString &route) {
        return sources.hasPage && sources.open && sources.hasPage(route);
    };

    QvContextMenuList settings{texts.simple_text_constant_settings(), {}};
    settings.entries.push_back({QStringLiteral("ManualConnectButton"),
                                texts.simple_text_constant_desktop_login_manual_tile_title(),
                                std::nullopt, closing(sources.connectManually)});
    if (hasPage(ImportPreviewRoute::name())) {
        settings.entries.push_back({QStringLiteral("FloorplanPreviewButton"),
                                    texts.floorplan_preview_title(), AppIcons::floorplan,
                                    page(ImportPreviewRoute::name())});
    }
    QvContextMenuList information{texts.simple_text_constant_information(), {}};
    if (sources.quickGuide) {
        information.entries.push_back({QStringLiteral("Quickguide"),
                                       texts.simple_text_constant_quickguide(), std::nullopt,
                                       closing(sources.quickGuide)});
    }
    if (hasPage(ImprintRoute::name())) {
        information.entries.push_back({QStringLiteral("ImprintButton"),
                                       texts.simple_text_constant_imprint_and_privacy(),
                                       std::nullopt, page(ImprintRoute::name())});
    }
    std::vector<QvContextMenuList> lists{std::move(settings)};
    if (!information.entries.empty()) {
        lists.push_back(std::move(information));
    }
    return lists;
}

QCoro::Task<> openConnectionPageMenu(QPointer<QWidget> page, ConnectionPageMenuSources sources,
                                     const l10n::AppLocalizations &texts)
{
    auto platformInfo = sources.platformInfo;
    auto readingVersion = platformInfo->appVersion();
    const QString version = co_await readingVersion;
    auto readingBuild = platformInfo->appBuildnumber();
    const QString build = co_await readingBuild;
    if (!page || !page->isVisible()) {
        co_return;
    }
    QPointer<QvOverlayHost> host = QvOverlayHost::of(page);
    auto close = [host] {
        if (host) {
            host->pop();
        }
    };
    auto lists = connectionPageMenuLists(sources, close, texts);
    auto download = sources.downloadFirmware;
    auto *section = new QvOneContextMenuSection(
        sources.portal,
        {.openUrl = sources.openUrl,
         .downloadFirmware = download ? std::function<void()>([close, download] {
             close();
             download();
         })
                                      : std::function<void()>()},
        texts);
    auto showing =
        QvContextMenu::right(page, std::move(lists), texts.app_version(build, version), {section});
    co_await showing;
}

} // namespace orbilume::presentation
