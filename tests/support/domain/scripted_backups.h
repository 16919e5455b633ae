/*
 * Replaces backup transfers with scripted answers. Each asynchronous operation logs its verb with
 * a name or path, throws its own failure field if that is set, and otherwise answers;
 * createRemoteBackup can also be held at a gate in between.
 */
#pragma once

#include "core/completer.h"
#include "domain/documents/backup_configuration_adapter.h"
#include "domain/documents/backup_exception.h"

#include <QStringList>

#include <optional>

namespace orbilume::test {

/// A backup adapter that answers what the test scripted and records calls.
class ScriptedBackups final : public domain::BackupConfigurationAdapter
{
public:
    QString generateBackupName() const override
    {
        // A constant name, so tests can compare log entries against fixed text.
        return QStringLiteral("backup_2024_03_05_14_07_09");
    }
    QCoro::Task<bool> createRemoteBackup(QString name, core::LifetimeToken) override
    {
        calls.append(QStringLiteral("create ") + name);
        // The call is already in the log while it waits here. createFailure and `created` are read
        // only after the gate opens, so a test can still choose the outcome meanwhile.
        if (createdGate) {
            auto waiting = createdGate->wait();
            co_await waiting;
        }
        throwIf(createFailure);
        co_return created;
    }
    QCoro::Task<domain::TemporaryDownloadFile> downloadBackup(QString name,
                                                              core::LifetimeToken) override
    {
        calls.append(QStringLiteral("download ") + name);
        throwIf(downloadFailure);
        auto copy = file; // QCoro moves from what `co_return` is given.
        co_return copy;
    }
    QCoro::Task<bool> saveDownload(domain::TemporaryDownloadFile saved) override
    {
        calls.append(QStringLiteral("save ") + saved.fileName);
        throwIf(saveFailure);
        co_return savedAnswer;
    }
    QCoro::Task<bool> deleteBackup(domain::TemporaryDownloadFile deleted) override
    {
        calls.append(QStringLiteral("delete ") + deleted.fileName);
        throwIf(deleteFailure);
        // Deletion has no scripted answer: it succeeds or throws.
        co_return true;
    }
    QCoro::Task<bool> importBackup(QString path) override
    {
        calls.append(QStringLiteral("import ") + path);
        throwIf(importFailure);
        co_return imported;
    }

    bool created = true;
    bool savedAnswer = true;
    bool imported = true;
    // One field per operation, so a test can let the creation succeed and make the later download
    // fail.
    std::optional<domain::BackupError> createFailure, downloadFailure, saveFailure, deleteFailure,
        importFailure;
    std::optional<core::Completer<>> createdGate;
    domain::TemporaryDownloadFile file{QStringLiteral("/tmp/x/backup.tar.gz"),
                                       QStringLiteral("backup.tar.gz")};
    QStringList calls;

private:
    static void throwIf(const std::optional<domain::BackupError> &error)
    {
        if (error) {
            throw domain::BackupException(*error);
        }
    }
};

} // namespace orbilume::test
