#pragma once

#include "core/state_holder.h"
#include "domain/orbilume_system/firmware.h"

#include <QList>
#include <QString>

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// The steps after a login, in the order of the sequence.
enum class StartupStep
{
    structureMigrationMandatoryCheck,
    firmwareUpdateCheck,
    updateFirmware,
    passwordUpdate,
    dataPreloading,
    migrationMandatoryCheck,
    createBackup,
    performMigration,
    finished,
};

/// "StartupStep.<member>".
QString toString(StartupStep step);

/// The current step. A step whose check fails stays: its element offers to
/// try again or to log out.
struct StartupProcessState
{
    StartupStep step = StartupStep::structureMigrationMandatoryCheck;

    bool operator==(const StartupProcessState &) const = default;
};

/// The startup sequence after a login: each step view calls the finish
/// operation of its step, which moves on to the next step (the operations do
/// not check the current step). A new holder per login, so every login
/// starts at the first step; `finished` is final.
class StartupProcessCubit : public core::StateHolder<StartupProcessState>
{
public:
    StartupProcessCubit();

    void finishStructureExport();
    /// `updateAvailable` leads to the firmware update, else it is skipped.
    void finishFirmwareUpdateCheck(bool updateAvailable);
    void finishFirmwareUpdate();
    void finishPasswordUpdate();
    void finishDataPreloading();
    /// Migrations to run lead to the backup offer first; none end the sequence.
    void finishMigrationMandatoryCheck(QList<domain::MigrationRequireInformation> migrations);
    void finishCreateBackup();
    void finishMigration();
    void completeProcess();

private:
    void moveTo(StartupStep step);
};

} // namespace orbilume::application
