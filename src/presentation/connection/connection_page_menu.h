#pragma once

#include "presentation/kit/qv_context_menu.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::application {
class PlatformInfo;
class QvOneConnectionCubit;
} // namespace orbilume::application
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What the connection page's menu entries do; an entry whose action is
/// empty is left out, and so is a list left without entries.
struct ConnectionPageMenuActions
{
    /// "Connect manually": the login dialog for a typed address.
    std::function<void()> connectManually;
    /// "Building plan preview".
    std::function<void()> openImportPreview;
    /// "Quick Guide": the product's quick guide in the system browser.
    std::function<void()> openQuickguide = {};
    /// "Imprint and data protection": the legal notice.
    std::function<void()> openImprint = {};
    /// The cloud portal's sign-in; its section is left out without it.
    std::shared_ptr<application::QvOneConnectionCubit> portal = {};
    /// Opens an address in the system browser (the portal's sign-in page).
    std::function<void(const QUrl &)> openUrl = {};
    /// The portal section's firmware download entry.
    std::function<void()> downloadFirmware = {};
};

/// The lists of the connection page's menu: "Settings" with "Connect
/// manually" ("ManualConnectButton") and "Building plan preview"
/// ("FloorplanPreviewButton"), "Information" with "Quick Guide"
/// ("Quickguide") and "Imprint and data protection" ("ImprintButton"). Each entry first closes the
/// menu
/// (`close`).
std::vector<QvContextMenuList> connectionPageMenuLists(const ConnectionPageMenuActions &actions,
                                                       std::function<void()> close,
                                                       const l10n::AppLocalizations &texts);

/// Opens the menu on the right of the window of `page`, with the cloud
/// portal's section and the program's version and build number below it,
/// once they are known; nothing opens when the page is gone by then.
QCoro::Task<> openConnectionPageMenu(QPointer<QWidget> page, ConnectionPageMenuActions actions,
                                     std::shared_ptr<application::PlatformInfo> platformInfo,
                                     std::shared_ptr<const l10n::AppLocalizations> texts);

} // namespace orbilume::presentation
