#include "native_file_picker.h"

#include "permission_invoker.h"
#include "permission_platform.h"

#include "core/completer.h"
#include "core/qv_logger.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString permissionsSection = u"permissions"_s;

/// Shows `dialog` without a nested event loop and waits until it closes;
/// the chosen files, or nothing when cancelled (or when the dialog went away).
QCoro::Task<std::optional<QStringList>> runDialog(QFileDialog *dialog)
{
    QPointer<QFileDialog> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    core::Completer<int> closed;
    auto finish = [closed](int result) mutable {
        if (!closed.isCompleted()) {
            closed.complete(result);
        }
    };
    // The context object ends both connections with this wait.
    QObject context;
    QObject::connect(dialog, &QDialog::finished, &context, finish);
    QObject::connect(dialog, &QObject::destroyed, &context,
                     [finish]() mutable { finish(QDialog::Rejected); });
    dialog->open();
    auto waiting = closed.wait();
    const int result = co_await waiting;
    if (!guard) {
        co_return std::nullopt;
    }
    std::optional<QStringList> chosen;
    if (result == QDialog::Accepted) {
        chosen = dialog->selectedFiles();
    }
    dialog->deleteLater();
    co_return chosen;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

/// The open dialog: several files, or one folder selected in the list and
/// taken with "Open" (a double click still opens it), whose files the
/// caller then searches. The platform's own dialogs give no such choice.
class FilesOrFolderDialog final : public QFileDialog
{
public:
    FilesOrFolderDialog()
        : QFileDialog(nullptr, QString(), documentsFolder())
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        setAcceptMode(QFileDialog::AcceptOpen);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1 && QFileInfo(chosen.front()).isDir()) {
            // The folder itself is the choice: the file dialog's own accept
            // would open it instead.
            QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

NativeFilePicker::NativeFilePicker(std::shared_ptr<DummyStoragePermissionInvoker> storagePermission)
    : m_storagePermission(std::move(storagePermission))
{}

QCoro::Task<QStringList> NativeFilePicker::openFiles()
{
    auto alive = m_lifetime.token();
    QStringList picked;
    try {
        auto picking = platformPickFiles();
        picked = co_await picking;
    } catch (const PlatformException &error) {
        alive.ensure();
        if (error.code() != u"read_external_storage_denied"_s) {
            core::QvLogger::instance().logData(u"Unknown error: "_s
                                                   + QString::fromUtf8(error.what()),
                                               core::LogLevel::verbose, permissionsSection);
            throw;
        }
        core::QvLogger::instance().logData(u"Storage permission denied"_s, core::LogLevel::verbose,
                                           permissionsSection);
        if (m_storagePermission) {
            m_storagePermission->onPermissionDenied();
        }
        co_return QStringList{};
    }
    QStringList paths;
    for (const QString &path : std::as_const(picked)) {
        if (!path.isEmpty()) {
            paths.append(path);
        }
    }
    co_return paths;
}

QCoro::Task<std::optional<QString>> NativeFilePicker::pickFile(QString dialogTitle,
                                                               QString fileName)
{
    auto saving = platformSaveFile(std::move(dialogTitle), std::move(fileName));
    co_return co_await saving;
}

QCoro::Task<QStringList> NativeFilePicker::platformPickFiles()
{
    auto *dialog = new FilesOrFolderDialog;
    dialog->setObjectName(QStringLiteral("OpenFilesDialog"));
    auto running = runDialog(dialog);
    const auto chosen = co_await running;
    co_return chosen.value_or(QStringList{});
}

QCoro::Task<std::optional<QString>> NativeFilePicker::platformSaveFile(QString dialogTitle,
                                                                       QString fileName)
{
    auto *dialog = new QFileDialog(nullptr, dialogTitle, documentsFolder() + u'/' + fileName);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    auto running = runDialog(dialog);
    const auto chosen = co_await running;
    if (!chosen || chosen->isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen->first();
}

} // namespace orbilume::infrastructure
