#pragma once

#include "core/subscription.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::application {
struct FirmwareUpdateState;
}

namespace orbilume::presentation {

/// The firmware update step: asks an administrator whether to install the
/// newest firmware on the PC, then follows the update in its progress
/// dialog, every way out of which ends the session. Skipping an optional
/// update goes on with the startup. Draws nothing itself.
class FirmwareUpdateDialog : public QWidget
{
    Q_OBJECT

public:
    FirmwareUpdateDialog(StartupEnvironment environment, std::function<void()> finish,
                         QWidget *parent = nullptr);
    ~FirmwareUpdateDialog() override;

private:
    void react(const application::FirmwareUpdateState &state);
    void askUser();
    QCoro::Task<> askForUpdate(application::FirmwareUpdateState state);
    QCoro::Task<> showProgress();

    StartupEnvironment m_environment;
    std::function<void()> m_finish;
    std::shared_ptr<application::FirmwareUpdateCubit> m_update;
    bool m_questionOpen = false;
    bool m_progressOpen = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
