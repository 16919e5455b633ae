#pragma once

#include "core/lifetime.h"
#include "domain/documents/base_migration.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// Older tools built base light ("Basic Lighting") from a boolean sequencer
/// that presence controls link to, with "Basic Lighting" colour sequencers
/// for its level and time; the program keeps it in the scene memories of
/// the presence controls. The run writes level and follow-up time into
/// every scene memory of the presence controls linking to a boolean
/// sequencer, then deletes the colour sequencers and the boolean sequencer.
/// A time-based boolean sequencer cannot be carried over: it is deleted
/// with its colour sequencers and the scene memories stay as they were.
///
/// Each boolean sequencer is migrated on its own: a failure is logged and
/// the next one is migrated, and after the last the run fails with the
/// first failure, so that the migration is not reported as done.
class BasicLightingMigration final : public domain::BaseMigration
{
public:
    explicit BasicLightingMigration(std::shared_ptr<TaskModuleRestApi> modules);

    /// Reads the modules in memory; any failure answers `migrationError`.
    QCoro::Task<domain::MigrationRequireInformation> getRequiredMigration() override;
    QCoro::Task<> executeMigration() override;

    /// The DALI level of a lightness of 1..100 percent; throws
    /// `std::out_of_range` outside.
    static int levelOfLightness(qint64 percent);

private:
    std::shared_ptr<TaskModuleRestApi> m_modules;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
