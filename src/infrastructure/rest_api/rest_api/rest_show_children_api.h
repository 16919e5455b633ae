#pragma once

#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// Reads the gateway's whole configuration in one request.
class IRestShowChildrenApi
{
public:
    virtual ~IRestShowChildrenApi() = default;

    /// The decoded answer of GET "rest?showChildren": the root object with
    /// the key "rest" mapping every resource path to its JSON. A non-2xx
    /// status throws `DomainErrorException`.
    virtual QCoro::Task<Json> getShowChildren() = 0;
};

class RestShowChildrenApi final : public IRestShowChildrenApi
{
public:
    explicit RestShowChildrenApi(std::shared_ptr<IRestCaller> restCaller);

    QCoro::Task<Json> getShowChildren() override;

private:
    RestEndpoint m_endpoint;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
