/*
 * Asks the gateway for the state of its database migration with a single read and reduces the
 * answer to a yes or no.
 */
#include "structure_migration_rest_api.h"

#include "resource_paths.h"

#include "infrastructure/rest_api/dto/system_maintenance_dto.h"

namespace orbilume::infrastructure {

StructureMigrationRestApi::StructureMigrationRestApi(std::shared_ptr<IRestCaller> restCaller)
    : m_endpoint(std::move(restCaller))
{}

QCoro::Task<bool> StructureMigrationRestApi::isLastMigrationDateSet()
{
    auto reading = m_endpoint.read<dto::IsStructureMigrationDoneResponse>(
        paths::uri(paths::kDbMigration), {501});
    const dto::IsStructureMigrationDoneResponse answer = co_await reading;
    // An empty date in a successful answer counts as not migrated.
    co_return !answer.lastMigration().isEmpty();
}

} // namespace orbilume::infrastructure
