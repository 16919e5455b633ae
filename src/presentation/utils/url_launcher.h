#pragma once

#include <QUrl>

namespace orbilume::presentation {

/// Opens web addresses. On the desktop an address goes to the platform's
/// default handler (the web browser); there are no in-app browser tabs.
struct UrlLauncher
{
    /// True when the platform took the address, false on any failure.
    static bool launchUrl(const QUrl &url);
    /// Nothing to close on the desktop: always true.
    static bool closeAllTabs() { return true; }
};

} // namespace orbilume::presentation
