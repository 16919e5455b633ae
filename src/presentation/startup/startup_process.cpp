/*
 * Shows one element for each startup step and the child once the sequence has finished. Control
 * runs in a circle: an element calls its finish callback, the callback tells the
 * StartupProcessCubit, and the new state comes back through the stream to render(), which deletes
 * the old element and builds the next. The migration steps share one ConfigurationMigrationCubit,
 * which this widget makes on first use and closes in its destructor.
 */
#include "presentation/startup/startup_process.h"

#include "application/session/startup/configuration_migration_cubit.h"
#include "core/detach.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/startup/data_preloading.h"
#include "presentation/startup/firmware_update_check.h"
#include "presentation/startup/firmware_update_dialog.h"
#include "presentation/startup/migration_checks.h"
#include "presentation/startup/migration_export_backup_process.h"
#include "presentation/startup/migration_process.h"
#include "presentation/startup/password_update_check.h"
#include "presentation/utils/follow.h"

#include <QStackedLayout>

namespace orbilume::presentation {

using application::StartupStep;

StartupProcess::StartupProcess(StartupEnvironment environment, std::function<QWidget *()> makeChild,
                               QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_process(m_environment.startupProcess())
    , m_stack(new QStackedLayout(this))
    , m_makeChild(std::move(makeChild))
{
    setObjectName(QStringLiteral("StartupProcess"));
    m_states = follow(this, m_process->stream(), &StartupProcess::render);
    // Rendering the current state by hand gives the first step its element before the constructor
    // returns.
    render(m_process->state());
}

StartupProcess::~StartupProcess()
{
    // No state may start another render() while the holders are being closed. The current element
    // is a child widget and is deleted after this body, by the QWidget destructor.
    m_states.cancel();
    core::detachClose(m_process, QStringLiteral("Closing the startup sequence"));
    if (m_migration) {
        core::detachClose(m_migration, QStringLiteral("Closing the configuration migration"));
    }
}

StartupStep StartupProcess::step() const
{
    return m_process->state().step;
}

void StartupProcess::render(const application::StartupProcessState &state)
{
    if (m_element) {
        // States arrive queued, never inside an element's own call: the old
        // element goes at once, so it hears nothing of the next step.
        delete m_element;
        // The `finished` branch stores no new element, so without this a later render() would
        // delete the same pointer twice.
        m_element = nullptr;
    }
    if (state.step == StartupStep::finished) {
        if (QvOverlayHost *host = QvOverlayHost::of(this)) {
            host->hideLoader();
        }
        // A second `finished` state shows the child that already exists instead of building
        // another.
        if (!m_child) {
            m_child = m_makeChild();
            m_stack->addWidget(m_child);
        }
        m_stack->setCurrentWidget(m_child);
        return;
    }
    m_element = elementFor(state.step);
    // The element is built without a parent and gets one only here. Work that needs its place in
    // the window cannot be done in its constructor, which is why steps such as PasswordUpdateCheck
    // defer their first action.
    m_stack->addWidget(m_element);
    m_stack->setCurrentWidget(m_element);
}

QWidget *StartupProcess::elementFor(StartupStep step)
{
    // The callbacks capture this shared pointer and not `this`, so the holder stays alive for a
    // callback that an element still keeps.
    const auto process = m_process;
    switch (step) {
    case StartupStep::structureMigrationMandatoryCheck:
        return new MigrationExport(m_environment, migration(),
                                   [process] { process->finishStructureExport(); });
    case StartupStep::firmwareUpdateCheck:
        return new FirmwareUpdateCheck(m_environment, [process](bool updateAvailable) {
            process->finishFirmwareUpdateCheck(updateAvailable);
        });
    case StartupStep::updateFirmware:
        return new FirmwareUpdateDialog(m_environment,
                                        [process] { process->finishFirmwareUpdate(); });
    case StartupStep::passwordUpdate:
        return new PasswordUpdateCheck(m_environment,
                                       [process] { process->finishPasswordUpdate(); });
    case StartupStep::dataPreloading:
        return new DataPreloading(m_environment, [process] { process->finishDataPreloading(); });
    case StartupStep::migrationMandatoryCheck:
        return new MigrationCheck(m_environment, migration(),
                                  [process](QList<domain::MigrationRequireInformation> migrations) {
                                      process->finishMigrationMandatoryCheck(migrations);
                                  });
    case StartupStep::createBackup:
        return new MigrationExportBackupProcess(m_environment,
                                                [process] { process->finishCreateBackup(); });
    case StartupStep::performMigration:
        // The two callbacks are two different ends: completeProcess() follows a migration that was
        // carried out, finishMigration() one that turned out not to be required.
        return new MigrationProcess(
            m_environment, migration(), [process] { process->completeProcess(); },
            [process] { process->finishMigration(); });
    case StartupStep::finished: break;
    }
    // render() handles `finished` before it calls this method. The empty widget keeps the result
    // from being null, as the caller adds it to the stack unchecked.
    return new QWidget;
}

// Made on first use and then kept, so that what the check step found is still in the holder when
// MigrationProcess is built: its constructor reads `required` and the list of migrations from that
// state.
std::shared_ptr<application::ConfigurationMigrationCubit> StartupProcess::migration()
{
    if (!m_migration) {
        m_migration = m_environment.configurationMigration();
    }
    return m_migration;
}

} // namespace orbilume::presentation
