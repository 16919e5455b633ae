// The firmware steps of the walk: a gateway whose firmware is below the
// minimum, first with nothing newer on the PC, then with a fake update the
// stand-in really fetches; and the downloads from the (fake) portal.

#include "area_walks.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walked_program.h"

#include "application/firmware/firmware_download_cubit.h"
#include "core/detach.h"
#include "infrastructure/firmware_update/documents_local_firmware_storage.h"
#include "l10n/app_localizations.h"
#include "presentation/firmware/firmware_download_dialog.h"
#include "presentation/kit/qv_label.h"
#include "support/fake_firmware_portal.h"
#include "support/firmware_samples.h"
#include "support/loopback_host.h"

#include <QDir>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

const QString kPassword = u"Older-f1rmware"_s;
const QString kConnectButton = u"InsertCredentialsDialogConnectButton"_s;

bool titleIs(const WalkedProgram &program, const QString &title)
{
    const auto *label = qobject_cast<presentation::QvLabel *>(program.visible(u"QvDialogTitle"_s));
    return label && label->text() == title;
}

} // namespace

void walkFirmware(ProgramWalk &walk, WalkedProgram &program)
{
    const StandInProcess gateway({.address = test::nextLoopbackHost(),
                                  .password = kPassword,
                                  .firmwareVersion = u"1.15.1-rc6"_s});
    const auto texts = program.registry().get<l10n::AppLocalizations>();

    // Below the minimum and nothing newer on the PC: the session ends.
    program.logIn(gateway.address(), u"administrator"_s, kPassword);
    program.waitFor(u"the older gateway's certificate question"_s,
                    [&] { return program.visible(u"CertificateFingerprint"_s); });
    walk.step(u"firmware-mandatory-not-available"_s, u"FirmwareUpdateImpossibleButton"_s,
              [&] { program.click(u"QvDialogConfirm"_s); });
    program.click(u"FirmwareUpdateImpossibleButton"_s);
    program.waitFor(u"the logout after the refused update"_s,
                    [&] { return program.visible(kConnectButton); });

    // The PC holds a newer (fake) update: the question, then the transfer.
    const auto storage = program.registry().get<infrastructure::DocumentsLocalFirmwareStorage>();
    test::writeFiles(storage->files().getWifiFirmwareDocumentsAssetsDirectory(),
                     test::fakeUpdateFiles(u"1.16.0-rc1"_s, {300 * 1024, 200 * 1024}));
    walk.step(u"firmware-update-question"_s, u"UpdateRightButton"_s,
              [&] { program.logIn(gateway.address(), u"administrator"_s, kPassword); });
    walk.step(u"firmware-update-progress"_s, u"UpdateProgressBar"_s, [&] {
        program.click(u"UpdateRightButton"_s);
        // The PC's address towards the stand-in is found on real sockets,
        // whose time-outs run on the program's clock: time moves on after.
        QElapsedTimer started;
        started.start();
        program.waitFor(u"the connection test to the stand-in"_s,
                        [&] { return started.elapsed() >= 1000; });
        program.passTime(3s);
    });
    walk.step(WalkStep{
        .name = u"firmware-update-completed"_s,
        .shows = u"UpdateRightButton"_s,
        .action =
            [&] {
                // The stand-in fetches in real time; the polls and the bar
                // run on the program's clock, a second per 100 ms.
                program.waitAdvancingClock(u"the transfer to the stand-in"_s, 1s, 100ms, [&] {
                    return titleIs(program, texts->dashboard_fw_update_finished_title());
                });
            },
    });
    program.click(u"UpdateRightButton"_s);
    program.waitFor(u"the logout after the update"_s,
                    [&] { return program.visible(kConnectButton); });

    // The downloads from the portal, as the connection page's menu opens them.
    auto downloads = program.registry().get<application::FirmwareDownloadCubit>();
    walk.step(WalkStep{
        .name = u"firmware-download-dialog"_s,
        .shows = u"WifiDownloadButton"_s,
        .action =
            [&] {
                core::detach(presentation::showFirmwareDownloadDialog(
                                 QPointer<QWidget>(program.window()), *texts, downloads),
                             u"The firmware download dialog"_s);
            },
        .ready =
            [&] {
                return downloads->state().kind
                       == application::FirmwareDownloadState::Kind::availableVersions;
            },
        .note = u"the connection page's menu is not built yet"_s,
    });
    walk.step(u"firmware-download-progress"_s, u"DownloadProgressText"_s,
              [&] { program.click(u"WifiDownloadButton"_s); });
    walk.step(u"firmware-download-finished"_s, u"DownloadFinishedCloseButton"_s, [&] {
        auto portal = std::dynamic_pointer_cast<test::FakeFirmwarePortal>(
            program.registry().get<infrastructure::FirmwarePortalApi>());
        portal->release();
    });
    program.click(u"DownloadFinishedCloseButton"_s);
    program.waitFor(u"the table with the downloaded version"_s, [&] {
        return downloads->state().wifi.localVersion == u"1.16.0-rc2"_s
               && program.visible(u"BackButton"_s);
    });
    program.click(u"BackButton"_s);
    // The later logins of the walk find no firmware on the PC, as before.
    QDir(storage->files().root() + u"/firmware"_s).removeRecursively();
}

} // namespace orbilume::walk
