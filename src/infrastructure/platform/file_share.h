#pragma once

#include "application/platform_interfaces/share.h"

#include <QUrl>

#include <functional>

namespace orbilume::infrastructure {

/// Sharing on the desktop, which has no share sheet: the folders holding the
/// files are opened in the file manager, where the user can pass them on.
class FileShare final : public application::Share
{
public:
    /// Opens a URL with the platform; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    /// `openUrl` defaults to QDesktopServices::openUrl.
    explicit FileShare(UrlOpener openUrl = {});

    QCoro::Task<bool> shareFiles(QStringList paths, std::optional<QRect> origin = {}) override;

    /// "application/zip" or "application/pdf" by the path's lower-case
    /// ending, else nothing.
    static std::optional<QString> mimeTypeOfFilePath(const QString &path);

private:
    UrlOpener m_openUrl;
};

} // namespace orbilume::infrastructure
