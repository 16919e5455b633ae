#include "private_temporary_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// "name-XXXXXX.suffix": the unique part goes before the suffix, so that the
/// file keeps its type.
QString uniqueNameTemplate(const QString &fileName)
{
    const QFileInfo name(fileName);
    const QString suffix = name.suffix();
    return name.completeBaseName() + u"-XXXXXX"_s + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

} // namespace

PrivateTemporaryFiles::PrivateTemporaryFiles(QString directory)
    : m_directory(directory.isEmpty() ? QDir::tempPath() : std::move(directory))
{}

QString PrivateTemporaryFiles::reserve(const QString &fileName) const
{
    // A temporary file is created exclusively (never through an existing
    // name or link) and readable by its owner only.
    QTemporaryFile file(QDir(m_directory).filePath(uniqueNameTemplate(fileName)));
    file.setAutoRemove(false);
    if (!file.open()) {
        throw std::runtime_error("Could not create a temporary file for " + fileName.toStdString()
                                 + ": " + file.errorString().toStdString());
    }
    file.close();
    return QFileInfo(file.fileName()).absoluteFilePath();
}

} // namespace orbilume::infrastructure
