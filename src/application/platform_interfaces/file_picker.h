#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbilume::application {

/// The platform's file dialogs.
class FilePicker
{
public:
    virtual ~FilePicker() = default;
    /// Lets the user choose one file to open; the chosen path, or nothing
    /// when cancelled.
    virtual QCoro::Task<QStringList> openFiles() = 0;
    /// Asks where to save, proposing `fileName`; the chosen path, or nothing
    /// when cancelled. Writes nothing.
    virtual QCoro::Task<std::optional<QString>> pickFile(QString dialogTitle, QString fileName) = 0;
};

} // namespace orbilume::application
