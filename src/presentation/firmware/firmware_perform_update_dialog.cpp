/*
 * Follows a firmware update in a dialog driven by two sources. The subscription passes the cubit's
 * states to render(), which notes progress and the end of the update in fields and picks the
 * title, while showContent() builds the matching widgets. Apart from that, a chain of one-second
 * timers runs tick(), which moves the bar towards the noted progress. The buttons end in cancel(),
 * which disconnects and closes with true; the OK button first waits for the cubit's
 * finishUpdate().
 */
#include "presentation/firmware/firmware_perform_update_dialog.h"

#include "application/firmware/firmware_update_cubit.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace orbilume::presentation {

using application::FirmwareUpdateState;
using Kind = FirmwareUpdateState::Kind;

namespace {

// The percentage points the bar gains per tick, and also the gap to the target that must be
// exceeded before it moves.
constexpr int kStepPercent = 3;

} // namespace

FirmwarePerformUpdateDialog::FirmwarePerformUpdateDialog(
    const l10n::AppLocalizations &texts, std::shared_ptr<application::FirmwareUpdateCubit> update,
    core::Clock &clock, std::function<void()> disconnect)
    : QvBaseDialog({})
    , m_texts(texts)
    , m_update(std::move(update))
    , m_clock(clock)
    , m_disconnect(std::move(disconnect))
{
    setObjectName(QStringLiteral("FirmwarePerformUpdateDialog"));
    setAllowsBackNavigation(false);
    // Subscribed first, then the current state is rendered by hand, so the dialog has content
    // before the stream delivers anything.
    m_states = follow(this, m_update->stream(), &FirmwarePerformUpdateDialog::render);
    render(m_update->state());
}

FirmwarePerformUpdateDialog::~FirmwarePerformUpdateDialog()
{
    // Ends the delivery of states before the members that render() uses are destroyed.
    m_states.cancel();
}

void FirmwarePerformUpdateDialog::render(const FirmwareUpdateState &state)
{
    // This switch only updates the fields that steer the timer and the reboot request; the second
    // one picks what is shown.
    switch (state.kind) {
    case Kind::started:
        // The chain of ticks starts once; a repeated started state leaves the running one alone.
        if (!m_timerStarted) {
            m_timerStarted = true;
            scheduleTick();
        }
        break;
    // Only the target is noted here. The bar itself moves in tick(), so a jump in the reports
    // still shows as steady steps.
    case Kind::processing: m_targetProgress = state.progress; break;
    case Kind::completed:
    case Kind::failure: m_stop = true; break;
    case Kind::rebootReady:
        // The reboot flag stays set, so a completed or failure state that follows still shows an
        // OK button that asks for the reboot.
        m_stop = true;
        m_reboot = true;
        break;
    default: break;
    }

    switch (state.kind) {
    case Kind::initial:
    case Kind::started:
    case Kind::processing:
        setTitle(m_texts.simple_text_constant_update_loading());
        showContent(Content::updating, m_texts.dashboard_fw_update_loading_subTitle(), false);
        break;
    case Kind::completed:
        setTitle(m_texts.dashboard_fw_update_finished_title());
        showContent(Content::completedOrFailed, m_texts.dashboard_fw_update_finished_subTitle(),
                    m_reboot);
        break;
    case Kind::failure:
        setTitle(m_texts.dashboard_fw_update_failure_title());
        showContent(Content::completedOrFailed, m_texts.error_dialog_info_no_answer(), m_reboot);
        break;
    case Kind::fileServerFailure:
        setTitle(m_texts.dashboard_fw_update_failure_title());
        showContent(Content::completedOrFailed,
                    m_texts.dashboard_fw_update_file_server_failure_subTitle(), false);
        break;
    case Kind::rebootForMemory:
        setTitle(m_texts.simple_text_constant_reboot_title());
        showContent(Content::rebooting, m_texts.dashboard_fw_update_reboot_text(), false);
        break;
    case Kind::rebootReady:
        setTitle(m_texts.simple_text_constant_reboot_title());
        showContent(Content::completedOrFailed, m_texts.dashboard_fw_update_reboot_subTitle(),
                    true);
        break;
    case Kind::askUserForUpdate:
        setTitle({});
        showContent(Content::none, {}, false);
        break;
    }
}

void FirmwarePerformUpdateDialog::showContent(Content content, const QString &text, bool reboot)
{
    // Swapping only the text keeps the bar and the percent label that tick() is moving. The first
    // updating state still builds them, because m_content starts as none.
    if (content == m_content && content == Content::updating) {
        m_text->setText(text);
        return;
    }
    m_content = content;
    // A tick can still run after the bar's content was replaced; null tells it to leave the
    // widgets alone.
    m_bar = nullptr;
    m_percent = nullptr;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QvTextStyle textStyle = qvTheme().texts.body;
    textStyle.lineHeight = 1.5;
    m_text = new QvLabel(text, textStyle);
    m_text->setObjectName(QStringLiteral("FirmwareUpdateText"));
    column->addWidget(m_text);
    column->addSpacing(Insets::px(Insets::xl()));

    auto *row = new QHBoxLayout;
    row->addStretch();
    switch (content) {
    case Content::none: break;
    case Content::updating: {
        // Starts from the share reached so far, so rebuilt updating content does not fall back to
        // zero.
        m_bar = new QvLinearProgressIndicator(m_shownPercent / 100.0);
        m_bar->setObjectName(QStringLiteral("UpdateProgressBar"));
        column->addWidget(m_bar);
        column->addSpacing(Insets::px(Insets::med()));
        m_percent = new QvLabel(QString::number(m_shownPercent) + u'%', qvTheme().texts.body);
        m_percent->setObjectName(QStringLiteral("UpdateProgressText"));
        column->addWidget(m_percent);
        column->addSpacing(Insets::px(Insets::xxxxl()));
        break;
    }
    case Content::rebooting: {
        auto *confirm =
            new QvTonalButton(m_texts.simple_text_constant_confirm(), [this] { cancel(); });
        confirm->setObjectName(QStringLiteral("UpdateLeftButton"));
        row->addWidget(confirm);
        break;
    }
    case Content::completedOrFailed: {
        // The reboot choice is captured by value: it belongs to the state this button was built
        // for.
        auto *ok = new QvTonalButton(QStringLiteral("OK"), [this, reboot] {
            core::detach(finishAndCancel(reboot), QStringLiteral("Ending the firmware update"));
        });
        ok->setObjectName(QStringLiteral("UpdateRightButton"));
        row->addWidget(ok);
        break;
    }
    }
    column->addLayout(row);
    setContent(body);
}

void FirmwarePerformUpdateDialog::scheduleTick()
{
    m_progressTimer = m_clock.startTimer(std::chrono::seconds(1), [this] { tick(); });
}

// Moves the bar one step if the target is far enough ahead. With the initial target of 0.1 the
// limit is 10 - 3 = 7, so the bar goes 0, 3, 6, 9 and waits; at 1.0 the limit is 97 and it ends at
// 99. Rounding matters because a product such as 0.29 * 100 can land just below 29.
void FirmwarePerformUpdateDialog::tick()
{
    const bool last = m_stop;
    // The bar stops within one step below the target: it never passes the
    // gateway's own report. Whole percent, so the steps add up exactly.
    if (m_shownPercent < std::lround(m_targetProgress * 100) - kStepPercent) {
        m_shownPercent += kStepPercent;
        if (m_bar != nullptr) {
            m_bar->setValue(m_shownPercent / 100.0);
            m_percent->setText(QString::number(m_shownPercent) + u'%');
        }
    }
    // After a stop this tick may still have made one step, but it starts no further timer, which
    // ends the chain.
    if (!last) {
        scheduleTick();
    }
}

void FirmwarePerformUpdateDialog::cancel()
{
    m_disconnect();
    closeWithResult(true, this);
}

QCoro::Task<> FirmwarePerformUpdateDialog::finishAndCancel(bool reboot)
{
    // The dialog can be destroyed while the coroutine is suspended. The guarded pointer detects
    // that, and the local shared pointer keeps the cubit alive until finishUpdate() is done.
    QPointer<FirmwarePerformUpdateDialog> self(this);
    auto update = m_update;
    try {
        auto finishing = update->finishUpdate(reboot);
        co_await finishing;
    } catch (const std::exception &error) {
        // The session ends below either way.
        core::QvLogger::instance().logData(QString::fromUtf8(error.what()),
                                           core::LogLevel::exception,
                                           QStringLiteral("firmware update"));
    }
    // Reached after success and after a logged exception alike; a dialog that is gone by now is
    // not touched.
    if (self) {
        self->cancel();
    }
}

} // namespace orbilume::presentation
