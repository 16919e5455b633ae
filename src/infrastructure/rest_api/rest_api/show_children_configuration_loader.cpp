#include "show_children_configuration_loader.h"

#include "core/event_loop.h"

#include <QDebug>
#include <QThreadPool>

#include <exception>
#include <vector>
#include <utility>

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
/// document would keep the event loop busy for a frame or more.
void releaseOffEventLoop(ShowChildrenMap map)
{
    auto held = std::make_shared<ShowChildrenMap>(std::move(map));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace

ShowChildrenConfigurationLoader::ShowChildrenConfigurationLoader(
    std::shared_ptr<IRestShowChildrenApi> showChildrenApi, ShowChildrenFillTargets targets,
    core::Clock &clock)
    : m_showChildrenApi(std::move(showChildrenApi))
    , m_targets(std::move(targets))
    , m_stopwatch(clock)
{}

QCoro::Task<> ShowChildrenConfigurationLoader::loadConfiguration()
{
    auto alive = m_lifetime.token();
    m_stopwatch.printTime(u"start to load data"_s);
    ShowChildrenMap map;
    std::exception_ptr failure;
    try {
        auto loading = m_showChildrenApi->getShowChildren();
        map = co_await loading;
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
    m_stopwatch.printTime(u"done"_s);
    m_stopwatch.resetTime();
    const std::vector<std::pair<const char *, std::shared_ptr<ICachableApi>>> targets = {
        {"task modules", m_targets.taskModules},
        {"sensor groups", m_targets.sensorGroups},
        {"groups", m_targets.groups},
        {"devices", m_targets.devices},
        {"scenes", m_targets.scenes},
        {"device types", m_targets.deviceTypes},
        {"structures", m_targets.structures},
    };
    for (const auto &[name, api] : targets) {
        if (!api) {
            continue;
        }
        fill(name, *api, map);
        // The event loop runs between two fills, so that a large
        // configuration does not hold it up for all of them at once.
        co_await core::skipFrame();
        if (!alive) {
            co_return;
        }
    }
    releaseOffEventLoop(std::move(map));
}

void ShowChildrenConfigurationLoader::fill(const char *name, ICachableApi &api,
                                           const ShowChildrenMap &map)
{
    try {
        api.fillWithShowChildren(map);
    } catch (...) {
        printToDebugConsole(u"Filling the %1 from the configuration failed: %2"_s.arg(
            QLatin1StringView(name), describe(std::current_exception())));
    }
}

} // namespace orbilume::infrastructure
