// The backups and templates pages on their real widgets over their real
// state holders and scripted ports: which dialogs a backup, a restore and a
// template bring, one progress dialog at a time, and the ways out.
#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "application/templates/template_cubit.h"
#include "application/utils/save_to_file.h"
#include "domain/templates/template_service.h"
#include "l10n/app_localizations.h"
#include "presentation/backups/backups_page.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/fake_page_container_sources.h"
#include "presentation/support/overlay_test_window.h"
#include "presentation/templates/template_page.h"
#include "support/domain/scripted_backups.h"
#include "support/fake_clock.h"
#include "support/platform/fake_file_picker.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using presentation::test::OverlayTestWindow;

namespace {

// A template port that answers at once. An import fails by its path, so a test picks the outcome
// through the name of the file it lets the picker return, and the recorded paths show what was
// really imported.
class ScriptedTemplates final : public domain::TemplateService
{
public:
    QCoro::Task<QString> export_() override { co_return u"{}"_s; }
    QCoro::Task<bool> import_(QString path) override
    {
        imports.append(path);
        co_return !path.contains(u"broken"_s);
    }
    QStringList imports;
};

// Holds the window, the ports, the state holders and the router that a page needs. The route
// builders capture this object and pointers to its members, so it has to stay in place while the
// router lives.
struct Pages
{
    explicit Pages(const QString &route)
    {
        auto builders = std::make_shared<RouteBuilders>();
        // An empty page beneath the tested one, so that there is something to go back to when that
        // page is popped.
        builders->add(u"BaseRoute"_s, [](const PageRouteInfo &) { return new QWidget; });
        const AdminPageFrame frame{
            .sources = sources, .errorDialogs = &dialogs, .texts = texts.get()};
        // The page gets holders that this object keeps as well, so they survive the page and the
        // tests can still read them. The frame is copied into the builder, but the error dialogs
        // and texts it points to remain members here.
        builders->add(u"BackupsRoute"_s, [this, frame](const PageRouteInfo &) {
            return new BackupsPage(frame, exporting, importing, [this] { ++disconnects; });
        });
        builders->add(u"TemplateRoute"_s, [this, frame](const PageRouteInfo &) {
            return new TemplatePage(frame, templateHolder);
        });
        router = new StackRouter(u"DashboardTabRouter"_s, builders, ui.page);
        router->resize(ui.window->size());
        router->show();
        // The base page goes first and the wanted route on top. A test that asks for the base
        // route itself gets two empty pages and no holder in use by a page.
        router->push(PageRouteInfo(u"BaseRoute"_s));
        router->push(PageRouteInfo(route));
        settle();
    }
    // One pass may queue work for the next, such as a dialog that opens after another has closed,
    // so several passes are made.
    void settle() const
    {
        for (int i = 0; i < 3; ++i) {
            OverlayTestWindow::settle();
        }
    }
    // Settles after the click, so the caller can check the resulting dialog right away.
    void press(const QString &key) const
    {
        QTest::mouseClick(ui.find<QWidget>(key), Qt::LeftButton);
        settle();
    }
    /// The key of the topmost dialog, or empty.
    QString dialog() const
    {
        QWidget *panel = ui.topPanel();
        return panel ? panel->objectName() : QString();
    }
    // The labels are joined into one text, so a check can look for a part of it. With no dialog
    // open the result is empty.
    QString dialogTexts() const
    {
        QStringList shown;
        if (QWidget *panel = ui.topPanel()) {
            for (const QvLabel *label : panel->findChildren<QvLabel *>()) {
                shown.append(label->text());
            }
        }
        return shown.join(u'\n');
    }

    OverlayTestWindow ui;
    orbilume::test::FakeClock clock;
    std::shared_ptr<presentation::test::FakePageContainerSources> sources =
        std::make_shared<presentation::test::FakePageContainerSources>();
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    QvConnectionErrorDialogs dialogs;
    std::shared_ptr<orbilume::test::ScriptedBackups> backups =
        std::make_shared<orbilume::test::ScriptedBackups>();
    // The same picker serves the restore, the template choice and the saving of files. It is
    // declared before them because their initializers use it.
    std::shared_ptr<orbilume::test::FakeFilePicker> picker =
        std::make_shared<orbilume::test::FakeFilePicker>();
    std::shared_ptr<application::BackupExportCubit> exporting =
        std::make_shared<application::BackupExportCubit>(backups);
    std::shared_ptr<application::BackupImportCubit> importing =
        std::make_shared<application::BackupImportCubit>(backups, picker);
    std::shared_ptr<ScriptedTemplates> templates = std::make_shared<ScriptedTemplates>();
    std::shared_ptr<application::TemplateCubit> templateHolder =
        std::make_shared<application::TemplateCubit>(
            templates, std::make_shared<application::SaveToFile>(*picker), picker, clock);
    StackRouter *router = nullptr;
    // Counts the calls of the backups page's disconnect callback; no session is ended here.
    int disconnects = 0;
};

} // namespace

class TestDocumentPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The button is only a way to find the tile, since the tile itself is reached from a widget
    // inside it.
    void thePagesKeepToThePageFrame_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("button");
        QTest::newRow("backups") << u"BackupsRoute"_s << u"CreateBackupButton"_s;
        QTest::newRow("templates") << u"TemplateRoute"_s << u"TemplateKeys.save"_s;
    }

    // Their tiles span the page between the page padding, starting under
    // the back arrow, as on every page.
    void thePagesKeepToThePageFrame()
    {
        QFETCH(QString, route);
        QFETCH(QString, button);
        Pages pages(route);
        QWidget *window = pages.ui.window.get();
        // Climbs from the widget to the nearest enclosing tile. Without one it runs past the top
        // and returns null, which the check below catches.
        const auto tileOf = [](QWidget *inside) {
            while (inside && !qobject_cast<QvInfoTile *>(inside)) {
                inside = inside->parentWidget();
            }
            return inside;
        };
        QWidget *tile = tileOf(pages.ui.find<QWidget>(button));
        QVERIFY(tile != nullptr);
        const QRect placed(tile->mapTo(window, QPoint()), tile->size());
        // The padding depends on the size of the window, so it is asked for and not written down
        // as a number.
        const QMargins padding = QvResponsive::pageContainerPadding(window->size());
        QCOMPARE(placed.left(),
                 pages.ui.find<QWidget>(u"AppBarBackButton"_s)->mapTo(window, QPoint()).x());
        QCOMPARE(placed.left(), padding.left());
        // QRect::right() is the last pixel inside, hence the 1. In a window 1000 wide with a right
        // padding of 20 the tile would end at 979.
        QCOMPARE(placed.right(), window->width() - padding.right() - 1);
    }

    // The pages close their holders on the event loop.
    void cleanup() { OverlayTestWindow::settle(); }

    // The page closed its holders without keeping them alive, so a holder it
    // alone held was freed while its close still ran.
    void aPageClosesTheHoldersItAloneHolds()
    {
        // Opened on the base route, so that no backups page from the builders is involved, only
        // the one made below.
        Pages f(u"BaseRoute"_s);
        const AdminPageFrame frame{
            .sources = f.sources, .errorDialogs = &f.dialogs, .texts = f.texts.get()};
        auto exporting = std::make_shared<application::BackupExportCubit>(f.backups);
        auto importing = std::make_shared<application::BackupImportCubit>(f.backups, f.picker);
        // Weak pointers watch the holders without keeping them alive. A shared copy left in the
        // test would hide the moment they are freed.
        const std::weak_ptr<application::BackupExportCubit> exportLeft = exporting;
        const std::weak_ptr<application::BackupImportCubit> importLeft = importing;
        // Both holders are moved in, which leaves the page's side as their sole owner.
        auto *page = new BackupsPage(frame, std::move(exporting), std::move(importing), [] {});
        page->setParent(f.ui.page);
        f.settle();
        delete page;
        // Right after the deletion the holder still has to exist, because its closing runs on the
        // event loop and needs it. It may go only once the loop has run.
        QVERIFY(!exportLeft.expired());
        f.settle();
        QVERIFY(exportLeft.expired());
        QVERIFY(importLeft.expired());
    }

    void backupShowsOneProgressDialogAtATime_data()
    {
        QTest::addColumn<bool>("savedInTheSecondDialog");
        QTest::newRow("saved after a cancelled file dialog") << true;
        QTest::newRow("discarded") << false;
    }

    void backupShowsOneProgressDialogAtATime()
    {
        QFETCH(bool, savedInTheSecondDialog);
        Pages f(u"BackupsRoute"_s);
        // The gate keeps the creation waiting, so the progress dialog stays open for as long as
        // the test needs it.
        f.backups->createdGate = core::Completer<>();
        f.press(u"CreateBackupButton"_s);
        QCOMPARE(f.dialog(), u"BackupProgressDialog"_s);
        QVERIFY(f.dialogTexts().contains(f.texts->backups_create_progress()));
        // Neither Esc nor a press beside it closes the progress dialog.
        QTest::keyClick(f.ui.host, Qt::Key_Escape);
        f.ui.pressBarrier();
        f.settle();
        QCOMPARE(f.ui.host->depth(), 1);
        f.backups->createdGate->complete();
        f.settle();
        // Still one dialog and not two: the success dialog takes the place of the progress dialog.
        QCOMPARE(f.ui.host->depth(), 1);
        QCOMPARE(f.dialog(), u"BackupDownloadSuccessDialog"_s);
        QVERIFY(f.dialogTexts().contains(u"backup.tar.gz"_s));

        // A cancelled file dialog offers the file again.
        f.backups->savedAnswer = false;
        f.press(u"QvDialogConfirm"_s);
        QCOMPARE(f.dialog(), u"BackupDownloadSuccessDialog"_s);
        QCOMPARE(f.ui.host->depth(), 1);
        f.backups->savedAnswer = true;
        // The second round ends either by saving or by the cancel button, and both have to close
        // the last dialog.
        f.press(savedInTheSecondDialog ? u"QvDialogConfirm"_s : u"QvDialogCancel"_s);
        QCOMPARE(f.ui.host->depth(), 0);
        // The archive is deleted in both rows, after a successful save as well as after
        // discarding.
        QVERIFY(f.backups->calls.contains(u"delete backup.tar.gz"_s));
        // The cancelled file dialog already counts as one save call. Confirming again makes it
        // two, discarding leaves it at one.
        QCOMPARE(f.backups->calls.count(u"save backup.tar.gz"_s), savedInTheSecondDialog ? 2 : 1);
    }

    // The session ended while "Backup successful" was open: the page went
    // first, then every dialog was popped. The backup is discarded as on a
    // cancel (the file and the gateway's archive stayed).
    void successDialogEndingWithoutAChoiceDiscards()
    {
        Pages f(u"BackupsRoute"_s);
        f.press(u"CreateBackupButton"_s);
        QCOMPARE(f.dialog(), u"BackupDownloadSuccessDialog"_s);
        // The order matters: the page leaves while its dialog is still open, and only then are the
        // dialogs popped. The discard thus has to work without the page.
        QVERIFY(f.router->pop());
        f.settle();
        f.ui.host->popUntilFirst();
        f.settle();
        QVERIFY(f.backups->calls.contains(u"delete backup.tar.gz"_s));
        // A dialog that ends without an answer must not be taken for a confirmation.
        QVERIFY(!f.backups->calls.contains(u"save backup.tar.gz"_s));
    }

    void failedBackupsSayWhatFailed_data()
    {
        QTest::addColumn<bool>("downloadFails");
        QTest::addColumn<QString>("key");
        QTest::newRow("download failed") << true << u"BackupCreationErrorDialog"_s;
        QTest::newRow("saving failed") << false << u"BackupSaveErrorDialog"_s;
    }

    void failedBackupsSayWhatFailed()
    {
        QFETCH(bool, downloadFails);
        QFETCH(QString, key);
        Pages f(u"BackupsRoute"_s);
        // A failing download ends the run before a file can be offered, so its error follows the
        // first press. A failing save comes up only after the success dialog is confirmed, which
        // is why that row needs one more press below.
        if (downloadFails) {
            f.backups->downloadFailure = domain::BackupError::downloadFailed;
        } else {
            f.backups->saveFailure = domain::BackupError::saveFailed;
        }
        f.press(u"CreateBackupButton"_s);
        if (!downloadFails) {
            f.press(u"QvDialogConfirm"_s);
        }
        QCOMPARE(f.dialog(), key);
        // The error has to stand alone, with no progress or success dialog left under it.
        QCOMPARE(f.ui.host->depth(), 1);
        f.press(u"QvDialogConfirm"_s);
        QCOMPARE(f.ui.host->depth(), 0);
        // After a failure the button has to work again, or the user could not make another
        // attempt.
        QVERIFY(f.ui.find<QWidget>(u"CreateBackupButton"_s)->isEnabled());
    }

    void restore_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted: the session ends") << true;
        QTest::newRow("refused: back on the page") << false;
    }

    void restore()
    {
        QFETCH(bool, accepted);
        Pages f(u"BackupsRoute"_s);
        // Scripts the answer to the import that is started further down.
        f.backups->imported = accepted;
        // A cancelled file dialog shows nothing.
        f.press(u"RestoreBackupButton"_s);
        QCOMPARE(f.ui.host->depth(), 0);
        // From here on the picker returns this file. Before that it had no result, which acts as a
        // cancelled file dialog.
        f.picker->openResult = {u"/home/u/backup_1.tar.gz"_s};
        f.press(u"RestoreBackupButton"_s);
        QCOMPARE(f.dialog(), u"BackupImportQuestionDialog"_s);
        QVERIFY(f.dialogTexts().contains(u"backup_1.tar.gz"_s));
        // Cancel keeps the choice; asking again shows the question again.
        f.press(u"QvDialogCancel"_s);
        QCOMPARE(f.ui.host->depth(), 0);
        f.press(u"RestoreBackupButton"_s);
        f.press(u"QvDialogConfirm"_s);
        // The result opens over the progress dialog.
        QCOMPARE(f.ui.host->depth(), 2);
        QCOMPARE(f.dialog(),
                 accepted ? u"BackupImportSuccessDialog"_s : u"BackupImportFailureDialog"_s);
        f.press(u"QvDialogConfirm"_s);
        // Only an accepted restore ends the session, and only after its result was confirmed.
        QCOMPARE(f.disconnects, accepted ? 1 : 0);
        // After a refusal both the result and the progress dialog beneath it have to be gone, so
        // that the page can be used again.
        if (!accepted) {
            QCOMPARE(f.ui.host->depth(), 0);
        }
        // The restore button was pressed three times: with no file, with a cancelled question and
        // with a confirmed one. Only the last may reach the import.
        QCOMPARE(f.backups->calls, QStringList{u"import /home/u/backup_1.tar.gz"_s});
    }

    void templateChoiceIsConfirmedAndABrokenFileReported()
    {
        Pages f(u"TemplateRoute"_s);
        // The picker has no result yet, so no question may follow.
        f.press(u"TemplateKeys.load"_s);
        QCOMPARE(f.ui.host->depth(), 0);
        f.picker->openResult = {u"/t/broken.json"_s};
        f.press(u"TemplateKeys.load"_s);
        QCOMPARE(f.dialog(), u"TemplateChoiceDialog"_s);
        QVERIFY(f.dialogTexts().contains(u"broken.json"_s));
        // Unlike the progress dialog of a backup, this question may be dismissed by a press beside
        // it. That counts as a refusal and has to bring the state back to its beginning.
        f.ui.pressBarrier();
        f.settle();
        QCOMPARE(f.templateHolder->state(), application::TemplateState::initial());
        // The same file again asks again; a broken one is reported once.
        f.press(u"TemplateKeys.load"_s);
        f.press(u"QvDialogConfirm"_s);
        QCOMPARE(f.dialog(), u"TemplateErrorDialog"_s);
        QCOMPARE(f.ui.host->depth(), 1);
        f.press(u"QvDialogConfirm"_s);
        QCOMPARE(f.ui.host->depth(), 0);
        // The loader has to be gone after a failed import too, or it would stay over the page.
        QVERIFY(!f.ui.host->isLoaderVisible());
        f.picker->openResult = {u"/t/good.json"_s};
        f.press(u"TemplateKeys.load"_s);
        f.press(u"QvDialogConfirm"_s);
        // A good file is taken without any further dialog.
        QCOMPARE(f.ui.host->depth(), 0);
        QVERIFY(!f.ui.host->isLoaderVisible());
        // Two imports for three questions: the dismissed one left no trace, and the broken file
        // was not tried a second time.
        QCOMPARE(f.templates->imports, (QStringList{u"/t/broken.json"_s, u"/t/good.json"_s}));
    }
};

QTEST_MAIN(TestDocumentPages)
#include "tst_document_pages.moc"
