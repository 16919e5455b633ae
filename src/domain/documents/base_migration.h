#pragma once

#include "domain/orbilume_system/firmware.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// One configuration migration: a check whether the gateway holds the old
/// form, and the conversion. Failures of the conversion are thrown.
class BaseMigration
{
public:
    virtual ~BaseMigration() = default;

    virtual QCoro::Task<MigrationRequireInformation> getRequiredMigration() = 0;
    virtual QCoro::Task<> executeMigration() = 0;
};

} // namespace orbilume::domain
