#pragma once

#include "core/lifetime.h"
#include "domain/documents/base_migration.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// Older tools drove several light groups from one HCL colour sequencer; the
/// program expects one sequencer per group. The run replaces every HCL
/// sequencer (those without "Basic Lighting" in their name) by one
/// "HCL for group <group> - <sequencer>" per output, with the curve, the
/// links to modules driving that group and the scene memories of the scenes
/// the group holds, then deletes it.
///
/// The run can be taken up again after a failure: a replacement that is
/// already there (by its name, unless two sources of that name drive the
/// group) is completed instead of made twice, and the replacements of an
/// earlier run are not replaced themselves. Within a run each replacement
/// belongs to the one source it was made or taken for.
class HclMigration final : public domain::BaseMigration
{
public:
    HclMigration(std::shared_ptr<TaskModuleRestApi> modules, std::shared_ptr<IGroupRestApi> groups);

    /// Reads the modules in memory only.
    QCoro::Task<domain::MigrationRequireInformation> getRequiredMigration() override;
    QCoro::Task<> executeMigration() override;

    /// "HCL for group " + output name + " - " + sequencer name.
    static QString replacementName(const QString &groupName, const QString &sequencerName);

private:
    std::shared_ptr<TaskModuleRestApi> m_modules;
    std::shared_ptr<IGroupRestApi> m_groups;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
