/*
 * Passes an address to QDesktopServices only once it is valid and not empty.
 */
#include "presentation/utils/url_launcher.h"

#include <QDesktopServices>

namespace orbilume::presentation {

bool UrlLauncher::launchUrl(const QUrl &url)
{
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace orbilume::presentation
