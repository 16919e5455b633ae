#pragma once

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// Fills the REST caches with one request at session start.
class OrbilumeInitialConfigurationLoader
{
public:
    virtual ~OrbilumeInitialConfigurationLoader() = default;

    virtual QCoro::Task<> loadConfiguration() = 0;
};

} // namespace orbilume::domain
