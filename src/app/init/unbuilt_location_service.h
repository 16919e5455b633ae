#pragma once

#include "core/qv_logger.h"
#include "domain/domain_error.h"
#include "domain/site_location/location_service.h"

namespace orbilume::app {

/// The site location is not read from the gateway yet: the state stays at
/// the site without a position, a reload only says so in the log and an
/// update refuses.
class UnbuiltLocationService final : public domain::LocationService
{
public:
    QCoro::Task<> reload() override
    {
        core::QvLogger::instance().logData(
            QStringLiteral("The site location is not part of this build: not read"),
            core::LogLevel::warning);
        co_return;
    }
    QCoro::Task<> update(domain::LocationCoords) override
    {
        throw domain::DomainErrorException(domain::DomainError::unknown);
        co_return;
    }
};

} // namespace orbilume::app
