/*
 * Shows the firmware versions of two editions, lets the user download or delete them, and follows
 * a download to its end. The cubit owns the whole course: buttons call it, it reports a state, and
 * render() replaces the dialog's content with the one for that state. The widgets therefore hold
 * nothing that must survive a state change. Apart from the cubit, the dialog tracks whether it has
 * phone width, since the version table is laid out differently there. showFirmwareDownloadDialog()
 * resets the cubit and starts a version check before it opens the dialog.
 */
#include "presentation/firmware/firmware_download_dialog.h"

#include "application/firmware/firmware_download_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::FirmwareAvailability;
using application::FirmwareDownloadState;
using Kind = FirmwareDownloadState::Kind;

namespace {

// A divider one pixel high. The colour goes into the palette's Window role, which is painted only
// because autoFillBackground is on.
QFrame *line()
{
    auto *frame = new QFrame;
    frame->setFixedHeight(1);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, qvTheme().dividerColor);
    frame->setPalette(palette);
    return frame;
}

// Margins and spacing are zero, so the gaps in each view come solely from its explicit
// addSpacing() calls.
QVBoxLayout *column(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

int px(qreal length)
{
    return Insets::px(length);
}

} // namespace

// The texts are kept by reference and must outlive the dialog, while the cubit is shared with the
// button callbacks.
FirmwareDownloadDialog::FirmwareDownloadDialog(
    const l10n::AppLocalizations &texts,
    std::shared_ptr<application::FirmwareDownloadCubit> downloads)
    : QvBaseDialog({})
    , m_texts(texts)
    , m_downloads(std::move(downloads))
{
    setObjectName(QStringLiteral("FirmwareDownloadDialog"));
    setAllowsBackNavigation(false);
    m_states = follow(this, m_downloads->stream(), &FirmwareDownloadDialog::render);
    // Draws the current state at once, so the dialog has content before the stream reports
    // anything. This also sets m_phone, which resizeEvent() compares with.
    render(m_downloads->state());
}

FirmwareDownloadDialog::~FirmwareDownloadDialog()
{
    // Cancelled while all members still exist, so that no late state can call render() on a dialog
    // that is half destroyed.
    m_states.cancel();
}

// Rebuilds the content only when the width crosses the phone limit, not at every resize. m_phone
// is updated before render(), so a further resize event caused by the new content finds no change
// and does not start another round.
void FirmwareDownloadDialog::resizeEvent(QResizeEvent *event)
{
    QvBaseDialog::resizeEvent(event);
    const bool phone = QvResponsive::isPhone(this);
    if (phone != m_phone) {
        m_phone = phone;
        render(m_downloads->state());
    }
}

// Builds new content for every state, even when only the progress number differs. The switch has
// no default, so a compiler with switch warnings on can point out a Kind added later without a
// view.
void FirmwareDownloadDialog::render(const FirmwareDownloadState &state)
{
    m_phone = QvResponsive::isPhone(this);
    switch (state.kind) {
    case Kind::initial:
    case Kind::checkingVersions:
        // While the check runs, the table already stands with placeholder values, so its structure
        // does not jump when the real versions arrive.
        setTitle(m_texts.connection_page_ctx_menu_firmware_download_title());
        setContent(versionTable(FirmwareAvailability::placeholder(),
                                FirmwareAvailability::placeholder(), m_phone));
        break;
    case Kind::availableVersions:
        setTitle(m_texts.connection_page_ctx_menu_firmware_download_title());
        setContent(versionTable(state.wifi, state.premium, m_phone));
        break;
    // A failed check keeps the placeholder table, with its Delete and Back buttons, but drops the
    // title.
    case Kind::versionCheckFailed:
        setTitle({});
        setContent(versionTable(FirmwareAvailability::placeholder(),
                                FirmwareAvailability::placeholder(), m_phone));
        break;
    case Kind::downloading:
        setTitle(m_texts.simple_text_constant_update_loading());
        setContent(progressContent(state.progress));
        break;
    case Kind::downloadFinished:
        setTitle({});
        setContent(finishedContent());
        break;
    case Kind::downloadOrInstallFailed:
        setTitle({});
        setContent(failedContent());
        break;
    }
}

// Describes both editions as data, defines one builder for each kind of cell, and then places the
// cells in one of two grids. Because the builders are shared, a label has the same object name in
// both layouts, such as "WifiLocalVersion". The new widgets start without a parent and get one
// from the layout they are added to.
QWidget *FirmwareDownloadDialog::versionTable(const FirmwareAvailability &wifi,
                                              const FirmwareAvailability &premium, bool phone)
{
    const auto &theme = qvTheme();
    const QvTextStyle body = theme.texts.body;
    const QvTextStyle grey = body.withColor(theme.hintColor);
    // The edition names head their rows at the size of the versions beside them.
    QvTextStyle editionName = body;
    editionName.weight = 600;
    auto *content = new QWidget;
    QVBoxLayout *outer = column(content);
    auto *table = new QWidget;
    table->setObjectName(phone ? QStringLiteral("DownloadFirmwareTablePortrait")
                               : QStringLiteral("DownloadFirmwareTableLandscape"));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(px(Insets::xl()));
    grid->setVerticalSpacing(px(Insets::med()));

    struct Edition
    {
        QString name;
        QString key;
        // Refers to the caller's argument, which may be a temporary placeholder, so an Edition
        // must not outlive this call. Callbacks that run later must not capture one.
        const FirmwareAvailability &availability;
        std::function<void()> download;
    };
    // The callbacks copy this pointer, so they keep the cubit alive themselves and do not reach it
    // through the dialog.
    auto downloads = m_downloads;
    const Edition editions[] = {
        {m_texts.simple_text_constant_wifi(), QStringLiteral("Wifi"), wifi,
         [downloads] { downloads->downloadLatestWifiFirmware(); }},
        {m_texts.simple_text_constant_premium(), QStringLiteral("Premium"), premium,
         [downloads] { downloads->downloadLatestPremiumFirmware(); }},
    };
    auto remoteLabel = [&](const Edition &edition) {
        auto *version = new QvLabel(edition.availability.remoteVersion, body);
        version->setObjectName(edition.key + QStringLiteral("RemoteVersion"));
        return version;
    };
    auto badgeLabel = [&](const Edition &edition) {
        QColor badgeColor = theme.colors.success;
        // Without an update the badge is drawn fully transparent, not left out, so both editions
        // take up the same space.
        if (!edition.availability.isUpdateAvailable) {
            badgeColor.setAlpha(0); // keeps its place
        }
        auto *badge = new QvLabel(m_texts.simple_text_constant_new().toUpper(),
                                  theme.texts.body.withColor(badgeColor));
        badge->setObjectName(edition.key + QStringLiteral("NewBadge"));
        return badge;
    };
    auto remoteCell = [&](const Edition &edition) {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(px(Insets::xl()));
        row->addWidget(remoteLabel(edition));
        row->addWidget(badgeLabel(edition));
        row->addStretch();
        return cell;
    };
    auto downloadButton = [&](const Edition &edition) {
        // With an update the button shows the download icon and starts the download; without one
        // it shows a check mark and gets an empty callback.
        const bool available = edition.availability.isUpdateAvailable;
        auto *button = new QvIconButton(available ? AppIcons::download : AppIcons::checkCircle,
                                        available ? edition.download : std::function<void()>(), 20);
        button->setObjectName(edition.key + QStringLiteral("DownloadButton"));
        return button;
    };
    auto localLabel = [&](const Edition &edition) {
        auto *label = new QvLabel(edition.availability.localVersion, body);
        label->setObjectName(edition.key + QStringLiteral("LocalVersion"));
        return label;
    };

    // Two columns, five rows for each edition: divider, name, local version, available version,
    // button. The first edition takes rows 0 to 4, the second 5 to 9, and the closing divider
    // lands in row 10. A caption leaves row unchanged and the value beside it moves it on, which
    // keeps the two on one line.
    if (phone) {
        int row = 0;
        for (const Edition &edition : editions) {
            grid->addWidget(line(), row++, 0, 1, 2);
            grid->addWidget(new QvLabel(edition.name, editionName), row++, 0, 1, 2);
            grid->addWidget(new QvLabel(m_texts.simple_text_constant_local(), grey), row, 0);
            grid->addWidget(localLabel(edition), row++, 1);
            grid->addWidget(new QvLabel(m_texts.simple_text_constant_available(), grey), row, 0);
            grid->addWidget(remoteCell(edition), row++, 1);
            grid->addWidget(downloadButton(edition), row++, 1, Qt::AlignRight);
        }
        grid->addWidget(line(), row, 0, 1, 2);
    } else {
        // Row 0 holds the headings over the version columns, with column 0 left free for the
        // edition names. Each edition then takes two rows, a divider and its cells: rows 1 and 2
        // for the first, 3 and 4 for the second.
        grid->addWidget(new QvLabel(m_texts.simple_text_constant_local(), grey), 0, 1);
        grid->addWidget(new QvLabel(m_texts.simple_text_constant_available(), grey), 0, 2);
        int row = 1;
        for (const Edition &edition : editions) {
            // The badge has a column of its own, so that it lines up
            // whatever the versions' widths.
            grid->addWidget(line(), row++, 0, 1, 5);
            grid->addWidget(new QvLabel(edition.name, editionName), row, 0);
            grid->addWidget(localLabel(edition), row, 1);
            grid->addWidget(remoteLabel(edition), row, 2);
            grid->addWidget(badgeLabel(edition), row, 3);
            grid->addWidget(downloadButton(edition), row++, 4, Qt::AlignRight);
        }
        // The badge column takes all spare width, so the versions stay together on the left and
        // the buttons move to the right edge.
        grid->setColumnStretch(3, 1);
    }
    outer->addWidget(table);
    outer->addSpacing(px(Insets::xl()));
    auto *remove = new QvOutlineButton(
        m_texts.connection_page_ctx_menu_firmware_download_delete_downloads(), [downloads] {
            // Deleting leaves the dialog open; what it shows afterwards depends on the states the
            // cubit reports.
            core::detach(downloads->deleteDownloads(), QStringLiteral("Deleting firmware"));
        });
    remove->setObjectName(QStringLiteral("DeleteDownloadsButton"));
    outer->addWidget(remove, 0, Qt::AlignLeft);
    outer->addSpacing(px(Insets::xxxl()));
    // Closes the dialog itself, so this callback captures it, unlike the cubit callbacks. The
    // cubit's state is left alone, as the next opening resets it.
    auto *back = new QvOutlineButton(m_texts.simple_text_constant_back(), [this] { close(this); });
    back->setObjectName(QStringLiteral("BackButton"));
    outer->addWidget(back, 0, Qt::AlignRight);
    return content;
}

// Expects a percentage from 0 to 100: 45 sets the bar to 0.45 and the text to "45 %".
QWidget *FirmwareDownloadDialog::progressContent(int progress)
{
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content);
    QvTextStyle text = qvTheme().texts.body;
    text.lineHeight = 1.5;
    layout->addWidget(
        new QvLabel(m_texts.connection_page_ctx_menu_firmware_download_loading_text(), text));
    layout->addSpacing(px(Insets::xl()));
    // The divisor must be a floating-point number; integer division would hold the bar at 0 until
    // 100.
    auto *bar = new QvLinearProgressIndicator(progress / 100.0);
    bar->setObjectName(QStringLiteral("UpdateProgressBar"));
    layout->addWidget(bar);
    layout->addSpacing(px(Insets::med()));
    auto *percent =
        new QvLabel(QString::number(progress) + QStringLiteral(" %"), qvTheme().texts.body);
    percent->setObjectName(QStringLiteral("DownloadProgressText"));
    layout->addWidget(percent);
    layout->addSpacing(px(Insets::xxxl()));
    auto downloads = m_downloads;
    auto *cancel = new QvFilledButton(m_texts.simple_text_constant_cancel(), [downloads] {
        // The download is cancelled before the new check begins, so that the check does not start
        // beside a download still meant to run. The dialog stays open and follows the cubit's next
        // states.
        downloads->cancelDownload();
        core::detach(downloads->getAllAvailableVersions(),
                     QStringLiteral("Checking firmware versions"));
    });
    cancel->setObjectName(QStringLiteral("CancelDownloadButton"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
    return content;
}

// The end of a successful download. Its Close button leaves this view, not the dialog: it clears
// the finished state and checks the versions again, so that the table can show what is now stored
// locally.
QWidget *FirmwareDownloadDialog::finishedContent()
{
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content);
    layout->addWidget(new QvAppIcon(AppIcons::checkCircle, 40), 0, Qt::AlignHCenter);
    layout->addSpacing(px(Insets::xl()));
    auto *title = new QvLabel(m_texts.connection_page_ctx_menu_firmware_download_success_title(),
                              qvTheme().texts.dialogTitleLarge);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(px(Insets::med()));
    auto *text = new QvLabel(m_texts.connection_page_ctx_menu_firmware_download_success_text(),
                             qvTheme().texts.body.withColor(qvTheme().hintColor));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addSpacing(px(Insets::xxxl()));
    auto downloads = m_downloads;
    auto *close = new QvFilledButton(m_texts.simple_text_constant_close(), [downloads] {
        downloads->reset();
        core::detach(downloads->getAllAvailableVersions(),
                     QStringLiteral("Checking firmware versions"));
    });
    close->setObjectName(QStringLiteral("DownloadFinishedCloseButton"));
    layout->addWidget(close, 0, Qt::AlignHCenter);
    return content;
}

// The view for a failed download or installation, with the choice between giving up and trying
// again.
QWidget *FirmwareDownloadDialog::failedContent()
{
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content);
    layout->addWidget(new QvAppIcon(AppIcons::warning, 40), 0, Qt::AlignHCenter);
    layout->addSpacing(px(Insets::xl()));
    auto *title = new QvLabel(m_texts.connection_page_ctx_menu_firmware_download_failed_title(),
                              qvTheme().texts.dialogTitleLarge);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addSpacing(px(Insets::med()));
    auto *text = new QvLabel(m_texts.connection_page_ctx_menu_firmware_download_failed_text(),
                             qvTheme().texts.body.withColor(qvTheme().hintColor));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addSpacing(px(Insets::xxxl()));
    auto downloads = m_downloads;
    auto *row = new QHBoxLayout;
    auto *close = new QvOutlineButton(m_texts.simple_text_constant_close(),
                                      [downloads] { downloads->reset(); });
    close->setObjectName(QStringLiteral("DownloadFailedCloseButton"));
    row->addWidget(close);
    // The stretch pushes Close to the left edge and Retry to the right.
    row->addStretch();
    auto *retry = new QvFilledButton(m_texts.simple_text_constant_retry(), [downloads] {
        // No edition is passed on, since the dialog does not remember which one was chosen; the
        // cubit has to know its last download.
        core::detach(downloads->retryLastDownload(), QStringLiteral("Repeating the download"));
    });
    retry->setObjectName(QStringLiteral("RetryDownloadButton"));
    row->addWidget(retry);
    layout->addLayout(row);
    return content;
}

// Completes when the dialog has closed; its result is not used. The context is a QPointer held in
// the coroutine, so it turns null if the widget is deleted. The texts are only referred to and
// must live until the dialog is gone.
QCoro::Task<>
showFirmwareDownloadDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                           std::shared_ptr<application::FirmwareDownloadCubit> downloads)
{
    // The reset must come before the dialog is built, because its constructor draws the cubit's
    // current state and would otherwise begin with the end of an earlier download. The check is
    // detached, so the dialog opens without waiting for the versions.
    downloads->reset();
    core::detach(downloads->getAllAvailableVersions(),
                 QStringLiteral("Checking firmware versions"));
    QvDialogOptions<bool> options;
    // A click beside the dialog must not close it, as that could hide a download still in
    // progress.
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    const l10n::AppLocalizations *textTable = &texts;
    auto showing = showQvDialog<bool>(
        context,
        [textTable, downloads] { return new FirmwareDownloadDialog(*textTable, downloads); },
        options);
    co_await showing;
}

} // namespace orbilume::presentation
