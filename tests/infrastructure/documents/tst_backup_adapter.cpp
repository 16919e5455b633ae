#include "../light_management/dali_gateway.h"
#include "domain/documents/backup_exception.h"
#include "infrastructure/backup/file_system_util.h"
#include "infrastructure/backup/rest_back_up_configuration_adapter.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"
#include "support/failure_name.h"
#include "support/fake_rest_caller.h"
#include "support/platform/fake_file_picker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/stat.h>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using domain::BackupError;
using domain::TemporaryDownloadFile;
using Json = nlohmann::ordered_json;

namespace {

/// The backup adapter over the stand-in, its temporary folders in a folder
/// of the test, its file dialogs scripted.
struct Backups : test::DaliGateway
{
    Backups()
        : DaliGateway(u"lighting"_s)
    {
        QDir(temporary.path()).mkpath(u"tmp"_s);
    }

    bool runCreation(const QString &name)
    {
        return runWithPauses(adapter->createRemoteBackup(name, requester.token()), 5s);
    }

    QByteArray contentOf(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Stands for the export that asks: alive unless a test abandons it.
    std::unique_ptr<core::Lifetime> requesterOwner = std::make_unique<core::Lifetime>();
    core::Lifetime &requester = *requesterOwner;
    /// The temporary folder of the adapter is "tmp" inside.
    QTemporaryDir temporary;
    QString base = temporary.filePath(u"tmp"_s);
    std::shared_ptr<test::FakeFilePicker> picker = std::make_shared<test::FakeFilePicker>();
    std::shared_ptr<FileStorageService> fileStorage =
        std::make_shared<FileStorageService>(std::make_shared<FileStorageRestApi>(caller));
    std::shared_ptr<RestBackUpConfigurationAdapter> adapter =
        std::make_shared<RestBackUpConfigurationAdapter>(
            caller, std::make_shared<FileSystemUtil>(base), picker, fileStorage, clock,
            u"Save file"_s);
};

/// What the process holds in memory now.
qint64 residentBytes()
{
    QFile status(u"/proc/self/statm"_s);
    return status.open(QIODevice::ReadOnly)
               ? status.readAll().split(' ').value(1).toLongLong() * 4096
               : 0;
}

} // namespace

// The gateway's backups against the stand-in: made, listed, downloaded under
// the gateway's name (confined to a private folder), saved, restored and
// removed; and the file storage that keeps the migration's marker.
class TstBackupAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createDownloadSaveRestoreAndDelete()
    {
        Backups f;
        f.standIn->setStoredFile(FileStorageService::migrationDoneMarker(), {});
        const QString name = f.adapter->generateBackupName();
        QVERIFY(QRegularExpression(u"^backup_\\d{4}(_\\d\\d){5}$"_s).match(name).hasMatch());

        // Listed at the third look.
        QVERIFY(f.runCreation(name));
        QCOMPARE(f.requests(),
                 (QStringList{u"POST rest/system/backup?backupName="_s + name,
                              u"GET rest/system/backup"_s, u"GET rest/system/backup"_s,
                              u"GET rest/system/backup"_s}));

        const TemporaryDownloadFile file =
            f.run(f.adapter->downloadBackup(name, f.requester.token()));
        QCOMPARE(file.fileName, name + u".tar.gz"_s);
        const QFileInfo stored(file.file);
        QCOMPARE(stored.fileName(), file.fileName);
        QCOMPARE(stored.absoluteDir().absolutePath().section(u'/', 0, -2),
                 QDir(f.base).absolutePath());
        // The folder is the owner's alone.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(int(QFile::permissions(stored.absolutePath()) & others), 0);

        // The save dialog proposes the gateway's name; the copy is the archive.
        QTemporaryDir saved;
        f.picker->saveResult = saved.filePath(u"mine.tar.gz"_s);
        QVERIFY(f.run(f.adapter->saveDownload(file)));
        QCOMPARE(f.picker->lastFileName, file.fileName);
        QCOMPARE(f.picker->lastDialogTitle, u"Save file"_s);
        QCOMPARE(f.contentOf(*f.picker->saveResult), f.contentOf(file.file));

        // A restore replaces what changed since; the marker goes only now.
        f.standIn->setResource(u"rest/devices/scenes"_s, Json{{"sceneCount", 99}});
        QVERIFY(f.run(f.adapter->importBackup(*f.picker->saveResult)));
        QVERIFY(f.standIn->resource(u"rest/devices/scenes"_s)->value("sceneCount", 0) != 99);
        QVERIFY(f.standIn->storedFiles().empty());

        f.clearLog();
        QVERIFY(f.run(f.adapter->deleteBackup(file)));
        QCOMPARE(f.requests(),
                 QStringList{u"DELETE rest/system/backup/archive?backupName="_s + file.fileName});
        QVERIFY(f.standIn->backupArchives().empty());
        QVERIFY(!QFileInfo::exists(file.file));
        QVERIFY(!QFileInfo::exists(stored.absolutePath()));
    }

    // The looks keep their 5 s rhythm on the clock: listed at the third,
    // 15 s after the request and a 3 s pause; never listed, given up at the
    // eleventh tick, a failed look counting as one.
    void creationWaitsOnTheClock_data()
    {
        QTest::addColumn<QList<int>>("looks");
        QTest::addColumn<bool>("created");
        QTest::addColumn<int>("elapsed");
        QTest::newRow("listed at the third look") << QList<int>{200, 200, 201} << true << 18000;
        QTest::newRow("never listed") << QList<int>(10, 200) << false << 58000;
        QTest::newRow("looks failing") << QList<int>(10, 500) << false << 58000;
    }

    void creationWaitsOnTheClock()
    {
        QFETCH(QList<int>, looks);
        QFETCH(bool, created);
        QFETCH(int, elapsed);
        test::FakeClock clock;
        auto caller = std::make_shared<test::FakeRestCaller>();
        caller->enqueue({u"{}"_s, 200});
        const QString listed = uR"({"backupCreationSuccess":true,"backups":["b.tar.gz"],)"
                               uR"("eventSupport":{"active":false},"saveLocation":"/data"})"_s;
        const QString empty = QString(listed).replace(u"\"b.tar.gz\""_s, QString());
        for (const int look : looks) {
            // 201: the look that finds the archive.
            caller->enqueue({look == 201 ? listed : empty, look == 201 ? 200 : look});
        }
        QTemporaryDir dir;
        RestBackUpConfigurationAdapter adapter(
            caller, std::make_shared<FileSystemUtil>(dir.path()),
            std::make_shared<test::FakeFilePicker>(),
            std::make_shared<FileStorageService>(std::make_shared<FileStorageRestApi>(caller)),
            clock, u"Save file"_s);

        const core::Lifetime requester;
        QCOMPARE(test::runTask(adapter.createRemoteBackup(u"b"_s, requester.token()), &clock),
                 created);
        QCOMPARE(int(clock.monotonic().count()), elapsed);
        QCOMPARE(caller->calls.size(), std::size_t(looks.size() + 1));
    }

    void refusedCreationFails()
    {
        Backups f;
        f.standIn->setStatusOverride(u"rest/system/backup"_s, 500);
        QCOMPARE(test::failureOfCall([&] { f.runCreation(u"backup_1"_s); }), u"BackupException"_s);
        QCOMPARE(f.requests().size(), 1);
    }

    void fileNameFromContentDisposition_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted") << QByteArray(R"(attachment; filename="backup_1.tar.gz")")
                                << u"backup_1.tar.gz"_s;
        QTest::newRow("a further parameter")
            << QByteArray("attachment; filename=b.tar.gz; size=4") << u"b.tar.gz"_s;
        QTest::newRow("a way out of the folder") << QByteArray(R"(filename="../../x")") << u"x"_s;
        QTest::newRow("a Windows path")
            << QByteArray(R"(filename=C:\dir\y.tar.gz)") << u"y.tar.gz"_s;
        QTest::newRow("the folder above") << QByteArray(R"(filename="..")") << QString();
        QTest::newRow("this folder") << QByteArray("filename=.") << QString();
        QTest::newRow("empty") << QByteArray(R"(attachment; filename="")") << QString();
        QTest::newRow("no name") << QByteArray("attachment") << QString();
        // Kept before: a NUL cut the file name, a line break split it, an
        // override showed it reversed.
        QTest::newRow("control and format characters") << QByteArray("filename=\"b") + '\0'
                                                              + QByteArray("a\nck\xe2\x80\xae"
                                                                           "up.tar.gz\"")
                                                       << u"backup.tar.gz"_s;
        QTest::newRow("nothing but control characters")
            << QByteArray("filename=\"\r\x7f\"") << QString();
    }

    void fileNameFromContentDisposition()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QCOMPARE(RestBackUpConfigurationAdapter::fileNameFromContentDisposition(header).value_or(
                     QString()),
                 name);
    }

    void hostileNameLandsInThePrivateFolder_data()
    {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a way out") << u"../../x"_s << QString();
        QTest::newRow("no usable name") << u".."_s << u"BackupException"_s;
    }

    void hostileNameLandsInThePrivateFolder()
    {
        QFETCH(QString, announced);
        QFETCH(QString, failure);
        Backups f;
        f.standIn->setAnnouncedBackupName(announced);
        QVERIFY(f.runCreation(u"b"_s));
        if (!failure.isEmpty()) {
            QCOMPARE(test::failureOf(f.adapter->downloadBackup(u"b"_s, f.requester.token())),
                     failure);
            // Nothing of the download stays behind.
            QVERIFY(QDir(f.base).isEmpty());
            return;
        }
        const TemporaryDownloadFile file =
            f.run(f.adapter->downloadBackup(u"b"_s, f.requester.token()));
        QCOMPARE(file.fileName, u"x"_s);
        QCOMPARE(QFileInfo(file.file).absolutePath().section(u'/', 0, -2),
                 QDir(f.base).absolutePath());
        // Not two folders up from the private one, nor anywhere else.
        QVERIFY(!QFileInfo::exists(f.temporary.filePath(u"x"_s)));
        QVERIFY(!QFileInfo::exists(QDir(f.base).filePath(u"x"_s)));
    }

    void cancelledSaveAndRefusedDeleteKeepTheFile()
    {
        Backups f;
        QVERIFY(f.runCreation(u"b"_s));
        const TemporaryDownloadFile file =
            f.run(f.adapter->downloadBackup(u"b"_s, f.requester.token()));
        QVERIFY(!f.run(f.adapter->saveDownload(file)));
        QVERIFY(QFileInfo::exists(file.file));
        // The gateway no longer has the archive: 404, the file stays.
        f.run(f.caller->request(RequestType::delete_, paths::backupArchiveName(file.fileName)));
        QVERIFY(!f.run(f.adapter->deleteBackup(file)));
        QVERIFY(QFileInfo::exists(file.file));
    }

    // The save copied the download after reading it whole into memory.
    void largeDownloadIsSavedWithoutHoldingIt()
    {
        Backups f;
        QTemporaryDir dir;
        const TemporaryDownloadFile file{.file = dir.filePath(u"large.tar.gz"_s),
                                         .fileName = u"large.tar.gz"_s};
        // A sparse file: neither the disk nor the test's memory holds it.
        constexpr qint64 kSize = qint64(96) * 1024 * 1024;
        {
            QFile sparse(file.file);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(kSize));
            QVERIFY(sparse.seek(kSize - 4));
            QCOMPARE(sparse.write("last"), qint64(4));
        }
        f.picker->saveResult = dir.filePath(u"saved.tar.gz"_s);
        const qint64 before = residentBytes();
        QVERIFY(f.run(f.adapter->saveDownload(file)));
        const qint64 grown = residentBytes() - before;
        QVERIFY2(grown < kSize / 2, qPrintable(u"grown by %1 MiB"_s.arg(grown >> 20)));
        QFile saved(*f.picker->saveResult);
        QCOMPARE(saved.size(), kSize);
        QVERIFY(saved.open(QIODevice::ReadOnly) && saved.seek(kSize - 4));
        QCOMPARE(saved.read(4), QByteArray("last"));
    }

    void failedUploadKeepsTheMarker()
    {
        Backups f;
        f.standIn->setStoredFile(FileStorageService::migrationDoneMarker(), {});
        QTemporaryDir dir;
        const QString archive = dir.filePath(u"backup.tar.gz"_s);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no archive");
        file.close();
        QVERIFY(!f.run(f.adapter->importBackup(archive)));
        QCOMPARE(f.standIn->storedFiles().size(), std::size_t(1));
        QCOMPARE(f.requests(), QStringList{u"POST rest/system/backup/archive"_s});
    }

    // A file that is no archive to upload fails as a restore does (a missing
    // file escaped as a plain error before; a FIFO blocked for good).
    void unreadableFileFailsTheRestore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("folder") << u"folder"_s;
    }

    void unreadableFileFailsTheRestore()
    {
        QFETCH(QString, kind);
        Backups f;
        QTemporaryDir dir;
        const QString path = dir.filePath(kind);
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(kind));
        }
        QCOMPARE(test::failureOf(f.adapter->importBackup(path)), u"BackupException"_s);
        QCOMPARE(f.requests(), QStringList());
    }

    // The gateway took the archive but keeps its migration marker: the
    // restore has succeeded all the same (it was reported as a failed upload).
    void acceptedRestoreWithAStuckMarkerSucceeds()
    {
        Backups f;
        QVERIFY(f.runCreation(u"b"_s));
        const TemporaryDownloadFile file =
            f.run(f.adapter->downloadBackup(u"b"_s, f.requester.token()));
        f.standIn->setStoredFile(FileStorageService::migrationDoneMarker(), {});
        f.standIn->setStatusOverride(u"rest/system/filestorage/file"_s, 500, {}, "DELETE");
        f.clearLog();
        QVERIFY(f.run(f.adapter->importBackup(file.file)));
        QCOMPARE(f.requests().first(), u"POST rest/system/backup/archive"_s);
        QCOMPARE(f.standIn->storedFiles().size(), std::size_t(1));
    }

    void fileStorageKnowsItsMarkerByExactName()
    {
        Backups f;
        FileStorageService &storage = *f.fileStorage;
        QVERIFY(!f.run(storage.checkFileExists(FileStorageService::migrationDoneMarker())));
        f.clearLog();
        f.run(storage.deleteMigrationDoneMarkerIfExists());
        QCOMPARE(f.requests(), QStringList{u"GET rest/system/filestorage"_s});

        f.standIn->setStoredFile(u"Migration_done.txt"_s, u"x"_s);
        QVERIFY(!f.run(storage.checkFileExists(FileStorageService::migrationDoneMarker())));
        f.run(storage.uploadFile(FileStorageService::migrationDoneMarker(), {}));
        QCOMPARE(f.standIn->storedFiles().at(FileStorageService::migrationDoneMarker()), QString());
        f.run(storage.deleteMigrationDoneMarkerIfExists());
        QCOMPARE(f.standIn->storedFiles().size(), std::size_t(1));
        QCOMPARE(test::failureOf(storage.downloadFile()), u"FileStorageDownloadException"_s);
    }

    // Released while it waits for the archive or while the archive streams
    // in: no access to freed memory, the caller learns that it is gone, and
    // no temporary file stays behind. An export abandoned by its holder also
    // stops looking and has the gateway's archive removed (the looks went on
    // for 50 s, the file and the archive stayed).
    void releasedMidTransfer_data()
    {
        QTest::addColumn<bool>("holderOnly");
        QTest::newRow("the adapter") << false;
        QTest::newRow("the export's holder") << true;
    }

    void releasedMidTransfer()
    {
        QFETCH(bool, holderOnly);
        const auto release = [holderOnly](Backups &fixture) {
            if (holderOnly) {
                fixture.requesterOwner.reset();
            } else {
                fixture.adapter.reset();
            }
        };
        Backups f;
        auto creating = f.adapter->createRemoteBackup(u"b"_s, f.requester.token());
        if (holderOnly) {
            // Gone before the first look: the pauses run on, the requests
            // are answered.
            release(f);
            QCOMPARE(test::failureOfCall([&] { f.runWithPauses(std::move(creating), 5s); }),
                     u"ObjectReleasedError"_s);
        } else {
            QVERIFY(test::runUntil(
                [&] { return f.clock.hasPendingTimers() && f.requests().size() == 1; }));
            release(f);
            f.clock.advance(60s);
            QCOMPARE(test::failureOf(std::move(creating)), u"ObjectReleasedError"_s);
        }
        // No looks after the end.
        f.clock.advance(60s);
        test::flushEvents();
        QStringList requests{u"POST rest/system/backup?backupName=b"_s};
        if (holderOnly) {
            requests.append(u"DELETE rest/system/backup/archive?backupName=b.tar.gz"_s);
        }
        QCOMPARE(f.requests(), requests);

        Backups g;
        QVERIFY(g.runCreation(u"b"_s));
        auto downloading = g.adapter->downloadBackup(u"b"_s, g.requester.token());
        release(g);
        QCOMPARE(test::failureOf(std::move(downloading)), u"ObjectReleasedError"_s);
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(QDir(g.base).isEmpty());
        QCOMPARE(g.standIn->backupArchives().empty(), holderOnly);
    }
};

QTEST_GUILESS_MAIN(TstBackupAdapter)
#include "tst_backup_adapter.moc"
