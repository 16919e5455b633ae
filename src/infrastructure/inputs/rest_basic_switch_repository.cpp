/*
 * Translates between pushbuttons with one switch function each and the callers and task modules
 * that make up that function on the gateway. Reading lists the switches, fetches all callers once
 * and derives each function in readSwitch from callers first and modules second. Writing goes
 * through applyChangedAttributes, which rebuilds the gateway objects with rewriteFunction where
 * needed, then writes scenes or press actions and reads the pushbutton back. That order matters,
 * because the writers look up the caller or module that rewriteFunction has just created. Members
 * are used after a co_await only once the lifetime token has been checked.
 */
#include "rest_basic_switch_repository.h"

#include "core/qv_logger.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using domain::BasicSwitch;
using domain::OutputSceneSetting;
using domain::SwitchFunction;

// A caller takes precedence over any module. Otherwise the first module alone decides: none gives
// inactive, a colour touch dim gives colorTouchDim, and any other module gives toggleScene if its
// switchFunction tag has the value toggleScene, else touchDim.
SwitchFunction functionOf(bool listedByCaller, const std::vector<dto::TaskModule> &modules)
{
    if (listedByCaller) {
        return SwitchFunction::scene;
    }
    if (modules.empty()) {
        return SwitchFunction::inactive;
    }
    const dto::TaskModule &first = modules.front();
    if (first.as<dto::ColorTouchDim>()) {
        return SwitchFunction::colorTouchDim;
    }
    // The map is held in a local because the pointer returned by find refers to an entry in it.
    const dto::TagMap tags = first.tags();
    const dto::Tag *function = tags.find(u"switchFunction"_s);
    return function && function->value() == u"toggleScene"_s ? SwitchFunction::toggleScene
                                                             : SwitchFunction::touchDim;
}

// Collects the outputs of all modules, not only the first. A group driven by two modules appears
// once, and a module without outputs adds nothing.
core::OrderedSet<QString> groupIdsOf(const std::vector<dto::TaskModule> &modules)
{
    core::OrderedSet<QString> ids;
    for (const dto::TaskModule &module : modules) {
        for (const dto::Output &output : module.outputs().value_or(QList<dto::Output>())) {
            ids.insert(output.id());
        }
    }
    return ids;
}

/// The toggled scenes of the first own module when it is a plain touch dim;
/// a later entry of one state replaces an earlier one.
BasicSwitch::OutputScenes outputScenesOf(const std::vector<dto::TaskModule> &ownModules)
{
    BasicSwitch::OutputScenes scenes;
    const auto *touchDim = ownModules.empty() ? nullptr : ownModules.front().as<dto::TouchDim>();
    if (!touchDim) {
        return scenes;
    }
    for (const dto::OutputScene &scene : touchDim->outputScenes()) {
        // Every state other than switchOnScene is taken as the second scene.
        const OutputSceneSetting setting = scene.state() == dto::OutputSceneState::switchOnScene
                                               ? OutputSceneSetting::firstScene
                                               : OutputSceneSetting::secondScene;
        // The scene id is the last path segment: "a/b/7" gives "7".
        scenes.set(setting, scene.sceneUrl().section(u'/', -1));
    }
    return scenes;
}

// Counts the settings that hold a scene id. An entry that is present but empty does not count, so
// one filled and one empty entry give 1.
qsizetype setOutputSceneCount(const BasicSwitch &pushbutton)
{
    qsizetype count = 0;
    for (const auto &[setting, sceneId] : pushbutton.outputScenes()) {
        count += sceneId.has_value() ? 1 : 0;
    }
    return count;
}

// Flattens two levels of optional: a setting without an entry and an entry without a scene both
// give nullopt.
std::optional<QString> outputSceneOf(const BasicSwitch &pushbutton, OutputSceneSetting setting)
{
    return pushbutton.outputScenes().value(setting).value_or(std::nullopt);
}

bool isTouchDimFunction(SwitchFunction function)
{
    return function == SwitchFunction::touchDim || function == SwitchFunction::colorTouchDim;
}

} // namespace

RestBasicSwitchRepository::RestBasicSwitchRepository(
    std::shared_ptr<IDeviceRestApi> devices, std::shared_ptr<ISceneRestApi> scenes,
    std::shared_ptr<TaskModuleMapping> taskModules, std::shared_ptr<CallerMapping> callers,
    std::shared_ptr<AggregatedGroupMapping> aggregatedGroups)
    : m_devices(std::move(devices))
    , m_scenes(std::move(scenes))
    , m_taskModules(std::move(taskModules))
    , m_callers(std::move(callers))
    , m_aggregatedGroups(std::move(aggregatedGroups))
{}

QCoro::Task<RestBasicSwitchRepository::Switches> RestBasicSwitchRepository::findAll()
{
    return read(std::nullopt);
}

QCoro::Task<RestBasicSwitchRepository::Switches>
RestBasicSwitchRepository::findByIds(core::OrderedSet<QString> ids)
{
    return read(std::move(ids));
}

QCoro::Task<RestBasicSwitchRepository::Switches>
RestBasicSwitchRepository::read(std::optional<core::OrderedSet<QString>> ids)
{
    auto alive = m_lifetime.token();
    auto listing = m_devices->getSwitchList();
    const dto::SwitchList list = co_await listing;
    alive.ensure();
    std::vector<QString> wanted;
    for (const dto::Switch &entry : list.devices()) {
        if (!ids || ids->contains(entry.id())) {
            wanted.push_back(entry.id());
        }
    }
    Switches result;
    // Returning here spares the read of the callers when nothing was asked for or none of the ids
    // is listed.
    if (wanted.empty()) {
        co_return result;
    }
    // The callers once for all pushbuttons: a scan of every caller per
    // pushbutton grew with the square of the site.
    auto findingCallers = m_callers->getSwitchCallersBySwitchId();
    CallerMapping::SwitchCallers callers = co_await findingCallers;
    alive.ensure();
    // Of several pushbuttons one that does not decode is left out; a read of
    // one alone fails with its error.
    const bool leavesOutUndecodable = !ids || ids->size() > 1;
    // The pushbuttons are read one after the other in list order. Each takes its callers out of
    // the map by move, as the map is not needed afterwards.
    for (const QString &id : wanted) {
        const auto named = callers.find(id);
        auto reading = readSwitch(id, named == callers.end() ? std::vector<dto::SwitchCaller>()
                                                             : std::move(named->second));
        std::optional<BasicSwitch> pushbutton;
        try {
            pushbutton = co_await reading;
        } catch (...) {
            // The rule depends on how many ids were asked for, not on how many were found. If A
            // does not decode, asking for A alone throws, asking for A and B gives B, and findAll
            // leaves A out. Errors that are not decoding errors are thrown in every case.
            if (!leavesOutUndecodable || !dto::warnIfUndecodable(id, std::current_exception())) {
                throw;
            }
        }
        alive.ensure();
        if (pushbutton) {
            result.insert(*pushbutton);
        }
    }
    co_return result;
}

// Own modules come first; the broadcast module stands in only if there are none and the pushbutton
// is in broadcast mode. The result can still be empty, which functionOf reads as inactive if no
// caller lists the pushbutton.
std::vector<dto::TaskModule> RestBasicSwitchRepository::servingModules(const QString &id,
                                                                       bool broadcastMode) const
{
    std::vector<dto::TaskModule> modules = m_taskModules->getTaskModulesBySwitchId(id);
    if (modules.empty() && broadcastMode) {
        if (std::optional<dto::TaskModule> broadcast =
                m_taskModules->getBroadcastSwitchTaskModule()) {
            modules.push_back(std::move(*broadcast));
        }
    }
    return modules;
}

QCoro::Task<BasicSwitch>
RestBasicSwitchRepository::readSwitch(QString id, std::vector<dto::SwitchCaller> callers)
{
    auto alive = m_lifetime.token();
    auto reading = m_devices->getSwitchDetails(id);
    const dto::Switch details = co_await reading;
    alive.ensure();
    const std::vector<dto::TaskModule> modules =
        servingModules(id, details.broadcastConnectionEnabled());
    const SwitchFunction function = functionOf(!callers.empty(), modules);
    core::OrderedSet<QString> sceneIds;
    core::OrderedSet<QString> groupIds;
    BasicSwitch::OutputScenes outputScenes;
    auto longPress = BasicSwitch::defaultLongPressAction;
    auto shortPress = BasicSwitch::defaultShortPressAction;
    if (isTouchDimFunction(function)) {
        groupIds = groupIdsOf(modules);
        // There is a first module here, because functionOf answers a touch-dim function only for a
        // non-empty list. A module of neither kind below keeps the default press actions.
        const dto::TaskModule &first = modules.front();
        if (const auto *touchDim = first.as<dto::TouchDim>()) {
            longPress = dto::longButtonPressActionOf(touchDim->dimMode());
            shortPress = dto::shortButtonPressActionOf(touchDim->switchMode());
        } else if (const auto *colorTouchDim = first.as<dto::ColorTouchDim>()) {
            longPress = dto::longButtonPressActionOf(colorTouchDim->dimMode());
            shortPress = dto::shortButtonPressActionOf(colorTouchDim->switchMode());
        }
    } else if (function == SwitchFunction::toggleScene) {
        // Looks at the pushbutton's own modules only. One that is served by the broadcast module
        // therefore gets the toggleScene function but no output scenes.
        outputScenes = outputScenesOf(m_taskModules->getTaskModulesBySwitchId(id));
    } else if (function == SwitchFunction::scene) {
        // Only the first caller's scenes are read, and writeScenes likewise changes only the first
        // caller it finds. The function is scene only for a non-empty caller list, so front() is
        // valid.
        for (const dto::SceneCallerScene &scene : callers.front().scenes()) {
            sceneIds.insert(scene.id());
        }
    }
    co_return BasicSwitch(id, domain::Name::withoutValidation(details.name().value_or(QString())),
                          dto::domainButtonState(details.buttonState()), function,
                          std::move(sceneIds), std::move(groupIds), std::move(outputScenes),
                          longPress, shortPress);
}

// Needs no lifetime token, since no member is used after the await.
QCoro::Task<bool> RestBasicSwitchRepository::isInBroadcastMode(QString id)
{
    auto reading = m_devices->getSwitchDetails(std::move(id));
    const dto::Switch details = co_await reading;
    co_return details.broadcastConnectionEnabled();
}

// Tests every listed switch with a detail read and then reads the matches in full through
// findByIds. With exactly one match, the rule for a single id applies, so a decoding error in that
// second read is thrown.
QCoro::Task<RestBasicSwitchRepository::Switches> RestBasicSwitchRepository::getBroadcastSwitches()
{
    auto alive = m_lifetime.token();
    auto listing = m_devices->getSwitchList();
    const dto::SwitchList list = co_await listing;
    alive.ensure();
    core::OrderedSet<QString> ids;
    for (const dto::Switch &entry : list.devices()) {
        auto testing = isInBroadcastMode(entry.id());
        bool broadcast = false;
        try {
            broadcast = co_await testing;
        } catch (...) {
            // After a decoding error the flag stays false, so the switch is left out like one that
            // is not in broadcast mode.
            if (!dto::warnIfUndecodable(entry.id(), std::current_exception())) {
                throw;
            }
        }
        alive.ensure();
        if (broadcast) {
            ids.insert(entry.id());
        }
    }
    auto finding = findByIds(std::move(ids));
    Switches switches = co_await finding;
    co_return switches;
}

QCoro::Task<> RestBasicSwitchRepository::ensureOwnTaskModuleExists(BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    auto testing = isInBroadcastMode(pushbutton.id());
    const bool broadcast = co_await testing;
    alive.ensure();
    if (broadcast) {
        auto rewriting = rewriteFunction(std::move(pushbutton));
        co_await rewriting;
    }
}

// Works in a fixed order: aggregated groups forget the pushbutton, its own modules are deleted,
// its callers are removed, and then the object for the new function is created. The broadcast
// module is not looked up here, as it may serve other pushbuttons. For inactive nothing is
// created, so the removal is the whole change.
QCoro::Task<> RestBasicSwitchRepository::rewriteFunction(BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    const std::vector<dto::TaskModule> own =
        m_taskModules->getTaskModulesBySwitchId(pushbutton.id());
    if (!own.empty()) {
        auto finding = m_aggregatedGroups->findAll();
        const std::vector<std::shared_ptr<AggregatedGroup>> groups = co_await finding;
        alive.ensure();
        // This has to precede the deletion: removeSwitch finds the module id to forget through the
        // pushbutton's modules in the mapping, so once they are gone the groups would keep a stale
        // id. Passing true restricts it to the group's own list, since the modules are deleted
        // next anyway.
        for (const std::shared_ptr<AggregatedGroup> &group : groups) {
            auto forgetting = group->removeSwitch(pushbutton, true);
            co_await forgetting;
            alive.ensure();
        }
        std::vector<QString> moduleIds;
        for (const dto::TaskModule &module : own) {
            moduleIds.push_back(module.id());
        }
        auto deleting = m_taskModules->deleteTaskModules(std::move(moduleIds));
        co_await deleting;
        alive.ensure();
    }
    auto removingCallers = m_callers->removeSwitchRelatedCallers(pushbutton);
    co_await removingCallers;
    alive.ensure();
    // Done after the old modules and callers are gone and before the new object is created, so
    // that details held from before the change are not used again.
    m_devices->invalidateSwitch(pushbutton.id());
    switch (pushbutton.switchFunction()) {
    case SwitchFunction::inactive: break;
    case SwitchFunction::scene: {
        auto creating = m_callers->createSwitchCaller(pushbutton);
        co_await creating;
        break;
    }
    case SwitchFunction::touchDim:
    case SwitchFunction::colorTouchDim:
    case SwitchFunction::toggleScene: {
        auto creating = m_taskModules->createSwitchRelatedTaskModule(pushbutton);
        co_await creating;
        break;
    }
    }
}

// Compares the two states and writes only what differs, unless a rewrite has produced a new
// gateway object that must be filled from the start. A changed pushbutton that is inactive needs
// nothing beyond the rewrite.
QCoro::Task<BasicSwitch> RestBasicSwitchRepository::applyChangedAttributes(BasicSwitch stored,
                                                                           BasicSwitch changed)
{
    auto alive = m_lifetime.token();
    // Asked before any rewrite, because both the decision to rewrite and the later scene writing
    // depend on the mode the pushbutton started in.
    auto testing = isInBroadcastMode(stored.id());
    const bool broadcast = co_await testing;
    alive.ensure();
    // writeOutputScenes can set a scene but not clear one, so a drop in the number of scenes needs
    // a new module. With two scenes stored and one in the changed state, 1 < 2 forces the rewrite.
    const bool fewerOutputScenes = stored.switchFunction() == SwitchFunction::toggleScene
                                   && changed.switchFunction() == SwitchFunction::toggleScene
                                   && setOutputSceneCount(changed) < setOutputSceneCount(stored);
    const bool rewrite =
        stored.switchFunction() != changed.switchFunction() || broadcast || fewerOutputScenes;
    if (rewrite) {
        auto rewriting = rewriteFunction(changed);
        co_await rewriting;
        alive.ensure();
    }
    if (changed.switchFunction() == SwitchFunction::scene) {
        // Passes the broadcast flag, not the rewrite flag. After a change of function the stored
        // state, as readSwitch builds it, has no scene ids, so the comparison already adds them
        // all. With the function unchanged the ids can be equal although the caller is new, and
        // only the flag gets them written.
        auto writing = writeScenes(stored, changed, broadcast);
        co_await writing;
        alive.ensure();
    } else if (changed.switchFunction() == SwitchFunction::toggleScene) {
        auto writing = writeOutputScenes(stored, changed, rewrite);
        co_await writing;
        alive.ensure();
    } else if (isTouchDimFunction(changed.switchFunction())) {
        auto writing = writePressActions(stored, changed, rewrite);
        co_await writing;
        alive.ensure();
    }
    auto rereading = findByIds({changed.id()});
    const Switches read = co_await rereading;
    if (read.isEmpty()) {
        throw std::out_of_range("The gateway no longer lists the pushbutton.");
    }
    co_return read.first();
}

QCoro::Task<> RestBasicSwitchRepository::writeScenes(BasicSwitch stored, BasicSwitch changed,
                                                     bool addAll)
{
    auto alive = m_lifetime.token();
    auto finding = m_callers->getSwitchCallersFromInput(changed.id());
    const std::vector<dto::SwitchCaller> callers = co_await finding;
    alive.ensure();
    // Without a caller there is nothing to attach scenes to, and the method ends without an error.
    if (callers.empty()) {
        co_return;
    }
    const QString callerId = callers.front().id();
    // Adds first and removes afterwards. With scenes 1 and 2 stored and 2 and 3 wanted, 3 is
    // added, 1 is removed and 2 is left alone.
    for (const QString &sceneId : changed.sceneIds()) {
        if (addAll || !stored.sceneIds().contains(sceneId)) {
            auto adding = m_scenes->addSceneCallerOutput(callerId, sceneId);
            co_await adding;
            alive.ensure();
        }
    }
    // The caller was created by the rewrite just before, so there are no old scenes to take off
    // it.
    if (addAll) {
        co_return;
    }
    for (const QString &sceneId : stored.sceneIds()) {
        if (!changed.sceneIds().contains(sceneId)) {
            auto removing = m_scenes->removeSceneCallerOutput(callerId, sceneId);
            co_await removing;
            alive.ensure();
        }
    }
}

QCoro::Task<> RestBasicSwitchRepository::writeOutputScenes(BasicSwitch stored, BasicSwitch changed,
                                                           bool rewritten)
{
    auto alive = m_lifetime.token();
    for (const OutputSceneSetting setting :
         {OutputSceneSetting::firstScene, OutputSceneSetting::secondScene}) {
        // An empty setting is skipped, not cleared. After a rewrite a scene is written even if it
        // equals the stored one.
        const std::optional<QString> scene = outputSceneOf(changed, setting);
        // A rewritten function has a new module without scenes: every set
        // scene is written to it.
        if (scene && (rewritten || scene != outputSceneOf(stored, setting))) {
            auto writing = m_taskModules->setOutputScene(setting, changed);
            co_await writing;
            alive.ensure();
        }
    }
}

// Short and long press are compared and written separately, so changing one leaves the other
// untouched. Both writes go to the first own module, the one readSwitch takes the actions from.
QCoro::Task<> RestBasicSwitchRepository::writePressActions(BasicSwitch stored, BasicSwitch changed,
                                                           bool rewritten)
{
    auto alive = m_lifetime.token();
    const std::vector<dto::TaskModule> own = m_taskModules->getTaskModulesBySwitchId(changed.id());
    // A missing module is logged and not treated as an error, so applyChangedAttributes still goes
    // on to read the pushbutton back.
    if (own.empty()) {
        core::QvLogger::instance().logData(u"BasicSwitch has no corresponding task module."_s,
                                           core::LogLevel::warning, u"repository"_s);
        co_return;
    }
    const QString moduleId = own.front().id();
    // A rewritten function has a new module with the gateway's default
    // actions: both actions are written to it.
    if (rewritten || changed.shortButtonPressAction() != stored.shortButtonPressAction()) {
        auto writing = m_taskModules->setTouchDimSwitchFunction(changed, moduleId);
        co_await writing;
        alive.ensure();
    }
    if (rewritten || changed.longButtonPressAction() != stored.longButtonPressAction()) {
        auto writing = m_taskModules->setTouchDimDimFunction(changed, moduleId);
        co_await writing;
    }
}

} // namespace orbilume::infrastructure
