#pragma once

#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// Whether the gateway's legacy structure database was already migrated.
class StructureMigrationRestApi
{
public:
    explicit StructureMigrationRestApi(std::shared_ptr<IRestCaller> restCaller);

    /// True when the gateway reports a last migration date. Gateways without
    /// the legacy database answer 501: that raises no session error but
    /// throws `DomainErrorException` (`technicalError`) like any non-2xx.
    QCoro::Task<bool> isLastMigrationDateSet();

private:
    RestEndpoint m_endpoint;
};

} // namespace orbilume::infrastructure
