#pragma once

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// Reads the gateway's session settings and switches persistent saving on.
class GatewaySessionReader
{
public:
    virtual ~GatewaySessionReader() = default;

    /// Whether the gateway saves its configuration persistently; a freshly
    /// set-up gateway does not until its administrator password is changed.
    virtual QCoro::Task<bool> isPersistentSavingEnabled() = 0;
    /// Makes the gateway save its configuration persistently from now on.
    virtual QCoro::Task<> enablePersistentSaving() = 0;
};

} // namespace orbilume::domain
