#pragma once

#include "core/subscription.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::application {
enum class PasswordRequiresUpdateState;
}

namespace orbilume::presentation {

/// The password step: checks whether the gateway is freshly set up and, for
/// its administrator, forces a new password in a dialog that closes only
/// once the gateway took the change. Draws nothing itself.
class PasswordUpdateCheck : public QWidget
{
    Q_OBJECT

public:
    PasswordUpdateCheck(StartupEnvironment environment, std::function<void()> finish,
                        QWidget *parent = nullptr);
    ~PasswordUpdateCheck() override;

private:
    void react(application::PasswordRequiresUpdateState state);
    void check();
    QCoro::Task<> showPasswordUpdateDialog(domain::User user);

    StartupEnvironment m_environment;
    std::function<void()> m_finish;
    std::shared_ptr<application::PasswordRequiresUpdateCubit> m_check;
    bool m_dialogOpen = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
