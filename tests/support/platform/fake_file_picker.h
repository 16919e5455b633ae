#pragma once

#include "application/platform_interfaces/file_picker.h"

namespace orbilume::test {

/// File dialogs that answer what the test scripted and record what was asked.
class FakeFilePicker final : public application::FilePicker
{
public:
    /// Answer of the open dialog; empty means cancelled.
    QStringList openResult;
    /// Answer of the save dialog; nothing means cancelled.
    std::optional<QString> saveResult;

    int openCalls = 0;
    QString lastDialogTitle;
    QString lastFileName;

    QCoro::Task<QStringList> openFiles() override
    {
        ++openCalls;
        co_return QStringList(openResult); // a copy: QCoro 0.8 moves from a returned lvalue
    }
    QCoro::Task<std::optional<QString>> pickFile(QString dialogTitle, QString fileName) override
    {
        lastDialogTitle = dialogTitle;
        lastFileName = fileName;
        co_return std::optional<QString>(saveResult);
    }
};

} // namespace orbilume::test
