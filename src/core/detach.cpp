#include "detach.h"

#include "qv_logger.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace orbilume::core {

namespace {

QCoro::Task<> awaitAndLog(QCoro::Task<> task, QString what)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        QvLogger::instance().logData(u"%1 failed: %2"_s.arg(what, QString::fromUtf8(error.what())),
                                     LogLevel::exception);
    } catch (...) {
        QvLogger::instance().logData(u"%1 failed"_s.arg(what), LogLevel::exception);
    }
}

} // namespace

void detach(QCoro::Task<> task, QString what)
{
    // The returned task is dropped on purpose: QCoro keeps the coroutine
    // alive until it finishes.
    (void)awaitAndLog(std::move(task), std::move(what));
}

} // namespace orbilume::core
