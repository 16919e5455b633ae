/*
 * Runs the holders for backup export, backup import and templates against ports whose answers each
 * test sets beforehand. The holders publish their states on a stream or keep the latest one, and
 * the ports log the calls they get, so a test compares both the way through the states and what
 * was asked of the gateway. A listener has to be attached before the action starts, and events are
 * flushed before the recorded states are read. Where a holder is released in the middle of its
 * work, a completer holds the port's answer back until the holder is gone.
 */
#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "application/templates/template_cubit.h"
#include "application/utils/save_to_file.h"
#include "core/completer.h"
#include "domain/documents/backup_configuration_adapter.h"
#include "domain/documents/backup_exception.h"
#include "domain/templates/template_service.h"
#include "support/domain/scripted_backups.h"
#include "support/failure_name.h"
#include "support/platform/fake_file_picker.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::BackupError;
using domain::BackupException;
using domain::TemporaryDownloadFile;
using ExportKind = BackupExportState::Kind;
using ImportKind = BackupImportState::Kind;
using test::ScriptedBackups;

namespace {

// Answers for the gateway with what its fields say at the time of the call and logs the paths it
// is asked to import.
class ScriptedTemplates final : public domain::TemplateService
{
public:
    QCoro::Task<QString> export_() override
    {
        if (exportFails) {
            // The function is a coroutine because of the co_return below, so the exception is kept
            // in the task and comes out where the task is awaited, not at the call.
            throw std::runtime_error("the gateway did not answer");
        }
        // The umlaut is there on purpose: the saved file is read back as UTF-8 and would differ if
        // it were written in another encoding.
        co_return u"{\"metaData\":{\"version\":\"0.1.0\"},\"name\":\"Büro\"}"_s;
    }
    QCoro::Task<bool> import_(QString path) override
    {
        // Logged before the gate, so an import that is still being held back is counted too.
        imports.append(path);
        if (gate) {
            // The waiting task is a named local and so lives in the coroutine's frame until the
            // await is over. The answer is read only after that, so a test could still change it
            // while the gate is closed.
            auto waiting = gate->wait();
            co_await waiting;
        }
        co_return imported;
    }
    bool exportFails = false;
    bool imported = true;
    // Without a value the import answers at once. With one it stays suspended until the test
    // completes it.
    std::optional<core::Completer<>> gate;
    QStringList imports;
};

// Reduces each state to the bare name of its kind, so the data rows need not repeat the arguments.
QStringList kinds(const std::vector<BackupExportState> &states)
{
    QStringList names;
    for (const BackupExportState &state : states) {
        // The first section drops everything from the bracket on, the second the type name before
        // the dot: "X.downloaded(file: a)" becomes "X.downloaded" and then "downloaded".
        names.append(state.toString().section(u'(', 0, 0).section(u'.', 1));
    }
    return names;
}

} // namespace

// Lets the optional error be used as a column of the test data, where an empty value stands for a
// step that does not fail.
Q_DECLARE_METATYPE(std::optional<BackupError>)

// The backup export and import holders and the template holder over
// scripted ports: which states each outcome gives, and what is cleaned up.
class TstDocumentStateHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportEndsInItsOutcome_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<std::optional<BackupError>>("createFailure");
        QTest::addColumn<std::optional<BackupError>>("downloadFailure");
        QTest::addColumn<QStringList>("states");
        // The number of calls on the port: one when the export ends with the creation, two when it
        // went on to the download.
        QTest::addColumn<int>("calls");
        QTest::newRow("downloaded")
            << true << std::optional<BackupError>() << std::optional<BackupError>()
            << QStringList{u"creatingRemote"_s, u"downloading"_s, u"downloaded"_s} << 2;
        QTest::newRow("creation refused")
            << true << std::optional(BackupError::createBackupFailed)
            << std::optional<BackupError>() << QStringList{u"creatingRemote"_s, u"creationFailed"_s}
            << 1;
        // Here no error is set and only the answer is negative. It has to end like the refused
        // creation, without an attempt to download.
        QTest::newRow("archive never listed")
            << false << std::optional<BackupError>() << std::optional<BackupError>()
            << QStringList{u"creatingRemote"_s, u"creationFailed"_s} << 1;
        QTest::newRow("no usable file name")
            << true << std::optional<BackupError>()
            << std::optional(BackupError::downloadResponseParsingFailed)
            << QStringList{u"creatingRemote"_s, u"downloading"_s, u"downloadFailed"_s} << 2;
        // Both download errors lead to the same states, so the holder makes no difference between
        // an unusable file name and an unexpected answer.
        QTest::newRow("download answered otherwise")
            << true << std::optional<BackupError>()
            << std::optional(BackupError::downloadResponseFailed)
            << QStringList{u"creatingRemote"_s, u"downloading"_s, u"downloadFailed"_s} << 2;
    }

    void exportEndsInItsOutcome()
    {
        QFETCH(bool, created);
        QFETCH(std::optional<BackupError>, createFailure);
        QFETCH(std::optional<BackupError>, downloadFailure);
        QFETCH(QStringList, states);
        QFETCH(int, calls);
        auto backups = std::make_shared<ScriptedBackups>();
        backups->created = created;
        backups->createFailure = createFailure;
        backups->downloadFailure = downloadFailure;
        BackupExportCubit holder(backups);
        // The recorder listens before the export starts, otherwise the first state,
        // creatingRemote, could be missed.
        test::StreamRecorder<BackupExportState> seen(holder.stream());

        test::runTask(holder.createBackup());
        test::flushEvents();

        QCOMPARE(kinds(seen.values()), states);
        QCOMPARE(backups->calls.size(), qsizetype(calls));
        // The name is made of a fixed time, 5 March 2024 at 14:07:09, with the year first and each
        // part after it padded to two digits, so names sort by time.
        QCOMPARE(backups->calls.first(), u"create backup_2024_03_05_14_07_09"_s);
        // Only this outcome has a file to hand on. It must be the one the port delivered, as
        // saving works with it next.
        if (states.last() == u"downloaded") {
            QCOMPARE(holder.state().file, std::optional(backups->file));
        }
        test::runTask(holder.close());
    }

    void savingTheDownload_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<std::optional<BackupError>>("saveFailure");
        QTest::addColumn<std::optional<BackupError>>("deleteFailure");
        QTest::addColumn<QStringList>("states");
        // Tells whether the removal was asked for, not whether it worked: the second row expects
        // true although the removal fails there.
        QTest::addColumn<bool>("deleted");
        QTest::newRow("saved, then removed")
            << true << std::optional<BackupError>() << std::optional<BackupError>()
            << QStringList{u"saving"_s, u"successful"_s} << true;
        QTest::newRow("saved, the removal failing silently")
            << true << std::optional<BackupError>()
            << std::optional(BackupError::deleteBackupException)
            << QStringList{u"saving"_s, u"successful"_s} << true;
        QTest::newRow("dialog cancelled: offered again")
            << false << std::optional<BackupError>() << std::optional<BackupError>()
            << QStringList{u"saving"_s, u"downloaded"_s} << false;
        QTest::newRow("writing failed: both copies kept")
            << true << std::optional(BackupError::saveFailed) << std::optional<BackupError>()
            << QStringList{u"saving"_s, u"saveFailed"_s} << false;
    }

    void savingTheDownload()
    {
        QFETCH(bool, saved);
        QFETCH(std::optional<BackupError>, saveFailure);
        QFETCH(std::optional<BackupError>, deleteFailure);
        QFETCH(QStringList, states);
        QFETCH(bool, deleted);
        auto backups = std::make_shared<ScriptedBackups>();
        backups->savedAnswer = saved;
        backups->saveFailure = saveFailure;
        backups->deleteFailure = deleteFailure;
        BackupExportCubit holder(backups);
        test::StreamRecorder<BackupExportState> seen(holder.stream());

        // The file is passed in, so saving can be tested without an export before it, and the
        // recorded states begin with saving.
        test::runTask(holder.saveBackupFile(backups->file));
        test::flushEvents();

        QCOMPARE(kinds(seen.values()), states);
        QCOMPARE(backups->calls.contains(u"delete backup.tar.gz"_s), deleted);
        test::runTask(holder.close());
    }

    void declinedAndMigrationBackups()
    {
        auto backups = std::make_shared<ScriptedBackups>();
        backups->deleteFailure = BackupError::deleteBackupException;
        BackupExportCubit holder(backups);
        // Works without a task, so the state can be read directly after the call.
        holder.startMigrationBackup();
        QCOMPARE(holder.state().kind, ExportKind::askForMigrationBackup);
        // Declining ends in its state even when nothing could be removed.
        test::runTask(holder.saveFileCanceled(backups->file));
        QCOMPARE(holder.state().kind, ExportKind::saveFileCanceled);
        // The whole log is compared: asking for the migration backup reached the port with no
        // call, and declining tried the removal once.
        QCOMPARE(backups->calls, QStringList{u"delete backup.tar.gz"_s});
        test::runTask(holder.close());
    }

    void importRestoresTheChosenFile_data()
    {
        // The column holds what the file dialog returns. An empty list stands for a dialog that
        // was cancelled.
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<std::optional<BackupError>>("failure");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("accepted, the last of several picked")
            << QStringList{u"/a.tar.gz"_s, u"/b.tar.gz"_s} << true << std::optional<BackupError>()
            << QStringList{u"backupFileSelected(backupFile: /b.tar.gz)"_s, u"backupImporting()"_s,
                           u"backupImportSuccess()"_s}
            << QStringList{u"import /b.tar.gz"_s};
        // A negative answer and, in the next row, an error during the upload both end in
        // backupImportFailed, after the same states before it.
        QTest::newRow("answered otherwise")
            << QStringList{u"/a.tar.gz"_s} << false << std::optional<BackupError>()
            << QStringList{u"backupFileSelected(backupFile: /a.tar.gz)"_s, u"backupImporting()"_s,
                           u"backupImportFailed()"_s}
            << QStringList{u"import /a.tar.gz"_s};
        QTest::newRow("upload failed")
            << QStringList{u"/a.tar.gz"_s} << true << std::optional(BackupError::uploadFailed)
            << QStringList{u"backupFileSelected(backupFile: /a.tar.gz)"_s, u"backupImporting()"_s,
                           u"backupImportFailed()"_s}
            << QStringList{u"import /a.tar.gz"_s};
        // Both steps of the test run in this row too. Together they give a single idle state, and
        // importing without a chosen file leaves the port alone.
        QTest::newRow("picker cancelled: nothing chosen, nothing imported")
            << QStringList() << true << std::optional<BackupError>() << QStringList{u"idle()"_s}
            << QStringList();
    }

    void importRestoresTheChosenFile()
    {
        QFETCH(QStringList, picked);
        QFETCH(bool, accepted);
        QFETCH(std::optional<BackupError>, failure);
        QFETCH(QStringList, states);
        QFETCH(QStringList, calls);
        auto backups = std::make_shared<ScriptedBackups>();
        backups->imported = accepted;
        backups->importFailure = failure;
        auto picker = std::make_shared<test::FakeFilePicker>();
        picker->openResult = picked;
        BackupImportCubit holder(backups, picker);
        std::vector<BackupImportState> seen;
        auto subscription = holder.stream().listen(
            [&seen](const BackupImportState &state) { seen.push_back(state); });

        // The order matters: importBackup() takes no path and works on the file the selection has
        // put into the state.
        test::runTask(holder.selectBackupFile());
        test::runTask(holder.importBackup());
        test::flushEvents();

        QStringList names;
        for (const BackupImportState &state : seen) {
            // Unlike in kinds(), the arguments stay, because the chosen path is part of the check.
            // Everything after the first dot is kept, so the dots in "/b.tar.gz" do no harm.
            names.append(state.toString().section(u'.', 1));
        }
        QCOMPARE(names, states);
        QCOMPARE(backups->calls, calls);
        test::runTask(holder.close());
    }

    void releasedWhileTheGatewayCreates()
    {
        auto backups = std::make_shared<ScriptedBackups>();
        // Keeps the creation waiting in the port, so that the holder can be closed and destroyed
        // while its own coroutine is suspended there.
        backups->createdGate = core::Completer<>();
        auto holder = std::make_unique<BackupExportCubit>(backups);
        auto creating = holder->createBackup();
        test::runTask(holder->close());
        holder.reset();
        // Only now does the coroutine go on, with its holder already gone. It must notice that
        // before it touches a member.
        backups->createdGate->complete();
        const QString failure = test::failureOf(std::move(creating));
        // Both endings are accepted: the task may report the release or simply finish. Any other
        // error fails the test.
        QVERIFY(failure == u"ObjectReleasedError" || failure == u"none");
        // The creation is the only call, so the resumed export did not go on to the download.
        QCOMPARE(backups->calls.size(), qsizetype(1));
    }

    void templateHolderReleasedWhileApplying()
    {
        auto templates = std::make_shared<ScriptedTemplates>();
        templates->gate = core::Completer<>();
        auto picker = std::make_shared<test::FakeFilePicker>();
        test::FakeClock clock;
        auto holder = std::make_unique<TemplateCubit>(
            templates, std::make_shared<SaveToFile>(*picker), picker, clock);
        // The import is held at the gate, as in the backup test above, and the holder is released
        // before the answer arrives.
        auto loading = holder->loadTemplate(u"/a.json"_s);
        test::runTask(holder->close());
        holder.reset();
        templates->gate->complete();
        const QString failure = test::failureOf(std::move(loading));
        QVERIFY(failure == u"ObjectReleasedError" || failure == u"none");
    }

    void templateFileNameAndChoice()
    {
        QCOMPARE(TemplateCubit::proposedFileName(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9))),
                 u"template_2025_03_05_14_07_09.json"_s);
        auto templates = std::make_shared<ScriptedTemplates>();
        auto picker = std::make_shared<test::FakeFilePicker>();
        test::FakeClock clock(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
        TemplateCubit holder(templates, std::make_shared<SaveToFile>(*picker), picker, clock);

        // Of several files the template holder takes the first, while the backup import takes the
        // last. The path with backslashes shows that the name is cut out there too, whatever
        // system the test runs on.
        picker->openResult = {u"C:\\Templates\\office.json"_s, u"/other.json"_s};
        test::runTask(holder.chooseTemplate());
        QCOMPARE(holder.state(),
                 TemplateState::choice(u"C:\\Templates\\office.json"_s, u"office.json"_s));
        templates->imported = false;
        // The path is given directly and need not be the chosen one: office.json is the current
        // choice here.
        test::runTask(holder.loadTemplate(u"/broken.json"_s));
        QCOMPARE(holder.state(), TemplateState::error());
        // A cancelled dialog keeps the state; a new choice asks again.
        picker->openResult = {};
        test::runTask(holder.chooseTemplate());
        QCOMPARE(holder.state(), TemplateState::error());
        picker->openResult = {u"/broken.json"_s};
        test::runTask(holder.chooseTemplate());
        QCOMPARE(holder.state().name, u"broken.json"_s);
        templates->imported = true;
        test::runTask(holder.loadTemplate(u"/broken.json"_s));
        QCOMPARE(holder.state(), TemplateState::initial());
        // Two entries for two calls of loadTemplate(), the refused and the accepted one. Choosing
        // a file three times imported nothing.
        QCOMPARE(templates->imports, (QStringList{u"/broken.json"_s, u"/broken.json"_s}));
        test::runTask(holder.close());
    }

    void savingATemplate()
    {
        auto templates = std::make_shared<ScriptedTemplates>();
        auto picker = std::make_shared<test::FakeFilePicker>();
        test::FakeClock clock(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)));
        TemplateCubit holder(templates, std::make_shared<SaveToFile>(*picker), picker, clock);
        QTemporaryDir dir;
        // The answer of the save dialog. It points into the temporary directory, which is deleted
        // with everything in it when the test ends.
        picker->saveResult = dir.filePath(u"mine.json"_s);

        test::runTask(holder.saveTemplate(u"Save template"_s));

        QCOMPARE(picker->lastDialogTitle, u"Save template"_s);
        QCOMPARE(picker->lastFileName, u"template_2025_03_05_14_07_09.json"_s);
        QFile file(*picker->saveResult);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 u"{\"metaData\":{\"version\":\"0.1.0\"},\"name\":\"Büro\"}"_s);
        QCOMPARE(holder.state(), TemplateState::initial());

        // A failed export opens no dialog.
        templates->exportFails = true;
        // The first save has left its file name here. Without clearing it the check below could
        // not tell whether a dialog was opened again.
        picker->lastFileName.clear();
        // The error of the export is passed on to the caller. The export therefore has to come
        // before the dialog, so that nobody picks a place for a file that cannot be written.
        QCOMPARE(test::failureOf(holder.saveTemplate(u"Save template"_s)), u"runtime_error"_s);
        QVERIFY(picker->lastFileName.isEmpty());
        test::runTask(holder.close());
    }
};

// Starts a QCoreApplication only, as no widget is used here, so the tests run without a display.
QTEST_GUILESS_MAIN(TstDocumentStateHolders)
#include "tst_document_state_holders.moc"
