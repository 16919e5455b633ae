#include "save_to_file.h"

#include "application/platform_interfaces/file_picker.h"

#include <QSaveFile>

namespace orbilume::application {

SaveToFile::SaveToFile(FilePicker &filePicker)
    : m_filePicker(filePicker)
{}

QCoro::Task<bool> SaveToFile::call(QString dialogTitle, QString fileName, QByteArray bytes)
{
    FilePicker &picker = m_filePicker;
    auto picking = picker.pickFile(dialogTitle, fileName);
    const std::optional<QString> path = co_await picking;
    if (!path) {
        co_return false;
    }
    // Written through a temporary file, so a failed write leaves any earlier
    // file at the path intact instead of half-written.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        co_return false;
    }
    co_return file.commit();
}

} // namespace orbilume::application
