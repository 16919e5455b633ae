/*
 * Puts together the connection page's context menu and opens it. openConnectionPageMenu() first
 * waits for the version and build number, then finds the overlay host of the page, has
 * connectionPageMenuLists() build the lists and waits while the menu is shown. Whether an entry
 * appears depends on its action alone: closingFirst() keeps an empty action empty, and the list
 * builder drops entries without one.
 */
#include "connection_page_menu.h"

#include "qv_one_context_menu_section.h"

#include "application/platform_interfaces/platform_info.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"

namespace orbilume::presentation {

namespace {

// `action` after the menu has closed; empty when `action` is.
std::function<void()> closingFirst(std::function<void()> close, std::function<void()> action)
{
    // A wrapper around an empty action would itself count as set, and its entry would stay in the
    // menu and fail when pressed.
    if (!action) {
        return {};
    }
    return [close = std::move(close), action = std::move(action)] {
        close();
        action();
    };
}

} // namespace

std::vector<QvContextMenuList> connectionPageMenuLists(const ConnectionPageMenuActions &actions,
                                                       std::function<void()> close,
                                                       const l10n::AppLocalizations &texts)
{
    std::vector<QvContextMenuList> lists;
    // Filters the entries, then adds the list only if one is left. With just connectManually set,
    // the result is one list, the settings, holding one entry.
    const auto addList = [&](const QString &title,
                             std::vector<QvContextMenuEntryInformation> entries) {
        std::erase_if(entries, [](const auto &entry) { return !entry.onTap; });
        if (!entries.empty()) {
            lists.push_back(QvContextMenuList{.title = title, .entries = std::move(entries)});
        }
    };
    addList(texts.simple_text_constant_settings(),
            {
                {.key = QStringLiteral("ManualConnectButton"),
                 .label = texts.simple_text_constant_desktop_login_manual_tile_title(),
                 .icon = std::nullopt,
                 .onTap = closingFirst(close, actions.connectManually)},
                {.key = QStringLiteral("FloorplanPreviewButton"),
                 .label = texts.floorplan_preview_title(),
                 .icon = AppIcons::floorplan,
                 .onTap = closingFirst(close, actions.openImportPreview)},
            });
    addList(texts.simple_text_constant_information(),
            {
                {.key = QStringLiteral("Quickguide"),
                 .label = texts.simple_text_constant_quickguide(),
                 .icon = std::nullopt,
                 .onTap = closingFirst(close, actions.openQuickguide)},
                {.key = QStringLiteral("ImprintButton"),
                 .label = texts.simple_text_constant_imprint_and_privacy(),
                 .icon = std::nullopt,
                 .onTap = closingFirst(close, actions.openImprint)},
            });
    return lists;
}

// The parameters are taken by value because the coroutine suspends: its frame then keeps them
// alive, while references could outlast the caller's objects.
QCoro::Task<> openConnectionPageMenu(QPointer<QWidget> page, ConnectionPageMenuActions actions,
                                     std::shared_ptr<application::PlatformInfo> platformInfo,
                                     std::shared_ptr<const l10n::AppLocalizations> texts)
{
    auto readingVersion = platformInfo->appVersion();
    const QString version = co_await readingVersion;
    auto readingBuild = platformInfo->appBuildnumber();
    const QString build = co_await readingBuild;
    // Checked after both waits, as the page may have been destroyed or hidden during either; a
    // hidden page opens no menu.
    if (!page || !page->isVisible()) {
        co_return;
    }
    QPointer<QvOverlayHost> host = QvOverlayHost::of(page);
    // The host is held weakly, so an entry pressed after the host is gone skips the closing and
    // still runs its action.
    const auto close = [host] {
        if (host) {
            host->pop();
        }
    };
    auto lists = connectionPageMenuLists(actions, close, *texts);
    std::vector<QWidget *> sections;
    if (actions.portal) {
        sections.push_back(new QvOneContextMenuSection(
            actions.portal,
            {.openUrl = actions.openUrl,
             .downloadFirmware = closingFirst(close, actions.downloadFirmware)},
            *texts));
    }
    auto showing =
        QvContextMenu::right(page, std::move(lists), texts->app_version(build, version), sections);
    // Waiting here keeps the frame, and with it the shared texts that the portal section was given
    // by reference, until the menu is done.
    co_await showing;
}

} // namespace orbilume::presentation
