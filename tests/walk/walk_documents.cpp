// The backups and templates of the dashboard menu: a backup being made and
// saved, the question of a restore, and a template file that cannot be applied.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/platform_interfaces/file_picker.h"
#include "support/platform/fake_file_picker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

void walkDocuments(ProgramWalk &walk, WalkedProgram &program)
{
    auto picker = std::dynamic_pointer_cast<test::FakeFilePicker>(
        program.registry().get<application::FilePicker>());
    if (!picker) {
        throw WalkFailure(u"the walked program has no scripted file dialogs"_s);
    }
    QTemporaryDir files;

    walk.step(u"backups"_s, u"CreateBackupButton"_s,
              [&] { program.chooseInDashboardMenu(u"CreateBackupMenuEntry"_s); });
    walk.step(u"backup-creating"_s, u"BackupProgressDialog"_s,
              [&] { program.click(u"CreateBackupButton"_s); });
    walk.step(WalkStep{
        .name = u"backup-downloaded"_s,
        .shows = u"BackupDownloadSuccessDialog"_s,
        .action =
            [&] {
                // The stand-in lists the archive at the third look, 5 s apart
                // on the program's clock, which moves a second per 100 ms.
                program.waitAdvancingClock(u"the backup on the stand-in"_s, 1s, 100ms, [&] {
                    return program.visible(u"BackupDownloadSuccessDialog"_s) != nullptr;
                });
            },
    });
    const QString saved = files.filePath(u"backup.tar.gz"_s);
    picker->saveResult = saved;
    program.click(u"QvDialogConfirm"_s);
    program.waitFor(u"the saved backup"_s, [&] {
        return QFile::exists(saved) && !program.visible(u"BackupDownloadSuccessDialog"_s);
    });

    picker->openResult = {saved};
    walk.step(u"restore-question"_s, u"BackupImportQuestionDialog"_s,
              [&] { program.click(u"RestoreBackupButton"_s); });
    program.click(u"QvDialogCancel"_s);
    program.click(u"AppBarBackButton"_s);

    const QString broken = files.filePath(u"broken-template.json"_s);
    QFile file(broken);
    if (!file.open(QIODevice::WriteOnly)) {
        throw WalkFailure(u"the broken template could not be written"_s);
    }
    file.write(R"({"metaData":{"version":1}})");
    file.close();
    picker->openResult = {broken};
    walk.step(u"templates"_s, u"TemplateKeys.load"_s,
              [&] { program.chooseInDashboardMenu(u"TemplateMenuEntry"_s); });
    walk.step(u"template-choice"_s, u"TemplateChoiceDialog"_s,
              [&] { program.click(u"TemplateKeys.load"_s); });
    // A file that is no template: the page says that loading failed.
    walk.step(WalkStep{.name = u"template-broken"_s,
                       .shows = u"TemplateErrorDialog"_s,
                       .action = [&] { program.click(u"QvDialogConfirm"_s); },
                       .expects = {ShownFailure::failureNotice}});
    program.click(u"QvDialogConfirm"_s);
    program.click(u"AppBarBackButton"_s);
    picker->openResult = {};
    picker->saveResult.reset();
}

} // namespace orbilume::walk
