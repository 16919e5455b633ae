#pragma once

#include "domain/site_location/location_service.h"

#include <exception>

namespace orbilume::test {

/// A location service whose gateway holds `stored`; `reload` publishes it,
/// or fails with `reloadError` when one is set; `update` fails with
/// `updateError` when one is set.
class FakeLocationService : public domain::LocationService
{
public:
    domain::LocationInfo stored;
    std::exception_ptr reloadError;
    std::exception_ptr updateError;
    int reloads = 0;

    QCoro::Task<> reload() override
    {
        ++reloads;
        if (reloadError) {
            std::rethrow_exception(reloadError);
        }
        updateState(stored);
        co_return;
    }
    QCoro::Task<> update(domain::LocationCoords coords) override
    {
        if (updateError) {
            std::rethrow_exception(updateError);
        }
        stored.coords = coords;
        updateState(stored);
        co_return;
    }
};

} // namespace orbilume::test
