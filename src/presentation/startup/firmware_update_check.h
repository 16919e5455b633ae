#pragma once

#include "core/subscription.h"
#include "domain/orbilume_system/firmware_version.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::application {
struct FirmwareUpdateCheckState;
}

namespace orbilume::presentation {

/// The firmware check step: asks whether the gateway needs or can get newer
/// firmware from the PC and passes the answer on; a mandatory update that
/// the PC cannot supply, or that the user may not perform, ends the session
/// after its dialog. Draws nothing itself.
class FirmwareUpdateCheck : public QWidget
{
    Q_OBJECT

public:
    /// `finish` takes whether an update is available.
    FirmwareUpdateCheck(StartupEnvironment environment, std::function<void(bool)> finish,
                        QWidget *parent = nullptr);
    ~FirmwareUpdateCheck() override;

private:
    void react(const application::FirmwareUpdateCheckState &state);
    void check();
    QCoro::Task<> showMandatoryNotAvailable(domain::FirmwareVersion mandatoryVersion);
    QCoro::Task<> showNotAllowed();

    StartupEnvironment m_environment;
    std::function<void(bool)> m_finish;
    std::shared_ptr<application::FirmwareUpdateCheckCubit> m_check;
    bool m_dialogOpen = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
