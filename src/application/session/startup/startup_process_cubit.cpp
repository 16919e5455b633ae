/*
 * Decides which startup step follows the one just finished. The step views do the work and report
 * its end; each report picks a successor and goes through `moveTo`, the single place that
 * publishes. The reports do not check the current step, so a view must call only the one that
 * belongs to its step.
 */
#include "startup_process_cubit.h"

using namespace Qt::StringLiterals;

namespace orbilume::application {

QString toString(StartupStep step)
{
    switch (step) {
    case StartupStep::structureMigrationMandatoryCheck:
        return u"StartupStep.structureMigrationMandatoryCheck"_s;
    case StartupStep::firmwareUpdateCheck: return u"StartupStep.firmwareUpdateCheck"_s;
    case StartupStep::updateFirmware: return u"StartupStep.updateFirmware"_s;
    case StartupStep::passwordUpdate: return u"StartupStep.passwordUpdate"_s;
    case StartupStep::dataPreloading: return u"StartupStep.dataPreloading"_s;
    case StartupStep::migrationMandatoryCheck: return u"StartupStep.migrationMandatoryCheck"_s;
    case StartupStep::createBackup: return u"StartupStep.createBackup"_s;
    case StartupStep::performMigration: return u"StartupStep.performMigration"_s;
    case StartupStep::finished: return u"StartupStep.finished"_s;
    }
    return {};
}

StartupProcessCubit::StartupProcessCubit()
    : StateHolder(StartupProcessState{})
{}

void StartupProcessCubit::finishStructureExport()
{
    moveTo(StartupStep::firmwareUpdateCheck);
}

void StartupProcessCubit::finishFirmwareUpdateCheck(bool updateAvailable)
{
    // With an update the path is `updateFirmware`, then `passwordUpdate`; without one it goes to
    // `passwordUpdate` directly, so both paths meet there.
    moveTo(updateAvailable ? StartupStep::updateFirmware : StartupStep::passwordUpdate);
}

void StartupProcessCubit::finishFirmwareUpdate()
{
    moveTo(StartupStep::passwordUpdate);
}

void StartupProcessCubit::finishPasswordUpdate()
{
    moveTo(StartupStep::dataPreloading);
}

void StartupProcessCubit::finishDataPreloading()
{
    moveTo(StartupStep::migrationMandatoryCheck);
}

void StartupProcessCubit::finishMigrationMandatoryCheck(
    QList<domain::MigrationRequireInformation> migrations)
{
    // Only the emptiness of the list counts, and the list is not kept here. Two migrations lead
    // over `createBackup` and `performMigration` to `finished`, an empty list straight to
    // `finished`.
    moveTo(migrations.isEmpty() ? StartupStep::finished : StartupStep::createBackup);
}

void StartupProcessCubit::finishCreateBackup()
{
    moveTo(StartupStep::performMigration);
}

void StartupProcessCubit::finishMigration()
{
    completeProcess();
}

// Works from any step and skips whatever steps remain.
void StartupProcessCubit::completeProcess()
{
    moveTo(StartupStep::finished);
}

void StartupProcessCubit::moveTo(StartupStep step)
{
    // `finished` is final: a late call of a step view changes nothing.
    if (state().step != StartupStep::finished) {
        emit({step});
    }
}

} // namespace orbilume::application
