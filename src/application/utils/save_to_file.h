#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::application {

class FilePicker;

/// Saves bytes to a file the user chooses in the save dialog.
class SaveToFile
{
public:
    explicit SaveToFile(FilePicker &filePicker);

    /// False when the user cancels or the file cannot be written; true once
    /// the bytes are written (the file created or replaced).
    QCoro::Task<bool> call(QString dialogTitle, QString fileName, QByteArray bytes);

private:
    FilePicker &m_filePicker;
};

} // namespace orbilume::application
