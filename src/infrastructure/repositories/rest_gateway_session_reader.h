#pragma once

#include "core/lifetime.h"
#include "domain/orbilume_system/gateway_session_reader.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The session settings: GET "rest/system/session", and a PUT of
/// {"persistentSaving": true} to switch persistent saving on.
class RestGatewaySessionReader final : public domain::GatewaySessionReader
{
public:
    explicit RestGatewaySessionReader(std::shared_ptr<ISystemRestApi> systemApi);

    QCoro::Task<bool> isPersistentSavingEnabled() override;
    QCoro::Task<> enablePersistentSaving() override;

private:
    std::shared_ptr<ISystemRestApi> m_systemApi;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
