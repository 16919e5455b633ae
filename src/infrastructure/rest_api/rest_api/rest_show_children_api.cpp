#include "rest_show_children_api.h"

#include "resource_paths.h"

#include "core/qv_logger.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The parsed map, or the parser's failure: the worker hands its failure
/// back instead of throwing it, so that the parser's own exception type
/// arrives at the caller.
struct Parsed
{
    std::shared_ptr<ShowChildrenMap> map;
    std::exception_ptr failure;
};

Parsed parse(const QByteArray &answer)
{
    try {
        return {std::make_shared<ShowChildrenMap>(ShowChildrenMap::fromAnswer(answer)), nullptr};
    } catch (...) {
        return {nullptr, std::current_exception()};
    }
}

} // namespace

RestShowChildrenApi::RestShowChildrenApi(std::shared_ptr<IRestCaller> restCaller)
    : m_endpoint(std::move(restCaller))
{}

QCoro::Task<ShowChildrenMap> RestShowChildrenApi::getShowChildren()
{
    core::QvLogger::instance().logData(u"RestApi getting rest?ShowChildren"_s,
                                       core::LogLevel::verbose, u"restApi"_s);
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.keepBytes = true;
    auto requesting =
        m_endpoint.call(RequestType::get, paths::showChildrenUri(), std::move(options));
    const QvResponse response = co_await requesting;
    alive.ensure();
    ApiUtils::throwUnlessSuccessful(response);
    // The whole configuration in one answer: parsed and indexed from its
    // bytes off the event loop.
    auto parsing = QtConcurrent::run(parse, response.bytes);
    const Parsed parsed = co_await parsing;
    alive.ensure();
    if (parsed.failure) {
        try {
            std::rethrow_exception(parsed.failure);
        } catch (const Json::parse_error &) {
            // Not the parser's error, whose text quotes the answer.
            ApiUtils::logUndecodable(QString::fromUtf8(response.bytes));
            throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
        }
    }
    co_return std::move(*parsed.map);
}

} // namespace orbilume::infrastructure
