/*
 * Splits multi-group colour sequencers into one sequencer per output and deletes the originals.
 * `executeMigration` fixes its list of sources first and then handles them output by output:
 * `earlierReplacement` looks for a sequencer to complete, `replaceForGroup` creates or completes
 * it through gateway calls, and the resulting id goes into `taken`. Each step in `replaceForGroup`
 * compares with the store before adding anything, which makes it repeatable. The source is deleted
 * last, so it stays in place when a step before that throws.
 */
#include "hcl_migration.h"

#include "core/ordered_set.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::MigrationRequireInformation;

namespace {

// `replacementName` writes this text and `isReplacement` recognises it, so a changed text would
// make a later run treat older replacements as sources.
const QString replacementPrefix = u"HCL for group "_s;

// A module without an outputs field counts as one with an empty list, so callers can count and
// search without a check of their own.
QList<dto::Output> outputsOf(const dto::TaskModule &module)
{
    return module.outputs().value_or(QList<dto::Output>());
}

QList<dto::Output> outputsOf(const dto::ColorSequencer &sequencer)
{
    return sequencer.outputs().value_or(QList<dto::Output>());
}

bool hasOutput(const QList<dto::Output> &outputs, const QString &groupId)
{
    return std::any_of(outputs.begin(), outputs.end(),
                       [&](const dto::Output &output) { return output.id() == groupId; });
}

/// The colour sequencers held in memory whose name has no "Basic Lighting".
std::vector<dto::ColorSequencer> hclSequencers(const TaskModuleRestApi &modules)
{
    std::vector<dto::ColorSequencer> sequencers;
    for (const dto::TaskModule &module : modules.values()) {
        const auto *sequencer = module.as<dto::ColorSequencer>();
        if (sequencer && !sequencer->name().contains(u"Basic Lighting"_s)) {
            // Stores a copy, so the result does not point into the module list while a run awaits
            // gateway calls.
            sequencers.push_back(*sequencer);
        }
    }
    return sequencers;
}

bool drivesSeveralGroups(const dto::ColorSequencer &sequencer)
{
    return outputsOf(sequencer).size() > 1;
}

/// A replacement made by an earlier run: it drives one group at most.
bool isReplacement(const dto::ColorSequencer &sequencer)
{
    // Both halves are needed: "HCL for group Hall - Day" with one output is left alone, but with
    // two outputs it counts as a source and is split again.
    return sequencer.name().startsWith(replacementPrefix) && !drivesSeveralGroups(sequencer);
}

/// The replacement of `sequencer` for `output` that an interrupted earlier
/// run left: the sequencer of its name that no replacement of this run has
/// taken. The name cannot tell apart two sources of one name that drive the
/// same group; such sources each get a new replacement, so neither curve is
/// posted onto the other's.
std::optional<QString> earlierReplacement(const TaskModuleRestApi &modules,
                                          const std::vector<dto::ColorSequencer> &sources,
                                          const dto::ColorSequencer &sequencer,
                                          const dto::Output &output,
                                          const core::OrderedSet<QString> &taken)
{
    // Example: two sources are both named "Day", one driving groups 1 and 2, the other 2 and 3.
    // Group 2 is ambiguous for both, while groups 1 and 3 can still be matched by name.
    const bool ambiguous =
        std::any_of(sources.begin(), sources.end(), [&](const dto::ColorSequencer &other) {
            return other.id() != sequencer.id() && other.name() == sequencer.name()
                   && hasOutput(outputsOf(other), output.id());
        });
    if (ambiguous) {
        return std::nullopt;
    }
    const QString name = HclMigration::replacementName(output.name(), sequencer.name());
    // Reads the modules afresh instead of using the caller's list, so replacements made in this
    // run can turn up too. `taken` keeps one from being handed out twice, for example when two
    // groups share a name.
    for (const dto::ColorSequencer &candidate : hclSequencers(modules)) {
        if (candidate.name() == name && !taken.contains(candidate.id())) {
            return candidate.id();
        }
    }
    return std::nullopt;
}

/// The replacement as the store holds it now.
dto::ColorSequencer current(const TaskModuleRestApi &modules, const QString &id)
{
    const std::optional<dto::TaskModule> module = modules.get(id);
    const auto *sequencer = module ? module->as<dto::ColorSequencer>() : nullptr;
    // An id that is no longer in the store and a module of another kind end in the same error.
    if (!sequencer) {
        throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
    }
    return *sequencer;
}

bool linksTo(const dto::ColorSequencer &sequencer, const QString &moduleId)
{
    const QList<dto::Link> links = sequencer.links();
    return std::any_of(links.begin(), links.end(),
                       [&](const dto::Link &link) { return link.id() == moduleId; });
}

bool holdsScene(const dto::ColorSequencer &sequencer, const QString &sceneId)
{
    const QList<dto::TaskModuleScene> scenes = sequencer.scenes();
    return std::any_of(scenes.begin(), scenes.end(),
                       [&](const dto::TaskModuleScene &scene) { return scene.id() == sceneId; });
}

// Holds only what can be sent in one call whatever the group. Outputs, links and scenes are left
// out because `replaceForGroup` has to check each of them against the group first.
dto::Json curveOf(const dto::ColorSequencer &sequencer)
{
    dto::Json points = dto::Json::array();
    for (const dto::ColorSequence &point : sequencer.colorSequence()) {
        points.push_back(point.toJson());
    }
    return {{"active", sequencer.active()},
            {"colorSequence", std::move(points)},
            {"generalParameters", sequencer.generalParameters().toJson()}};
}

/// Makes the replacement of `sequencer` for one group, or completes the
/// `earlier` one; gives its id.
QCoro::Task<QString> replaceForGroup(std::shared_ptr<TaskModuleRestApi> modules,
                                     std::shared_ptr<IGroupRestApi> groups,
                                     dto::ColorSequencer sequencer, dto::Output output,
                                     std::optional<QString> earlier)
{
    QString id;
    if (earlier) {
        id = *earlier;
    } else {
        auto creating = modules->createTaskModule(
            u"colorsequencer"_s, HclMigration::replacementName(output.name(), sequencer.name()));
        id = co_await creating;
    }
    // Sent for an earlier replacement too, since an interrupted run may have stopped between
    // creating the sequencer and giving it its curve.
    auto curve = modules->addRaw(id, curveOf(sequencer));
    co_await curve;
    // `current` is asked again before each addition instead of once at the start, because the
    // calls in between change the replacement.
    if (!hasOutput(outputsOf(current(*modules, id)), output.id())) {
        const QString url = u'/' + paths::lightGroupUri(output.id());
        auto adding = modules->addRaw(id, {{"outputUrl", url.toStdString()}});
        co_await adding;
    }
    const QList<dto::Link> links = sequencer.links();
    for (const dto::Link &link : links) {
        const std::optional<dto::TaskModule> linked = modules->get(link.id());
        // A link is carried over when its module is known, drives this group and is not linked
        // yet. If the source links to a module that drives only group 2, the replacement for group
        // 1 goes without that link.
        if (!linked || !hasOutput(outputsOf(*linked), output.id())
            || linksTo(current(*modules, id), linked->id())) {
            continue;
        }
        const QString url = u'/' + paths::taskmoduleUri(linked->id());
        auto linking = modules->addRaw(id, {{"linkUrl", url.toStdString()}});
        co_await linking;
    }
    auto reading = groups->getGroupInformation(output.id());
    const dto::GroupInformation group = co_await reading;
    const QList<dto::GroupInformationScene> groupScenes =
        group.scenes().value_or(QList<dto::GroupInformationScene>());
    const QList<dto::TaskModuleScene> scenes = sequencer.scenes();
    for (const dto::TaskModuleScene &scene : scenes) {
        const bool inGroup = std::any_of(
            groupScenes.begin(), groupScenes.end(),
            [&](const dto::GroupInformationScene &held) { return held.id() == scene.id(); });
        if (!inGroup) {
            continue;
        }
        // Only adding the scene depends on this check. The memory below is written in either case,
        // as an interrupted run may have added the scene without its memory.
        if (!holdsScene(current(*modules, id), scene.id())) {
            const QString url = u"/rest/devices/scenes/"_s + scene.id();
            auto adding = modules->addRaw(id, {{"sceneUrl", url.toStdString()}});
            co_await adding;
        }
        const dto::Json memory = {
            {"scene",
             {{"id", scene.id().toStdString()}, {"sceneMemory", scene.sceneMemory().toJson()}}}};
        auto writing = modules->updateRaw(id, memory);
        co_await writing;
    }
    co_return id;
}

} // namespace

HclMigration::HclMigration(std::shared_ptr<TaskModuleRestApi> modules,
                           std::shared_ptr<IGroupRestApi> groups)
    : m_modules(std::move(modules))
    , m_groups(std::move(groups))
{}

QString HclMigration::replacementName(const QString &groupName, const QString &sequencerName)
{
    return replacementPrefix + groupName + u" - "_s + sequencerName;
}

// One sequencer with two outputs is enough to require the migration; sequencers with a single
// output never do by themselves.
QCoro::Task<MigrationRequireInformation> HclMigration::getRequiredMigration()
{
    const std::vector<dto::ColorSequencer> sequencers = hclSequencers(*m_modules);
    co_return std::any_of(sequencers.begin(), sequencers.end(), drivesSeveralGroups)
        ? MigrationRequireInformation::hclMigrationRequired
        : MigrationRequireInformation::noMigrationRequired;
}

QCoro::Task<> HclMigration::executeMigration()
{
    auto alive = m_lifetime.token();
    // The local copies keep both interfaces alive across the awaits, independently of this
    // object's members.
    const std::shared_ptr<TaskModuleRestApi> modules = m_modules;
    const std::shared_ptr<IGroupRestApi> groups = m_groups;
    const std::vector<dto::ColorSequencer> sequencers = hclSequencers(*modules);
    // The same test as in `getRequiredMigration`. Once it lets the run through, sequencers with a
    // single output are replaced as well, unless they already are replacements.
    if (std::none_of(sequencers.begin(), sequencers.end(), drivesSeveralGroups)) {
        co_return;
    }
    std::vector<dto::ColorSequencer> sources;
    std::copy_if(sequencers.begin(), sequencers.end(), std::back_inserter(sources),
                 [](const dto::ColorSequencer &sequencer) { return !isReplacement(sequencer); });
    // Filled after each output and before the next lookup, so `earlierReplacement` sees what the
    // previous outputs have claimed.
    core::OrderedSet<QString> taken;
    for (const dto::ColorSequencer &sequencer : sources) {
        const QList<dto::Output> outputs = outputsOf(sequencer);
        for (const dto::Output &output : outputs) {
            auto replacing =
                replaceForGroup(modules, groups, sequencer, output,
                                earlierReplacement(*modules, sources, sequencer, output, taken));
            const QString made = co_await replacing;
            taken.insert(made);
            alive.ensure();
        }
        // Must stay after the loop over the outputs: the source is the only place a repeated run
        // can read the curve, links and scenes from.
        auto deleting = modules->deleteTaskModule(sequencer.id());
        co_await deleting;
        alive.ensure();
    }
}

} // namespace orbilume::infrastructure
