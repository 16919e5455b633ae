#include "show_children_configuration_loader.h"

#include "core/event_loop.h"
#include "core/stopwatch_printer.h"
#include "infrastructure/rest_api/dto/value_pool.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

void printToDebugConsole(const QString &message)
{
    qDebug().noquote() << message;
}

/// Destroys the whole configuration on a worker thread: freeing a large
/// answer would keep the event loop busy for a frame or more.
void releaseOffEventLoop(std::shared_ptr<const ShowChildrenMap> map)
{
    QThreadPool::globalInstance()->start([held = std::move(map)]() mutable { held.reset(); });
}

} // namespace

ShowChildrenConfigurationLoader::ShowChildrenConfigurationLoader(
    std::shared_ptr<IRestShowChildrenApi> showChildrenApi, ShowChildrenFillTargets targets)
    : m_showChildrenApi(std::move(showChildrenApi))
    , m_targets(std::move(targets))
{}

QCoro::Task<> ShowChildrenConfigurationLoader::loadConfiguration()
{
    auto alive = m_lifetime.token();
    // Held to the end: a reader that decides writes from a cache waits for
    // the whole configuration, and a reader already running finishes first.
    std::vector<core::AsyncMutex::Guard> fillGuards;
    {
        // Scoped: no API is held here beyond its own read below.
        std::vector<ApiPtr> locked = {
            m_targets.taskModules, m_targets.sensorGroups, m_targets.groups,    m_targets.devices,
            m_targets.scenes,      m_targets.deviceTypes,  m_targets.structures};
        for (const ApiPtr &api : locked) {
            if (core::AsyncMutex *lock = api ? api->fillLock() : nullptr) {
                auto locking = lock->lock();
                auto guard = co_await locking;
                fillGuards.push_back(std::move(guard));
                if (!alive) {
                    co_return;
                }
            }
        }
    }
    core::StopwatchPrinter::shared().printTime(u"start to load data"_s);
    std::shared_ptr<const ShowChildrenMap> map;
    std::exception_ptr failure;
    try {
        auto loading = m_showChildrenApi->getShowChildren();
        auto loaded = co_await loading;
        map = std::make_shared<const ShowChildrenMap>(std::move(loaded));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        // The session ended while the answer was on its way.
        co_return;
    }
    if (failure) {
        printToDebugConsole(u"Loading the configuration failed: "_s + describe(failure));
        co_return;
    }
    core::StopwatchPrinter::shared().printTime(u"done"_s);
    core::StopwatchPrinter::shared().resetTime();
    // Each read holds its API until the read has ended, whichever way the
    // load ends: a read on a worker thread never outlives its API, even when
    // the loader is released meanwhile.
    std::vector<Pending> pending;
    {
        const std::vector<std::pair<const char *, ApiPtr>> targets = {
            {"task modules", m_targets.taskModules},
            {"sensor groups", m_targets.sensorGroups},
            {"groups", m_targets.groups},
            {"devices", m_targets.devices},
            {"scenes", m_targets.scenes},
            {"device types", m_targets.deviceTypes},
            {"structures", m_targets.structures},
        };
        for (const auto &[name, api] : targets) {
            if (api) {
                pending.push_back({name, api, startRead(*api, map)});
            }
        }
    }
    releaseOffEventLoop(std::move(map));
    std::exception_ptr ending;
    try {
        for (Pending &next : pending) {
            const Read read = co_await next.read;
            const ApiPtr api = std::exchange(next.api, nullptr);
            if (!alive) {
                break;
            }
            takeIn(next.name, read);
            // The event loop runs between two APIs taking their parts in, so
            // that a large configuration does not hold it up for all at once.
            co_await core::skipFrame();
            if (!alive) {
                break;
            }
        }
    } catch (...) {
        ending = std::current_exception();
    }
    // Ended early: the reads still running keep their APIs until they end.
    for (Pending &next : pending) {
        if (next.api) {
            co_await next.read;
            next.api.reset();
        }
    }
    if (ending) {
        std::rethrow_exception(ending);
    }
}

void ShowChildrenConfigurationLoader::takeIn(const char *name, const Read &read)
{
    std::exception_ptr failure = read.failure;
    if (!failure) {
        try {
            (*read.commit)();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        printToDebugConsole(u"Filling the %1 from the configuration failed: %2"_s.arg(
            QLatin1StringView(name), describe(failure)));
    }
}

QFuture<ShowChildrenConfigurationLoader::Read>
ShowChildrenConfigurationLoader::startRead(ICachableApi &api,
                                           std::shared_ptr<const ShowChildrenMap> map)
{
    return QtConcurrent::run([&api, map = std::move(map)] {
        // Values the configuration repeats are held once.
        const dto::ValuePool values;
        try {
            return Read{std::make_shared<ICachableApi::Commit>(api.readShowChildren(*map)),
                        nullptr};
        } catch (...) {
            return Read{nullptr, std::current_exception()};
        }
    });
}

} // namespace orbilume::infrastructure
