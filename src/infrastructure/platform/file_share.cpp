/*
 * Turns a list of files into the folders that hold them and opens these through the configured
 * opener. Every file is checked before the first folder opens, so a single missing file means that
 * nothing opens. The exception raised for it is caught and logged within the same call, and the
 * caller gets false.
 */
#include "file_share.h"

#include "core/qv_logger.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

// Calling an empty std::function throws, so the default is put in its place here.
FileShare::FileShare(UrlOpener openUrl)
    : m_openUrl(openUrl ? std::move(openUrl)
                        : [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{}

QCoro::Task<bool> FileShare::shareFiles(QStringList paths, std::optional<QRect> origin)
{
    Q_UNUSED(origin) // a file manager window has no anchor
    if (paths.isEmpty()) {
        co_return false;
    }
    try {
        // Each folder once, in the order of the files.
        QStringList folders;
        for (const QString &path : std::as_const(paths)) {
            const QFileInfo file(path);
            if (!file.exists()) {
                throw std::runtime_error("no such file: " + path.toStdString());
            }
            const QString folder = file.absoluteDir().absolutePath();
            // For /a/x.zip, /b/y.pdf and /a/z.pdf the list becomes /a, /b.
            if (!folders.contains(folder)) {
                folders.append(folder);
            }
        }
        bool success = true;
        for (const QString &folder : std::as_const(folders)) {
            // The opener stands left of && so that it runs for each folder even after a failure;
            // with the results false, true both are tried and the answer is false.
            success = m_openUrl(QUrl::fromLocalFile(folder)) && success;
        }
        co_return success;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(
            u"PlatformException: "_s + QString::fromUtf8(error.what()), core::LogLevel::warning);
    }
    co_return false;
}

std::optional<QString> FileShare::mimeTypeOfFilePath(const QString &path)
{
    if (path.endsWith(u".zip"_s, Qt::CaseSensitive)) {
        return u"application/zip"_s;
    }
    if (path.endsWith(u".pdf"_s, Qt::CaseSensitive)) {
        return u"application/pdf"_s;
    }
    return std::nullopt;
}

} // namespace orbilume::infrastructure
