#pragma once

#include "application/session/startup/startup_process_cubit.h"
#include "core/subscription.h"
#include "presentation/startup/startup_environment.h"

#include <QWidget>

#include <functional>

class QStackedLayout;

namespace orbilume::presentation {

/// The startup sequence after a login: for each step the element that runs
/// it takes the place of the whole page (the elements draw nothing; they
/// work through dialogs and the loading overlay), and only when the
/// sequence has finished the child (the dashboard) is built and shown. A
/// child built earlier would read the site before the session-start load has
/// filled the caches (and be laid out again at every step). The view has no
/// failure state: a step that neither finishes nor ends the session leaves
/// its element in place.
class StartupProcess : public QWidget
{
    Q_OBJECT

public:
    /// `makeChild` builds the child once, when the sequence has finished.
    StartupProcess(StartupEnvironment environment, std::function<QWidget *()> makeChild,
                   QWidget *parent = nullptr);
    ~StartupProcess() override;

    application::StartupStep step() const;

private:
    void render(const application::StartupProcessState &state);
    QWidget *elementFor(application::StartupStep step);
    std::shared_ptr<application::ConfigurationMigrationCubit> migration();

    StartupEnvironment m_environment;
    std::shared_ptr<application::StartupProcessCubit> m_process;
    std::shared_ptr<application::ConfigurationMigrationCubit> m_migration;
    QStackedLayout *m_stack;
    std::function<QWidget *()> m_makeChild;
    QWidget *m_child = nullptr;
    QWidget *m_element = nullptr;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
