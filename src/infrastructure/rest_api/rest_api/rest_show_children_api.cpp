#include "rest_show_children_api.h"

#include "resource_paths.h"

#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

RestShowChildrenApi::RestShowChildrenApi(std::shared_ptr<IRestCaller> restCaller)
    : m_endpoint(std::move(restCaller))
{}

QCoro::Task<Json> RestShowChildrenApi::getShowChildren()
{
    core::QvLogger::instance().logData(u"RestApi getting rest?ShowChildren"_s,
                                       core::LogLevel::verbose, u"restApi"_s);
    auto alive = m_lifetime.token();
    auto requesting = m_endpoint.call(RequestType::get, paths::showChildrenUri());
    const QvResponse response = co_await requesting;
    alive.ensure();
    // The whole configuration in one answer: decoded off the event loop.
    auto decoding = ApiUtils::handleLargeJsonMapResponse(response);
    Json children = co_await decoding;
    alive.ensure();
    co_return children;
}

} // namespace orbilume::infrastructure
