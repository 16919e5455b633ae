#pragma once

#include "core/lifetime.h"
#include "domain/documents/base_migration.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// Older tools wrote a group's "color" tag as "#RRGGBB"; the program reads
/// the decimal text of the opaque ARGB value. The check stops at the first
/// group with a "#"; the run rewrites every such group's tag and sends its
/// other tags back unchanged. Gateway errors, and a value that is no number
/// once "#" reads "0xff", end the check or the run.
class GroupColorMigration final : public domain::BaseMigration
{
public:
    explicit GroupColorMigration(std::shared_ptr<IGroupRestApi> groups);

    QCoro::Task<domain::MigrationRequireInformation> getRequiredMigration() override;
    QCoro::Task<> executeMigration() override;

    /// The decimal text of the colour value: every "#" read as "0xff", a
    /// leading "0x" as hexadecimal. Throws `DomainErrorException` with
    /// `wrongConfiguration` when it is no number.
    static QString decimalColor(const QString &value);

private:
    std::shared_ptr<IGroupRestApi> m_groups;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
