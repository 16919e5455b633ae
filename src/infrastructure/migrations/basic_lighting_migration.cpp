/*
 * Moves base-light settings from old sequencers into the scene memories of presence controls. The
 * check and the run each take a snapshot of the store sorted by module kind; the check judges from
 * it whether a migration is due, and the run hands each boolean sequencer to a helper coroutine.
 * From there the path leads over the presence controls linking to it to their other links, which
 * name the colour sequencers. Settings are written before anything is deleted, so a failed write
 * leaves the old sequencers in place.
 */
#include "basic_lighting_migration.h"

#include "core/qv_logger.h"
#include "domain/light_management/brightness.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::MigrationRequireInformation;

namespace {

const QString basicLighting = u"Basic Lighting"_s;

/// The modules in memory, sorted into the three kinds the migration reads.
struct BaseLightModules
{
    std::vector<dto::ColorSequencer> colorSequencers;
    std::vector<dto::BooleanSequencer> booleanSequencers;
    std::vector<dto::MotionSensorControl> presenceControls;

    explicit BaseLightModules(const TaskModuleRestApi &modules)
    {
        for (const dto::TaskModule &module : modules.values()) {
            if (const auto *color = module.as<dto::ColorSequencer>()) {
                // Colour sequencers count only with this text in their name, case included; the
                // other two kinds are taken whatever their name.
                if (color->name().contains(basicLighting)) {
                    colorSequencers.push_back(*color);
                }
            } else if (const auto *boolean = module.as<dto::BooleanSequencer>()) {
                booleanSequencers.push_back(*boolean);
            } else if (const auto *presence = module.as<dto::MotionSensorControl>()) {
                presenceControls.push_back(*presence);
            }
        }
    }
};

bool linksTo(const QList<dto::Link> &links, const QString &moduleId)
{
    return std::any_of(links.begin(), links.end(),
                       [&](const dto::Link &link) { return link.id() == moduleId; });
}

/// Whether the boolean sequencer switches by the clock, which a base light
/// cannot; what it does is logged.
bool isTimeBased(const dto::BooleanSequencer &sequencer)
{
    const dto::Eventing eventing = sequencer.generalParameters().eventing();
    // Seven events and a sequence count of seven still pass; eight of either makes it time-based.
    // The iteration count only chooses what is logged and does not change the answer.
    const bool timeBased = eventing.events().size() > 7 || sequencer.sequenceCount() > 7;
    const auto log = [&](const QString &setting) {
        core::QvLogger::instance().logData(sequencer.id() + u" setting: "_s + setting,
                                           core::LogLevel::info);
    };
    if (eventing.iterations().count() == 1) {
        log(u"Interval"_s);
    } else if (eventing.iterations().count() == 0) {
        log(u"Permanent"_s);
    }
    if (timeBased) {
        log(u"Time Based"_s);
    }
    return timeBased;
}

bool needsTimeBasedSetting(const BaseLightModules &modules)
{
    // Follows each colour sequencer to the first presence control linking to it, and on to the
    // first boolean sequencer that control links to. A time-based sequencer that no such chain
    // reaches is not reported.
    for (const dto::ColorSequencer &color : modules.colorSequencers) {
        const auto presence =
            std::find_if(modules.presenceControls.begin(), modules.presenceControls.end(),
                         [&](const dto::MotionSensorControl &control) {
                             return linksTo(control.links(), color.id());
                         });
        if (presence == modules.presenceControls.end()) {
            continue;
        }
        const auto boolean =
            std::find_if(modules.booleanSequencers.begin(), modules.booleanSequencers.end(),
                         [&](const dto::BooleanSequencer &sequencer) {
                             return linksTo(presence->links(), sequencer.id());
                         });
        if (boolean != modules.booleanSequencers.end() && isTimeBased(*boolean)) {
            return true;
        }
    }
    return false;
}

/// What the first colour sequencer of a base light says.
dto::Json baseLightOf(const dto::ColorSequencer &color)
{
    qint64 level = 0;
    const QList<dto::ColorSequence> points = color.colorSequence();
    // No point, or a first point without lightness, leaves level 0. A lightness that is present
    // must lie in 1..100: 0 percent throws and does not become level 0.
    if (!points.isEmpty() && points.constFirst().lightness()) {
        level = BasicLightingMigration::levelOfLightness(points.constFirst().lightness()->value());
    }
    qint64 followUpTime = 0;
    const dto::Eventing eventing = color.generalParameters().eventing();
    // Minutes become seconds: "5" gives 300. A missing minute counts as "0", and the time also
    // stays 0 with no events or another iteration maximum.
    if (!eventing.events().isEmpty() && eventing.iterations().maximum() == 1) {
        const std::optional<dto::EventValueAbsolute> minute =
            eventing.events().constFirst().minute();
        const QString text = minute ? minute->value() : u"0"_s;
        bool isInteger = false;
        followUpTime = text.toLongLong(&isInteger) * 60;
        // A 0 s follow-up time written for a minute that did not read would
        // be lost with the old modules: the sequencer is left as it is.
        if (!isInteger) {
            throw std::invalid_argument("the follow-up minute \"" + text.toStdString()
                                        + "\" is no integer");
        }
    }
    return {{"followUpTime", followUpTime}, {"level", level}};
}

/// Migrates one boolean sequencer with the presence controls linking to it.
QCoro::Task<> migrate(std::shared_ptr<TaskModuleRestApi> api, BaseLightModules modules,
                      dto::BooleanSequencer boolean)
{
    // The coroutine works on parameters passed by value, so they stay valid across the waits even
    // if the migration object goes away.
    std::vector<dto::MotionSensorControl> presence;
    for (const dto::MotionSensorControl &control : modules.presenceControls) {
        if (linksTo(control.links(), boolean.id())) {
            presence.push_back(control);
        }
    }
    QStringList otherIds;
    for (const dto::MotionSensorControl &control : presence) {
        const QList<dto::Link> links = control.links();
        // Each control gives its first link that is not the boolean sequencer, and each id is kept
        // once. Links b, c1, c2 give c1 for boolean sequencer b; a second control naming c1 adds
        // nothing.
        const auto other = std::find_if(links.begin(), links.end(), [&](const dto::Link &link) {
            return link.id() != boolean.id();
        });
        if (other != links.end() && !otherIds.contains(other->id())) {
            otherIds.append(other->id());
        }
    }
    std::vector<dto::ColorSequencer> colors;
    for (const QString &id : otherIds) {
        const auto color = std::find_if(
            modules.colorSequencers.begin(), modules.colorSequencers.end(),
            [&](const dto::ColorSequencer &sequencer) { return sequencer.id() == id; });
        // An id that is no "Basic Lighting" colour sequencer drops out here, so that module is
        // neither read for values nor deleted.
        if (color != modules.colorSequencers.end()) {
            colors.push_back(*color);
        }
    }
    // With a time-based sequencer or no colour sequencer the writes are skipped, but the deletions
    // below still run.
    if (!isTimeBased(boolean) && !colors.empty()) {
        // Worked out before the first write, so a lightness or minute that throws leaves the
        // modules untouched. Only the first colour sequencer supplies the values.
        const dto::Json baseLight = baseLightOf(colors.front());
        for (const dto::MotionSensorControl &control : presence) {
            const QList<dto::TaskModuleScene> scenes = control.scenes();
            for (const dto::TaskModuleScene &scene : scenes) {
                const auto *memory = scene.sceneMemory().as<dto::MotionSensorControlSceneMemory>();
                if (!memory) {
                    throw dto::JsonTypeError("a presence control scene memory of another kind");
                }
                // The active flag and general parameters are taken over as read; the base light is
                // what changes. Each scene has its own request, so a failure part-way keeps the
                // scenes already written.
                const dto::Json body = {
                    {"scene",
                     {{"id", scene.id().toStdString()},
                      {"sceneMemory",
                       {{"active", memory->active()},
                        {"generalParameters", memory->generalParameters().toJson()},
                        {"baseLight", baseLight},
                        {"type", "motionSensorControlSceneMemory"}}}}}};
                auto writing = api->updateRaw(control.id(), body);
                co_await writing;
            }
        }
    }
    for (const dto::ColorSequencer &color : colors) {
        auto deleting = api->deleteTaskModule(color.id());
        co_await deleting;
    }
    // The boolean sequencer goes last because the check and the run both look for boolean
    // sequencers: if an earlier deletion fails, it is still there to be found again.
    auto deleting = api->deleteTaskModule(boolean.id());
    co_await deleting;
}

} // namespace

BasicLightingMigration::BasicLightingMigration(std::shared_ptr<TaskModuleRestApi> modules)
    : m_modules(std::move(modules))
{}

int BasicLightingMigration::levelOfLightness(qint64 percent)
{
    if (percent < 1 || percent > 100) {
        throw std::out_of_range("lightness outside 1..100 percent");
    }
    return domain::Brightness::daliOfPerceivedPercent(int(percent));
}

QCoro::Task<MigrationRequireInformation> BasicLightingMigration::getRequiredMigration()
{
    try {
        const BaseLightModules modules(*m_modules);
        // Boolean sequencers alone decide: leftover "Basic Lighting" colour sequencers without one
        // need no migration.
        if (modules.booleanSequencers.empty()) {
            co_return MigrationRequireInformation::noMigrationRequired;
        }
        co_return needsTimeBasedSetting(modules)
            ? MigrationRequireInformation::migrationRequiredForBasicLightingTimeInterval
            : MigrationRequireInformation::migrationRequiredForBasicLighting;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"The base-light check failed: "_s
                                               + QString::fromLocal8Bit(error.what()),
                                           core::LogLevel::warning);
    }
    co_return MigrationRequireInformation::migrationError;
}

QCoro::Task<> BasicLightingMigration::executeMigration()
{
    auto alive = m_lifetime.token();
    const std::shared_ptr<TaskModuleRestApi> api = m_modules;
    // One snapshot serves the whole run, so deletions made on the way do not disturb the loop. If
    // taking it throws, the run fails before any request.
    const BaseLightModules modules(*api);
    std::exception_ptr firstFailure;
    for (const dto::BooleanSequencer &boolean : modules.booleanSequencers) {
        try {
            auto migrating = migrate(api, modules, boolean);
            co_await migrating;
        } catch (const core::ObjectReleasedError &) {
            // A released object ends the run at once; it is not logged as one sequencer's failure.
            throw;
        } catch (const std::exception &error) {
            core::QvLogger::instance().logData(u"Migration of basic light with "_s + boolean.id()
                                                   + u" has failed. "_s
                                                   + QString::fromLocal8Bit(error.what()),
                                               core::LogLevel::warning);
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
        // Stands outside the try block, so its exception leaves the run and is not counted as a
        // failed migration.
        alive.ensure();
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

} // namespace orbilume::infrastructure
