/*
 * Runs the desktop platform services through their public calls: stored preferences, sharing and
 * picking files, permissions, and program and time zone information. The outside world is replaced
 * where a test must steer it, by fakes, by callbacks or by pickers that override
 * platformPickFiles(), while the settings file and one open dialog are real. Most calls return
 * tasks, which runTask() drives to their result or exception. Adapters, platforms and invokers
 * refer to each other, so a test creates the object referred to first and lets it live longest.
 */
#include "application/platform_interfaces/preference_keys.h"
#include "core/lifetime.h"
#include "infrastructure/platform/file_share.h"
#include "infrastructure/platform/native_file_picker.h"
#include "infrastructure/platform/native_permission_adapter.h"
#include "infrastructure/platform/native_platform_info.h"
#include "infrastructure/platform/permission_invoker.h"
#include "infrastructure/platform/permission_platform.h"
#include "infrastructure/platform/settings_shared_preferences.h"
#include "infrastructure/platform/shared_prefs.h"
#include "support/fake_clock.h"
#include "support/platform/fake_permission_platform.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace orbilume::infrastructure;
using application::Permission;
using application::PermissionRationale;
using application::PermissionStatus;
using application::Rationales;
namespace Keys = application::PreferenceKeys;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PermissionStatus)

namespace {

/// A file picker whose dialog fails with a platform error; while `answer`
/// is set, only once the test completes it.
class FailingFilePicker final : public NativeFilePicker
{
public:
    using NativeFilePicker::NativeFilePicker;
    // The code of the exception thrown. openFiles() decides by it whether storage was refused or
    // the error goes on to the caller.
    QString code;
    // A copy of a Completer shares its state with the original, so the test completes its own copy
    // and wakes the dialog here.
    std::optional<core::Completer<>> answer;

protected:
    QCoro::Task<QStringList> platformPickFiles() override
    {
        // Code and gate are copied into the coroutine before it waits. The picker may be released
        // in the meantime, and after the wait no member may be read.
        const QString failure = code;
        if (auto gate = answer) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        throw PlatformException(failure, QStringLiteral("refused"));
    }
};

/// A call whose platform answer waits for the test, with the object that
/// made it and what that object needs.
struct PendingCall
{
    // Members are destroyed in reverse order: the call first, then the object, and last what the
    // object refers to. A shared_ptr<void> still runs the destructor of the real type, so one
    // struct fits every kind of object.
    std::shared_ptr<void> collaborators;
    std::shared_ptr<void> object;
    QCoro::Task<> call;
};
using StartCall = std::function<PendingCall(core::Completer<> answer)>;

// Brings calls with different results to one type, so that they fit into PendingCall. The task is
// taken by value and lives in this coroutine; an exception from it passes through co_await to
// whoever waits.
template<typename T>
QCoro::Task<> ignoreResult(QCoro::Task<T> task)
{
    co_await task;
}

/// A file picker whose dialog answers scripted paths.
class ScriptedFilePicker final : public NativeFilePicker
{
public:
    using NativeFilePicker::NativeFilePicker;
    QStringList answer;

protected:
    // Answers with a copy, so one picker can be asked several times with `answer` changed in
    // between.
    QCoro::Task<QStringList> platformPickFiles() override { co_return QStringList(answer); }
};

} // namespace

Q_DECLARE_METATYPE(StartCall)

class TestPlatformServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preferencesRoundTripThroughSettingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.ini"));
        {
            // The block ends this object before the file is opened again, so the values below come
            // from the file and not from memory.
            SharedPrefs prefs(std::make_shared<SettingsSharedPreferences>(path));
            QVERIFY(test::runTask(prefs.set<QString>(Keys::lastManualConnectedAddress,
                                                     QStringLiteral("192.168.1.9"))));
            QVERIFY(test::runTask(
                prefs.set(Keys::shouldShowBrightnessMissingDimmableLightsHint, false)));
            // The text holds quotes and a comma and must come back letter for letter, not split
            // into a list.
            QVERIFY(test::runTask(
                prefs.set<QString>(Keys::autoCompleteOptions, QStringLiteral("[\"a\",\"b\"]"))));
        }
        SharedPrefs reopened(std::make_shared<SettingsSharedPreferences>(path));
        QCOMPARE(reopened.get<QString>(Keys::lastManualConnectedAddress),
                 QStringLiteral("192.168.1.9"));
        QCOMPARE(reopened.get<bool>(Keys::shouldShowBrightnessMissingDimmableLightsHint), false);
        QCOMPARE(reopened.get<QString>(Keys::autoCompleteOptions), QStringLiteral("[\"a\",\"b\"]"));
        // A key that was never stored gives an empty optional, so the caller can tell "not set"
        // from a stored false.
        QCOMPARE(reopened.get<bool>(Keys::shouldShowPresenceDetectionMissingInputHint),
                 std::optional<bool>());
    }

    void preferenceReadAsAnotherTypeFails_data()
    {
        QTest::addColumn<bool>("storeFlag");
        QTest::addColumn<QString>("text");
        QTest::newRow("text read as a flag") << false << QStringLiteral("192.168.1.9");
        // The value looks like a stored flag, yet it was written as text. Reading it as a flag
        // must still fail, so how a value looks must not decide its type.
        QTest::newRow("text that looks like a flag read as a flag")
            << false << QStringLiteral("true");
        QTest::newRow("flag read as text") << true << QString();
    }

    void preferenceReadAsAnotherTypeFails()
    {
        QFETCH(bool, storeFlag);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.ini"));
        const QString key = QStringLiteral("SomeKey");
        {
            SharedPrefs prefs(std::make_shared<SettingsSharedPreferences>(path));
            const bool stored = storeFlag ? test::runTask(prefs.set(key, true))
                                          : test::runTask(prefs.set<QString>(key, text));
            QVERIFY(stored);
        }
        // Read back from the file, where every value is text.
        SharedPrefs reopened(std::make_shared<SettingsSharedPreferences>(path));
        if (storeFlag) {
            // The right type is read first: the value did arrive, and the error that follows comes
            // from the type alone. A wrong type throws instead of converting or giving an empty
            // optional.
            QCOMPARE(reopened.get<bool>(key), std::optional<bool>(true));
            QVERIFY_THROWS_EXCEPTION(application::PreferenceTypeError, reopened.get<QString>(key));
        } else {
            QCOMPARE(reopened.get<QString>(key), std::optional<QString>(text));
            QVERIFY_THROWS_EXCEPTION(application::PreferenceTypeError, reopened.get<bool>(key));
        }
    }

    void mimeTypeOfFilePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QString>>("mimeType");
        QTest::newRow("zip") << QStringLiteral("/tmp/backup_2026.zip")
                             << std::optional<QString>(QStringLiteral("application/zip"));
        QTest::newRow("pdf") << QStringLiteral("report.pdf")
                             << std::optional<QString>(QStringLiteral("application/pdf"));
        // The ending is compared with its letter case: "PDF" is not recognised, and the result is
        // empty as for an unknown type.
        QTest::newRow("pdf in capitals")
            << QStringLiteral("report.PDF") << std::optional<QString>();
        QTest::newRow("json") << QStringLiteral("template_x.json") << std::optional<QString>();
    }

    void mimeTypeOfFilePath()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<QString>, mimeType);
        QCOMPARE(FileShare::mimeTypeOfFilePath(path), mimeType);
    }

    void shareOpensEachFolderOnce()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.pdf"));
        const QString b = dir.filePath(QStringLiteral("b.zip"));
        // Sharing checks that the files exist, so they are created; empty ones are enough.
        for (const QString &path : {a, b}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QList<QUrl> opened;
        // Takes the place of opening a URL on the desktop, so that no file manager appears and the
        // test sees what would be opened.
        FileShare share([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QVERIFY(test::runTask(share.shareFiles({a, b})));
        // Sharing opens the folder that holds the files, not the files. Both lie in the same one,
        // so a single URL is expected.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
        QVERIFY(!test::runTask(share.shareFiles({dir.filePath(QStringLiteral("missing.pdf"))})));
    }

    void requestByStatus_data()
    {
        QTest::addColumn<PermissionStatus>("status");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("callback");
        QTest::newRow("granted") << PermissionStatus::granted << true << QStringLiteral("granted");
        QTest::newRow("limited counts as granted")
            << PermissionStatus::limited << true << QStringLiteral("granted");
        QTest::newRow("denied") << PermissionStatus::denied << false << QStringLiteral("denied");
        QTest::newRow("permanently denied")
            << PermissionStatus::permanentlyDenied << false << QStringLiteral("permanentlyDenied");
        // Neither granted nor a denial that a callback reports: the request gives false, and the
        // empty name here stands for "no callback called".
        QTest::newRow("restricted") << PermissionStatus::restricted << false << QString();
        QTest::newRow("provisional") << PermissionStatus::provisional << false << QString();
    }

    void requestByStatus()
    {
        QFETCH(PermissionStatus, status);
        QFETCH(bool, result);
        QFETCH(QString, callback);
        test::FakePermissionPlatform platform;
        platform.statusResult = status;
        // False, so that the granted rows prove the flag comes from the platform. With true, a
        // fixed value in the invoker would pass unnoticed.
        platform.serviceEnabledResult = false;
        NativePermissionAdapter adapter;
        LocationPermissionInvoker invoker(adapter, platform);

        QString called;
        std::optional<bool> serviceEnabled;
        PermissionInvoker::Callbacks callbacks;
        callbacks.onGranted = [&](bool enabled) {
            called = QStringLiteral("granted");
            serviceEnabled = enabled;
        };
        callbacks.onDenied = [&] { called = QStringLiteral("denied"); };
        callbacks.onPermanentlyDenied = [&] { called = QStringLiteral("permanentlyDenied"); };

        QCOMPARE(test::runTask(invoker.request(callbacks)), result);
        QCOMPARE(called, callback);
        if (callback == QStringLiteral("granted")) {
            QCOMPARE(serviceEnabled, std::optional<bool>(false));
        }
    }

    void rationaleIsShownOncePerInvoker()
    {
        test::FakePermissionPlatform platform;
        platform.statusResult = PermissionStatus::denied;
        // The platform advises an explanation. Together with the denied status this makes the
        // first request show the rationale instead of calling onDenied.
        platform.rationaleAdvice = true;
        NativePermissionAdapter adapter;
        test::StreamRecorder<PermissionRationale> rationales(adapter.rationaleStream());
        bool denied = false;

        LocationPermissionInvoker invoker(adapter, platform);
        // Callbacks that are not named stay empty; a request has to work without them, and at the
        // end of this test without any.
        QVERIFY(!test::runTask(invoker.request({.onDenied = [&] { denied = true; }})));
        QVERIFY(!denied); // the rationale replaces the denial this time
        QVERIFY(!test::runTask(invoker.request({.onDenied = [&] { denied = true; }})));
        QVERIFY(denied);
        test::flushEvents();
        QCOMPARE(rationales.values(), std::vector<PermissionRationale>{{Rationales::wifiName}});

        // What was already shown is remembered by the invoker, not by the adapter: a new invoker
        // on the same adapter shows the rationale again, which makes two.
        LocationPermissionInvoker another(adapter, platform);
        QVERIFY(!test::runTask(another.request()));
        test::flushEvents();
        QCOMPARE(rationales.values().size(), size_t(2));
    }

    void failingStatusCountsAsDenied()
    {
        test::FakePermissionPlatform platform;
        platform.statusFails = true;
        NativePermissionAdapter adapter;
        LocationPermissionInvoker invoker(adapter, platform);
        bool denied = false;
        // The platform's exception does not reach the caller. It ends as an ordinary denial, with
        // false and the onDenied callback.
        QVERIFY(!test::runTask(invoker.request({.onDenied = [&] { denied = true; }})));
        QVERIFY(denied);
    }

    void desktopPlatformNeverRefuses()
    {
        DesktopPermissionPlatform platform;
        NativePermissionAdapter adapter;
        LocationPermissionInvoker invoker(adapter, platform);
        bool serviceEnabled = false;
        QVERIFY(test::runTask(
            invoker.request({.onGranted = [&](bool enabled) { serviceEnabled = enabled; }})));
        // The callback has run, since the flag started as false, and it reports the location
        // service as switched on.
        QVERIFY(serviceEnabled);
    }

    void openFilesSkipsEmptyPathsAndCancelGivesEmptyList()
    {
        NativePermissionAdapter adapter;
        ScriptedFilePicker picker(std::make_shared<DummyStoragePermissionInvoker>(adapter));
        // The empty path is dropped and the other one kept. An empty answer is what a cancelled
        // dialog gives; it leads to an empty list, not to an error.
        picker.answer = {QString(), QStringLiteral("/tmp/plan.dxf")};
        QCOMPARE(test::runTask(picker.openFiles()), QStringList{QStringLiteral("/tmp/plan.dxf")});
        picker.answer = {};
        QCOMPARE(test::runTask(picker.openFiles()), QStringList());
    }

    void theOpenDialogTakesFilesOrOneFolder_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("two files") << QStringList{u"a.dxf"_s, u"b.zip"_s};
        QTest::newRow("a folder") << QStringList{u"plans"_s};
    }

    void theOpenDialogTakesFilesOrOneFolder()
    {
        QFETCH(QStringList, selected);
        QTemporaryDir dir;
        // Folder and files are really created, because the dialog under test is a real one and
        // works on what it finds on the disk.
        QVERIFY(QDir(dir.path()).mkdir(u"plans"_s));
        for (const QString &name : {u"a.dxf"_s, u"b.zip"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        NativePermissionAdapter adapter;
        NativeFilePicker picker(std::make_shared<DummyStoragePermissionInvoker>(adapter));
        QStringList chosen;
        bool done = false;
        // The coroutine gets its objects as parameters and captures nothing. The lambda is a
        // temporary that is gone after this statement, while the coroutine goes on waiting for the
        // dialog, so captures would dangle.
        auto picking = [](NativeFilePicker &picker, QStringList &chosen,
                          bool &done) -> QCoro::Task<> {
            auto opening = picker.openFiles();
            chosen = co_await opening;
            done = true;
        }(picker, chosen, done);
        QFileDialog *dialog = nullptr;
        // The dialog appears only while the event loop runs, so it is looked for again and again.
        // The active modal widget is tried first, then the top-level widgets by object name.
        QVERIFY(test::runUntil([&] {
            dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (!dialog && top->objectName() == u"OpenFilesDialog"_s) {
                    dialog = qobject_cast<QFileDialog *>(top);
                }
            }
            return dialog != nullptr;
        }));
        // The bare names selected below are looked up in this folder.
        dialog->setDirectory(dir.path());
        QStringList expected;
        QStringList quoted;
        for (const QString &name : selected) {
            expected.append(QFileInfo(dir.filePath(name)).absoluteFilePath());
            quoted.append(u'"' + name + u'"');
        }
        // Several names go into the file name field as one quoted list, here "a.dxf" "b.zip" with
        // a space between. A single name, such as the folder, is passed as it is.
        dialog->selectFile(selected.size() == 1 ? selected.front() : quoted.join(u' '));
        // The dialog's "Open" (accept() is protected in QFileDialog).
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        // openFiles() continues only after the dialog has ended, so `chosen` is compared once the
        // coroutine says that it is done.
        QVERIFY(test::runUntil([&] { return done; }));
        QCOMPARE(chosen, expected);
    }

    void refusedStorageShowsRationaleOncePerInvoker()
    {
        NativePermissionAdapter adapter;
        test::StreamRecorder<PermissionRationale> rationales(adapter.rationaleStream());
        FailingFilePicker picker(std::make_shared<DummyStoragePermissionInvoker>(adapter));
        picker.code = QStringLiteral("read_external_storage_denied");

        // A refusal looks like a cancelled dialog to the caller: an empty list, both times. Only
        // the first one also shows the storage rationale, as the single recorded entry proves.
        QCOMPARE(test::runTask(picker.openFiles()), QStringList());
        QCOMPARE(test::runTask(picker.openFiles()), QStringList());
        test::flushEvents();
        QCOMPARE(rationales.values(), std::vector<PermissionRationale>{{Rationales::storage}});

        // Only the code for refused storage is swallowed. An error with another code is passed on
        // to the caller, even after earlier refusals.
        picker.code = QStringLiteral("something_else");
        QVERIFY_THROWS_EXCEPTION(PlatformException, test::runTask(picker.openFiles()));
    }

    // The object released while the platform answers, then the platform
    // answers: no access to freed memory, the caller gets ObjectReleasedError.
    void releasedWhileThePlatformAnswers_data()
    {
        // The column holds functions, not objects, so each row builds its own objects when it runs
        // and not when the table is filled.
        QTest::addColumn<StartCall>("start");
        QTest::newRow("permission invoker") << StartCall([](core::Completer<> answer) {
            // Keeps both objects that the invoker refers to in one block, so that a single pointer
            // in PendingCall keeps them alive.
            struct Platform
            {
                test::FakePermissionPlatform platform;
                NativePermissionAdapter adapter;
            };
            auto platform = std::make_shared<Platform>();
            platform->platform.statusResult = PermissionStatus::denied;
            // The status query waits on the test's completer, which holds the request open in the
            // middle of its work.
            platform->platform.statusGate = answer;
            auto invoker =
                std::make_shared<LocationPermissionInvoker>(platform->adapter, platform->platform);
            // The local pointers end with this function, so PendingCall is then the sole owner of
            // the invoker, and resetting `object` really destroys it.
            return PendingCall{platform, invoker, ignoreResult(invoker->request())};
        });
        QTest::newRow("file picker") << StartCall([](core::Completer<> answer) {
            auto adapter = std::make_shared<NativePermissionAdapter>();
            auto picker = std::make_shared<FailingFilePicker>(
                std::make_shared<DummyStoragePermissionInvoker>(*adapter));
            // With this code openFiles() would normally go on to the rationale, so there is work
            // left for the object once the platform has answered.
            picker->code = QStringLiteral("read_external_storage_denied");
            picker->answer = answer;
            return PendingCall{adapter, picker, ignoreResult(picker->openFiles())};
        });
    }
    void releasedWhileThePlatformAnswers()
    {
        QFETCH(StartCall, start);
        core::Completer<> answer;
        PendingCall pending = start(answer);
        // Lets the call reach the point where it waits for the platform. Only then is the object
        // released, and only then does the answer come; in another order the test would not cover
        // the wait.
        test::flushEvents();
        pending.object.reset();
        answer.complete();
        // The caller learns of the release through this error instead of waiting forever or
        // getting an ordinary result.
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(pending.call)));
    }

    void platformInfoReadsPackageOnceAndSurvivesFailure()
    {
        int reads = 0;
        NativePlatformInfo info([&reads] {
            ++reads;
            return PackageInfo{QStringLiteral("2.0.1"), QStringLiteral("77")};
        });
        QCOMPARE(test::runTask(info.appVersion()), QStringLiteral("2.0.1"));
        QCOMPARE(test::runTask(info.appVersion()), QStringLiteral("2.0.1"));
        QCOMPARE(test::runTask(info.appBuildnumber()), QStringLiteral("77"));
        // Three questions, two for the version and one for the build number, share one reading of
        // the package.
        QCOMPARE(reads, 1);

        // The return type is written out because the body only throws; it would otherwise be
        // deduced as void and not fit the expected function.
        NativePlatformInfo broken([]() -> PackageInfo { throw std::runtime_error("no package"); });
        // A failing read gives an empty text and no exception.
        QCOMPARE(test::runTask(broken.appVersion()), QString());

        // Tied to the version the program is built with: whoever raises that version has to change
        // it here too. The build number varies, so it just must not be empty.
        QCOMPARE(NativePlatformInfo::builtPackageInfo().version, QStringLiteral("0.1.0"));
        QVERIFY(!NativePlatformInfo::builtPackageInfo().buildNumber.isEmpty());
    }

    void localTimezoneIsTheNameOfTheCurrentZone_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("name");
        // Zones without summer time, so the name does not depend on the date.
        QTest::newRow("utc") << QByteArray("UTC0") << QStringLiteral("UTC");
        // POSIX counts the offset from local time to UTC, so the sign is the reverse of the usual
        // one: ORB-3 is three hours ahead of UTC and QVW5 five hours behind.
        QTest::newRow("posix zone east of utc") << QByteArray("ORB-3") << QStringLiteral("ORB");
        QTest::newRow("posix zone west of utc") << QByteArray("QVW5") << QStringLiteral("QVW");
    }

    void localTimezoneIsTheNameOfTheCurrentZone()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QString, name);
        const QByteArray previous = qgetenv("TZ");
        // qgetenv() gives an empty value both for an unset and for an empty variable. This flag
        // keeps the two apart, so that the old state is restored exactly.
        const bool hadPrevious = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", tz);
        NativePlatformInfo info;
        const QString zone = test::runTask(info.getLocalTimezone());
        // Restored before the comparison: QCOMPARE leaves the function when it fails, and the
        // changed zone would then stay in force for the rest of the process.
        if (hadPrevious) {
            qputenv("TZ", previous);
        } else {
            qunsetenv("TZ");
        }
        QCOMPARE(zone, name);
    }
};

// The open dialog is a widget and needs a QApplication, which this macro creates; a main without a
// GUI would not do.
QTEST_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
