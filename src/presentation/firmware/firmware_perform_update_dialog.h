#pragma once

#include "core/clock.h"
#include "core/subscription.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orbilume::application {
class FirmwareUpdateCubit;
struct FirmwareUpdateState;
} // namespace orbilume::application

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;
class QvLinearProgressIndicator;

/// Follows a running gateway update until it ends; it has no close button
/// and refuses back navigation. Every way out ends the session. The bar
/// moves towards the last reported share in steps of 3 % a second and
/// stops just below it, so it never runs ahead of the gateway nor back.
class FirmwarePerformUpdateDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    FirmwarePerformUpdateDialog(const l10n::AppLocalizations &texts,
                                std::shared_ptr<application::FirmwareUpdateCubit> update,
                                core::Clock &clock, std::function<void()> disconnect);
    ~FirmwarePerformUpdateDialog() override;

    /// The share the bar shows, in whole percent.
    int shownPercent() const { return m_shownPercent; }

private:
    enum class Content
    {
        none,
        updating,
        rebooting,
        completedOrFailed,
    };

    void render(const application::FirmwareUpdateState &state);
    void showContent(Content content, const QString &text, bool reboot);
    void scheduleTick();
    void tick();
    void cancel();
    QCoro::Task<> finishAndCancel(bool reboot);

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::FirmwareUpdateCubit> m_update;
    core::Clock &m_clock;
    std::function<void()> m_disconnect;
    int m_shownPercent = 0;
    double m_targetProgress = 0.1;
    bool m_stop = false;
    bool m_reboot = false;
    bool m_timerStarted = false;
    Content m_content = Content::none;
    QvLabel *m_text = nullptr;
    QvLinearProgressIndicator *m_bar = nullptr;
    QvLabel *m_percent = nullptr;
    core::Timer m_progressTimer;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
