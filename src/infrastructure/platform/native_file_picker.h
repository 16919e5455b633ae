#pragma once

#include "application/platform_interfaces/file_picker.h"
#include "core/lifetime.h"

#include <memory>

namespace orbilume::infrastructure {

class DummyStoragePermissionInvoker;

/// The platform's open and save dialogs.
class NativeFilePicker : public application::FilePicker
{
public:
    explicit NativeFilePicker(std::shared_ptr<DummyStoragePermissionInvoker> storagePermission);

    /// Files of any type, or one folder; an empty list when cancelled or
    /// refused. A picker released while its dialog is open ends the call with
    /// `core::ObjectReleasedError`.
    QCoro::Task<QStringList> openFiles() override;
    QCoro::Task<std::optional<QString>> pickFile(QString dialogTitle, QString fileName) override;

protected:
    /// The dialog behind `openFiles`: the chosen paths (empty ones where the
    /// platform gave none), or an empty list when cancelled. Throws
    /// `PlatformException` on a platform failure.
    virtual QCoro::Task<QStringList> platformPickFiles();
    /// The dialog behind `pickFile`.
    virtual QCoro::Task<std::optional<QString>> platformSaveFile(QString dialogTitle,
                                                                 QString fileName);

private:
    std::shared_ptr<DummyStoragePermissionInvoker> m_storagePermission;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
