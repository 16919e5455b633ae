#pragma once

#include "core/subscription.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

namespace orbilume::application {
class FirmwareDownloadCubit;
struct FirmwareAvailability;
struct FirmwareDownloadState;
} // namespace orbilume::application

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The firmware downloads from the portal: per edition the version on the
/// PC and the portal's newest, with a badge and a download button where
/// the portal's is newer; the progress of a download with cancel, its
/// success, its failure with retry, and deleting every download. Two
/// columns on phones, four otherwise. It closes only with its back button.
class FirmwareDownloadDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    FirmwareDownloadDialog(const l10n::AppLocalizations &texts,
                           std::shared_ptr<application::FirmwareDownloadCubit> downloads);
    ~FirmwareDownloadDialog() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render(const application::FirmwareDownloadState &state);
    QWidget *versionTable(const application::FirmwareAvailability &wifi,
                          const application::FirmwareAvailability &premium, bool phone);
    QWidget *progressContent(int progress);
    QWidget *finishedContent();
    QWidget *failedContent();

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::FirmwareDownloadCubit> m_downloads;
    bool m_phone = false;
    core::Subscription m_states;
};

/// Opens the firmware download dialog over `context`'s window: resets the
/// holder, starts its version check and waits until the dialog is closed.
QCoro::Task<>
showFirmwareDownloadDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                           std::shared_ptr<application::FirmwareDownloadCubit> downloads);

} // namespace orbilume::presentation
