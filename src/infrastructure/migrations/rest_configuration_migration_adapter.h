#pragma once

#include "core/lifetime.h"
#include "domain/documents/base_migration.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/orbilume_system/firmware_ports.h"

#include <memory>
#include <vector>

namespace orbilume::infrastructure {

/// The four configuration migrations of a gateway. The check asks them in
/// the order structure database, HCL, base light, group colour and keeps
/// every answer that names a migration; the run converts in the order HCL,
/// group colour, base light, structure import. A failing check or run ends
/// the call with its error: what was found or converted before stays so.
class RestConfigurationMigrationAdapter final : public domain::ConfigurationMigrationAdapter
{
public:
    struct Migrations
    {
        std::shared_ptr<domain::StructureDatabaseMigration> structureDatabase;
        std::shared_ptr<domain::BaseMigration> hcl;
        std::shared_ptr<domain::BaseMigration> basicLighting;
        std::shared_ptr<domain::BaseMigration> groupColor;
    };

    explicit RestConfigurationMigrationAdapter(Migrations migrations);

    /// Appends to the list of the earlier checks of this adapter, which is
    /// never cleared.
    QCoro::Task<QList<domain::MigrationRequireInformation>> getRequiredMigration() override;
    /// Only the structure database's answer; the list is left alone.
    QCoro::Task<domain::MigrationRequireInformation> getStructureMigrationRequired() override;
    /// Runs what the list names, base light once for both of its answers;
    /// the export and a failed check start nothing.
    QCoro::Task<> executeMigration() override;

private:
    /// In the order of the check.
    std::vector<std::shared_ptr<domain::BaseMigration>> checked() const;

    Migrations m_migrations;
    QList<domain::MigrationRequireInformation> m_required;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
