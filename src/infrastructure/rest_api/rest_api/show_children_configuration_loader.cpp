#include "show_children_configuration_loader.h"

#include <QDebug>

#include <exception>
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
    Json answer;
    std::exception_ptr failure;
    try {
        auto loading = m_showChildrenApi->getShowChildren();
        answer = co_await loading;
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
    const auto rest = answer.find("rest");
    if (rest == answer.end() || !rest->is_object()) {
        printToDebugConsole(
            u"Loading the configuration failed: the answer has no \"rest\" object"_s);
        co_return;
    }
    fill(*rest);
}

void ShowChildrenConfigurationLoader::fill(const Json &map)
{
    const std::pair<const char *, const std::shared_ptr<ICachableApi> &> targets[] = {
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
        try {
            api->fillWithShowChildren(map);
        } catch (...) {
            printToDebugConsole(u"Filling the %1 from the configuration failed: %2"_s.arg(
                QLatin1StringView(name), describe(std::current_exception())));
        }
    }
}

} // namespace orbilume::infrastructure
