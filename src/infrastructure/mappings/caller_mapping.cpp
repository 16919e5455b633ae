/*
 * Creates, finds and deletes the switch callers of pushbuttons through the scene API. Creating one
 * takes three requests, namely create, set the input and activate; from the first to the last the
 * id stays in m_unfinishedCallers, so a repeated call goes on with the same caller. Finding and
 * removing read the gateway's list anew each time and fetch the details of each switch caller in
 * it, because pushbuttons are matched on the details.
 */
#include "caller_mapping.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

CallerMapping::CallerMapping(std::shared_ptr<ISceneRestApi> scenes)
    : m_scenes(std::move(scenes))
{}

QCoro::Task<QString> CallerMapping::createCaller(QString name)
{
    auto creating = m_scenes->createCaller(u"switchcaller"_s, name);
    const QString id = co_await creating;
    // Callers of this method never see an empty id, which createSwitchCaller relies on as its mark
    // for "none yet".
    if (id.isEmpty()) {
        throw std::runtime_error(
            "Orbilume Firmware not support this function. Please update to 1.14 or above");
    }
    co_return id;
}

QCoro::Task<> CallerMapping::createSwitchCaller(domain::BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    QString id;
    if (const auto unfinished = m_unfinishedCallers.find(pushbutton.id());
        unfinished != m_unfinishedCallers.end()) {
        // Copied out because another call may erase the entry while this one waits, which would
        // leave the iterator dangling.
        const QString remembered = unfinished->second;
        auto checking = isListedSwitchCaller(remembered);
        const bool usable = co_await checking;
        alive.ensure();
        // A caller deleted since (a rewritten function removes every caller
        // that lists the pushbutton) is forgotten and a new one is created.
        if (usable) {
            id = remembered;
        } else {
            m_unfinishedCallers.erase(pushbutton.id());
        }
    }
    if (id.isEmpty()) {
        auto creating = createCaller(pushbutton.name().text());
        id = co_await creating;
        alive.ensure();
        // Stored before the next request: if setting the input or activating fails, the next call
        // skips creation and repeats both steps.
        m_unfinishedCallers.insert_or_assign(pushbutton.id(), id);
    }
    auto setting = m_scenes->setCallerSwitchInput(id, pushbutton.id());
    co_await setting;
    alive.ensure();
    auto activating = m_scenes->activateCaller(id);
    co_await activating;
    alive.ensure();
    m_unfinishedCallers.erase(pushbutton.id());
}

QCoro::Task<bool> CallerMapping::isListedSwitchCaller(QString callerId)
{
    auto alive = m_lifetime.token();
    auto listing = m_scenes->getSceneCallerList();
    const dto::SceneCallerList list = co_await listing;
    alive.ensure();
    for (const dto::SceneCaller &caller : list.callers()) {
        if (caller.id() == callerId) {
            co_return caller.type() == dto::SceneCallerType::switchcaller;
        }
    }
    co_return false;
}

QCoro::Task<std::vector<dto::SwitchCaller>>
CallerMapping::getSwitchCallersFromInput(QString switchId)
{
    auto finding = getSwitchCallersBySwitchId();
    SwitchCallers bySwitch = co_await finding;
    auto found = bySwitch.find(switchId);
    co_return found == bySwitch.end() ? std::vector<dto::SwitchCaller>() : std::move(found->second);
}

QCoro::Task<CallerMapping::SwitchCallers> CallerMapping::getSwitchCallersBySwitchId()
{
    auto alive = m_lifetime.token();
    auto listing = m_scenes->getSceneCallerList();
    const dto::SceneCallerList list = co_await listing;
    alive.ensure();
    SwitchCallers bySwitch;
    for (const dto::SceneCaller &caller : list.callers()) {
        if (caller.type() != dto::SceneCallerType::switchcaller) {
            continue;
        }
        auto reading = m_scenes->getSceneCaller(caller.id());
        const dto::SceneCaller details = co_await reading;
        alive.ensure();
        const auto *switchCaller = details.as<dto::SwitchCaller>();
        // One mismatch between the listed type and the details fails the whole look-up, so no
        // partial map is returned.
        if (!switchCaller) {
            throw dto::JsonTypeError("Scene caller " + caller.id().toStdString()
                                     + " is no switch caller");
        }
        // A caller that names a pushbutton twice counts once for it.
        core::OrderedSet<QString> named;
        for (const dto::SceneCallerDevice &device : switchCaller->devices()) {
            // A caller that lists A and B is copied under both keys.
            if (named.insert(device.id())) {
                bySwitch[device.id()].push_back(*switchCaller);
            }
        }
    }
    co_return bySwitch;
}

// Deletes whole callers: one that lists A and B is gone for B too when A's callers are removed.
// m_unfinishedCallers is left as it is.
QCoro::Task<> CallerMapping::removeSwitchRelatedCallers(domain::BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    auto finding = getSwitchCallersFromInput(pushbutton.id());
    const std::vector<dto::SwitchCaller> callers = co_await finding;
    alive.ensure();
    std::vector<QString> ids;
    for (const dto::SwitchCaller &caller : callers) {
        ids.push_back(caller.id());
    }
    auto deleting = deleteCallers(std::move(ids));
    co_await deleting;
}

QCoro::Task<> CallerMapping::deleteCallers(std::vector<QString> callerIds)
{
    auto alive = m_lifetime.token();
    // The first failure ends the loop: with a, b, c and b failing, a is deleted and c is not
    // tried.
    for (const QString &id : callerIds) {
        auto deleting = m_scenes->deleteCaller(id);
        co_await deleting;
        alive.ensure();
    }
}

} // namespace orbilume::infrastructure
