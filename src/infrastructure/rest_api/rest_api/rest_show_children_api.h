#pragma once

#include "core/lifetime.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"
#include "infrastructure/rest_api/rest_api/show_children_map.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// Reads the gateway's whole configuration in one request.
class IRestShowChildrenApi
{
public:
    virtual ~IRestShowChildrenApi() = default;

    /// The flat map under "rest" of the answer to GET "rest?showChildren",
    /// parsed and indexed off the event loop. A non-2xx status throws
    /// `DomainErrorException`, and so does an answer that is no JSON
    /// (`wrongObjectType`); one of the wrong shape `dto::JsonTypeError`.
    virtual QCoro::Task<ShowChildrenMap> getShowChildren() = 0;
};

class RestShowChildrenApi final : public IRestShowChildrenApi
{
public:
    explicit RestShowChildrenApi(std::shared_ptr<IRestCaller> restCaller);

    QCoro::Task<ShowChildrenMap> getShowChildren() override;

private:
    RestEndpoint m_endpoint;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
