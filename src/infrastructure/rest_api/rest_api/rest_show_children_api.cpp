#include "rest_show_children_api.h"

#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

RestShowChildrenApi::RestShowChildrenApi(std::shared_ptr<IRestCaller> restCaller)
    : m_restCaller(std::move(restCaller))
{}

QCoro::Task<Json> RestShowChildrenApi::getShowChildren()
{
    core::QvLogger::instance().logData(u"RestApi getting rest?ShowChildren"_s,
                                       core::LogLevel::verbose, u"restApi"_s);
    // The caller is kept by the frame: the API may be released meanwhile.
    const std::shared_ptr<IRestCaller> caller = m_restCaller;
    auto requesting = caller->request(RequestType::get, u"rest?showChildren"_s);
    const QvResponse response = co_await requesting;
    co_return caller->apiUtils().handleJsonMapResponse(response);
}

} // namespace orbilume::infrastructure
