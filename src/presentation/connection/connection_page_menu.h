#pragma once

#include "presentation/kit/qv_context_menu.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
class PlatformInfo;
class QvOneConnectionCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the connection page's menu shows and does.
struct ConnectionPageMenuSources
{
    /// Opens the manual login dialog.
    std::function<void()> connectManually = {};
    /// Whether the program has a page for the route `routeName`.
    std::function<bool(const QString &routeName)> hasPage = {};
    /// Opens the page of `routeName` above the connection page.
    std::function<void(const QString &routeName)> open = {};
    /// Opens the quick guide; the entry is left out when empty.
    std::function<void()> quickGuide = {};
    /// Opens an address in the system browser.
    std::function<void(const QUrl &)> openUrl = {};
    /// Opens the firmware download dialog.
    std::function<void()> downloadFirmware = {};
    std::shared_ptr<application::QvOneConnectionCubit> portal = {};
    std::shared_ptr<application::PlatformInfo> platformInfo = {};
};

/// The lists of the connection page's menu: "Settings" with the manual login
/// and the building-plan preview, "Information" with the quick guide and the
/// imprint. An entry whose page or action the program does not have is left
/// out. Each entry first closes the menu (through `close`).
std::vector<QvContextMenuList> connectionPageMenuLists(const ConnectionPageMenuSources &sources,
                                                       std::function<void()> close,
                                                       const l10n::AppLocalizations &texts);

/// Opens the menu at the right edge of `page`'s window with the cloud
/// portal's section and the version footer; completes when it closes.
QCoro::Task<> openConnectionPageMenu(QPointer<QWidget> page, ConnectionPageMenuSources sources,
                                     const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
