// The configuration migrations: the adapter's check and run order with
// scripted migrations; the group-colour, HCL and base-light migrations
// against the stand-in, with the writes they send.

#include "../light_management/light_management_gateway.h"
#include "core/completer.h"
#include "infrastructure/migrations/basic_lighting_migration.h"
#include "infrastructure/migrations/group_color_migration.h"
#include "infrastructure/migrations/hcl_migration.h"
#include "infrastructure/migrations/rest_configuration_migration_adapter.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <deque>
#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::MigrationRequireInformation;
using test::runTask;

namespace {

using Required = QList<MigrationRequireInformation>;

/// What the scripted migrations did, in order: "check <name>" and
/// "run <name>".
struct Journal
{
    // All migrations of one adapter append here, so the relative order of calls across them can be
    // compared as a single list.
    QStringList calls;
    /// The name whose run throws.
    QString failingRun;
    /// While set, every check waits for it.
    std::shared_ptr<core::Completer<>> gate;
};

/// A migration that answers its checks from a queue (then "nothing") and
/// writes its calls into the journal.
struct Script
{
    // Goes into the journal entries and is compared with Journal::failingRun, so the text a test
    // puts there must match exactly, as in "group colour".
    QString name;
    // Shared with the test, which still reads the calls and completes the gate after the
    // migrations are gone.
    std::shared_ptr<Journal> journal;
    // The front entry answers the next check. Once the queue is empty, further checks answer
    // noMigrationRequired.
    std::deque<MigrationRequireInformation> answers;

    // Records the call and takes the answer before waiting at the gate. After the wait the
    // coroutine touches its own locals and no member, because adapterReleasedDuringItsCheck lets
    // go of the adapter while a check is parked here. Keep new member accesses above the co_await.
    QCoro::Task<MigrationRequireInformation> check()
    {
        const std::shared_ptr<Journal> held = journal;
        held->calls.append(u"check "_s + name);
        MigrationRequireInformation answer = MigrationRequireInformation::noMigrationRequired;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // The gate is copied into the coroutine frame, which keeps the completer alive for the
        // length of the wait even if the journal were released.
        if (const std::shared_ptr<core::Completer<>> gate = held->gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        co_return answer;
    }

    // The journal entry comes before the throw, so a failing run still shows up in the calls. As
    // this is a coroutine, the exception is kept in the task and surfaces where the task is
    // awaited, not at the call.
    QCoro::Task<> run()
    {
        journal->calls.append(u"run "_s + name);
        if (journal->failingRun == name) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        co_return;
    }
};

/// A migration of the port's kind that follows its script.
template<typename Port>
class Scripted : public Port
{
public:
    // Takes the script by value and moves it in, so a test's answer queue is used up here and not
    // in the caller's copy.
    explicit Scripted(Script script)
        : m_script(std::move(script))
    {}
    QCoro::Task<MigrationRequireInformation> getRequiredMigration() override
    {
        return m_script.check();
    }
    QCoro::Task<> executeMigration() override { return m_script.run(); }

protected:
    // Protected so that ScriptedStructureMigration can write its export into the same journal.
    Script m_script;
};

using ScriptedMigration = Scripted<domain::BaseMigration>;

// The structure port has an export besides check and run. It leaves "export" in the journal, so a
// test that compares the full call list would notice if executeMigration triggered it.
class ScriptedStructureMigration final : public Scripted<domain::StructureDatabaseMigration>
{
public:
    using Scripted::Scripted;
    QCoro::Task<> exportProjectAsJsonData() override
    {
        m_script.journal->calls.append(u"export"_s);
        co_return;
    }
};

/// The answers of one check, in check order.
struct Answers
{
    // One queue per migration, with one entry for each successive check: two entries in
    // basicLighting script two calls of getRequiredMigration. A queue left out stays empty and
    // answers "nothing".
    std::deque<MigrationRequireInformation> structure{}, hcl{}, basicLighting{}, groupColor{};
};

/// The member names of the answers ("hclMigrationRequired", ...).
QStringList named(const Required &answers)
{
    QStringList names;
    for (const MigrationRequireInformation answer : answers) {
        // Keeps what follows the first dot: "Type.hclMigrationRequired" becomes
        // "hclMigrationRequired".
        names.append(domain::toString(answer).section(u'.', 1));
    }
    return names;
}

// Wraps the one answer in a list to reuse the overload above. The list has exactly one entry, so
// constFirst() has something to return, and the name is copied out before the temporary list goes
// away.
QString named(MigrationRequireInformation answer)
{
    return named(Required{answer}).constFirst();
}

// Builds the adapter under test with four scripted migrations on one journal. The names given here
// are the ones that allChecked, the expected runs and failingRun have to repeat.
std::unique_ptr<RestConfigurationMigrationAdapter> adapter(const std::shared_ptr<Journal> &journal,
                                                           Answers answers)
{
    // Captures by reference, which holds because the lambda is used within this function and not
    // stored.
    const auto scripted = [&](const QString &name, std::deque<MigrationRequireInformation> queue) {
        return std::make_shared<ScriptedMigration>(Script{name, journal, std::move(queue)});
    };
    return std::make_unique<RestConfigurationMigrationAdapter>(
        RestConfigurationMigrationAdapter::Migrations{
            .structureDatabase = std::make_shared<ScriptedStructureMigration>(
                Script{u"structure"_s, journal, std::move(answers.structure)}),
            .hcl = scripted(u"hcl"_s, std::move(answers.hcl)),
            .basicLighting = scripted(u"basic lighting"_s, std::move(answers.basicLighting)),
            .groupColor = scripted(u"group colour"_s, std::move(answers.groupColor)),
        });
}

/// The lighting site with presence control 1 on the hall, the HCL
/// sequencer "S1" on the hall and the office (linked to the presence
/// control, with scene 201, which only the hall holds), "S2" on the office
/// alone and "Basic Lighting 1" on both.
struct HclGateway : test::LightManagementGateway
{
    // The order of the create() calls fixes the ids the tests spell out: the presence control is
    // 1, S1 is 2, S2 is 3 and "Basic Lighting 1" is 4. The first module a test or a migration adds
    // is therefore 5. Inserting a module here shifts the ids in the expected writes.
    HclGateway()
    {
        auto &modules = *taskModules;
        runTask(modules.readAll());
        presence = create(u"motionsensorcontrol"_s, u"Presence"_s, {u"101"_s});
        s1 = create(u"colorsequencer"_s, u"S1"_s, {u"101"_s, u"102"_s});
        runTask(modules.linkTaskModules(s1, presence));
        // The scene goes to the hall, group 101, before S1 takes it up. The office, group 102,
        // does not get it, which is why the office's replacement is expected without any scene
        // write.
        runTask(groups->addScene(u"101"_s, u"201"_s));
        runTask(modules.addScene(s1, u"201"_s));
        // Sends the same text that the migration is later expected to PUT to the hall's
        // replacement, so fixture and expectation cannot drift apart.
        runTask(modules.updateRaw(s1, nlohmann::ordered_json::parse(s1Scene.toStdString())));
        // Gives S1 a curve of one point. The extra pair of braces around the point makes
        // colorSequence an array holding one object; without it the point itself would become the
        // value. The fields must agree with s1Curve, which spells out the same point as text.
        runTask(modules.postTaskModuleData(
            s1,
            {{"active", true},
             {"colorSequence",
              {{{"index", 0},
                {"distanceToNext", 3600},
                {"colorTemperatureActive", true},
                {"hsActive", false},
                {"lightnessActive", false},
                {"colorTemperature", {{"minimum", 2700}, {"maximum", 6500}, {"value", 3000}}}}}}}));
        // S2 gets neither a curve nor an active flag, so its replacement is expected to receive
        // emptyCurve.
        create(u"colorsequencer"_s, u"S2"_s, {u"102"_s});
        // A colour sequencer on two groups that the HCL migration must leave alone: after the run
        // it is still listed with 101 and 102.
        create(u"colorsequencer"_s, u"Basic Lighting 1"_s, {u"101"_s, u"102"_s});
    }

    QString create(const QString &type, const QString &name, const QStringList &groupIds)
    {
        const QString id = runTask(taskModules->createTaskModule(type, name));
        for (const QString &groupId : groupIds) {
            runTask(taskModules->addOutputGroupToTaskModule(id, groupId));
        }
        return id;
    }

    /// The colour sequencers in memory as "name: group ids".
    QStringList sequencers() const
    {
        QStringList result;
        for (const dto::TaskModule &module : taskModules->values()) {
            if (module.type() != dto::TaskModuleType::colorsequencer) {
                continue;
            }
            QStringList outputs;
            // A module without an outputs value counts as one with no groups.
            for (const dto::Output &output : module.outputs().value_or(QList<dto::Output>())) {
                outputs.append(output.id());
            }
            // The number of links is part of the text as well: a replacement on the hall that is
            // linked to the presence control reads "HCL for group Hall - S1: 101 links 1".
            result.append(module.name() + u": "_s + outputs.join(u',') + u" links "_s
                          + QString::number(module.links().size()));
        }
        return result;
    }

    // Kept so that a test can link a further sequencer to the presence control, as the interrupted
    // run does.
    QString presence;
    QString s1;

    // The JSON texts here are compared with the logged writes character by character, so the order
    // of the keys and the absence of blanks matter.
    static inline const QString s1Scene =
        uR"({"scene":{"id":"201","sceneMemory":{"active":true,"type":"colorSequencerSceneMemory"}}})"_s;
    // A single object member without the enclosing braces; the two curves below add them. It has
    // to stay above them, since static inline members of a class are initialised in the order they
    // are declared and both curves read it.
    static inline const QString eventing =
        uR"("generalParameters":{"eventing":{"eventingIterationsMaxReached":false,"events":[],)"
        uR"("iterations":{"count":-1,"maximum":-1},"relative":false}})"_s;
    static inline const QString s1Curve =
        uR"({"active":true,"colorSequence":[{"colorTemperatureActive":true,"distanceToNext":3600,)"
        uR"("hsActive":false,"index":0,"lightnessActive":false,)"
        uR"("colorTemperature":{"minimum":2700,"maximum":6500,"value":3000}}],)"_s
        + eventing + u"}"_s;
    // What a sequencer that never had a curve is copied as: inactive, no points, but with the
    // eventing block.
    static inline const QString emptyCurve =
        uR"({"active":false,"colorSequence":[],)"_s + eventing + u"}"_s;
};

/// Task modules written straight into the stand-in: presence controls
/// (each with one scene and links), "Basic Lighting" colour sequencers and
/// boolean sequencers, read into memory as the session's preload does.
struct BaseLightGateway : test::LightManagementGateway
{
    // The two optionals separate "not there" from a value that is there but unusable, such as a
    // lightness of 0 or a minute of "ten".
    struct Light
    {
        QString id;
        /// Lightness of the first curve point in percent; none: no point.
        std::optional<int> lightness;
        /// The minute of the one event; none: no event.
        std::optional<QString> minute;
    };

    // Writes a presence control with one scene whose memory holds no baseLight yet; the migration
    // is expected to add it. The two shutOffDelay values differ, 300 for the module and 120 for
    // the scene, so the 120 in the expected memory shows that the scene's own value is kept.
    void presence(const QString &id, const QString &sceneId, const QStringList &links)
    {
        put(id, u"motionsensorcontrol"_s,
            {{"isLinkable", true},
             {"motionDetected", false},
             {"isMotionControlSwitchedOn", true},
             {"generalParameters", {{"shutOffDelay", 300}}},
             {"links", linksTo(links)},
             {"scenes",
              {{{"id", sceneId.toStdString()},
                {"name", "On"},
                {"url", "rest/devices/scenes/" + sceneId.toStdString()},
                {"sceneMemory",
                 {{"active", true},
                  {"generalParameters", {{"shutOffDelay", 120}}},
                  {"type", "motionSensorControlSceneMemory"}}}}}}});
    }

    void light(const Light &light)
    {
        // Created as an array so that a light without a point sends [] and not null.
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        // Tests whether a lightness was given, not its value: 0 still produces a curve point,
        // which the out-of-range test relies on.
        if (light.lightness) {
            points.push_back(
                {{"index", 0},
                 {"distanceToNext", 0},
                 {"colorTemperatureActive", false},
                 {"hsActive", false},
                 {"lightnessActive", true},
                 {"lightness",
                  {{"dali", 0}, {"minimum", 0}, {"maximum", 100}, {"value", *light.lightness}}}});
        }
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        // An empty text still counts as given, so it yields an event whose minute is "".
        if (light.minute) {
            events.push_back({{"minute", {{"value", light.minute->toStdString()}}}});
        }
        // The name set here replaces the default that put() fills in, so module 21 is called
        // "Basic Lighting 21" in its document as well as in the module list.
        put(light.id, u"colorsequencer"_s,
            {{"name", "Basic Lighting " + light.id.toStdString()},
             {"colorSequence", points},
             {"generalParameters",
              {{"eventing",
                {{"events", events}, {"iterations", {{"count", 1}, {"maximum", 1}}}}}}}});
    }

    // The default of 2 stands for a sequencer whose base light can be carried over. With 8 the
    // check answers migrationRequiredForBasicLightingTimeInterval and the base light is dropped.
    void boolean(const QString &id, int sequenceCount = 2)
    {
        put(id, u"booleansequencer"_s,
            {{"isLinkable", true},
             {"currentValue", false},
             {"sceneCount", 0},
             {"sequenceCount", sequenceCount},
             {"generalParameters",
              {{"eventing",
                {{"events", nlohmann::ordered_json::array()},
                 {"iterations", {{"count", 0}, {"maximum", -1}}}}}}}});
    }

    void load() { runTask(taskModules->readAll()); }

    // The scene memory a presence control should receive: %1 is the scene id, %2 the switch mode,
    // %3 the follow-up time in seconds and %4 the level. Tests fill the first two in one arg()
    // call and then the numbers one by one; each single arg() replaces the lowest placeholder
    // left, so time must come before level.
    static inline const QString memory =
        uR"({"scene":{"id":"%1","sceneMemory":{"active":true,"generalParameters":{"shutOffDelay":120,)"
        uR"("switchMode":"%2"},"baseLight":{"followUpTime":%3,"level":%4},)"
        uR"("type":"motionSensorControlSceneMemory"}}})"_s;

private:
    static nlohmann::ordered_json linksTo(const QStringList &ids)
    {
        // Starts as an array so that a control without links gets [] and not null.
        nlohmann::ordered_json links = nlohmann::ordered_json::array();
        for (const QString &id : ids) {
            links.push_back({{"id", id.toStdString()},
                             {"name", id.toStdString()},
                             {"url", "rest/devices/taskmodules/" + id.toStdString()}});
        }
        return links;
    }

    // Stores the module twice, as its own document and as an entry in the module list, as
    // readAll() starts from the list. The entry is appended without looking for an existing one,
    // so an id may be put once per gateway.
    void put(const QString &id, const QString &type, nlohmann::ordered_json fields)
    {
        const QString url = u"rest/devices/taskmodules/"_s + id;
        nlohmann::ordered_json module = {{"id", id.toStdString()},
                                         {"name", id.toStdString()},
                                         {"type", type.toStdString()},
                                         {"url", url.toStdString()},
                                         {"active", true}};
        // The caller's fields win over the defaults above. This must happen before the list entry
        // is built, which takes its name from the merged document.
        module.update(fields);
        standIn->setResource(url, module);
        auto list = standIn->resource(u"rest/devices/taskmodules"_s)
                        .value_or(nlohmann::ordered_json{
                            {"moduleCount", 0}, {"modules", nlohmann::ordered_json::array()}});
        list["modules"].push_back({{"active", true},
                                   {"id", id.toStdString()},
                                   {"name", module["name"]},
                                   {"type", type.toStdString()},
                                   {"url", url.toStdString()}});
        // Taken from the array's size instead of being counted up, so the two agree whatever the
        // list held before.
        list["moduleCount"] = list["modules"].size();
        standIn->setResource(u"rest/devices/taskmodules"_s, list);
    }
};

// The order in which one getRequiredMigration() asks the migrations. The run order differs: HCL,
// group colour, basic lighting, structure.
const QStringList allChecked{u"check structure"_s, u"check hcl"_s, u"check basic lighting"_s,
                             u"check group colour"_s};

} // namespace

// QTest passes column values through Qt's metatype system, so the types used in addColumn and
// QFETCH are declared here. The macro has to stand outside any namespace, hence its place after
// the closing brace.
Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(Required)

class TstConfigurationMigrations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the scripted answers, how often to check, the list the last check must return
    // and the runs expected afterwards.
    void adapterChecksThenRunsInItsOrder_data()
    {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("checks");
        QTest::addColumn<Required>("required");
        QTest::addColumn<QStringList>("runs");
        using M = MigrationRequireInformation;
        QTest::newRow("nothing to migrate") << Answers{} << 1 << Required{} << QStringList{};
        QTest::newRow("all four: checked in one order, run in another")
            << Answers{.structure = {M::structureDatabaseMigrationImportRequired},
                       .hcl = {M::hclMigrationRequired},
                       .basicLighting = {M::migrationRequiredForBasicLighting},
                       .groupColor = {M::groupColorMigrationRequired}}
            << 1
            << Required{M::structureDatabaseMigrationImportRequired, M::hclMigrationRequired,
                        M::migrationRequiredForBasicLighting, M::groupColorMigrationRequired}
            << QStringList{u"run hcl"_s, u"run group colour"_s, u"run basic lighting"_s,
                           u"run structure"_s};
        // The first check finds the time-interval answer and the second the plain one. Both stay
        // in the list, in the order found, yet they stand for the same migration, which must run a
        // single time.
        QTest::newRow("a second check appends; both base-light answers run it once")
            << Answers{.basicLighting = {M::migrationRequiredForBasicLightingTimeInterval,
                                         M::migrationRequiredForBasicLighting}}
            << 2
            << Required{M::migrationRequiredForBasicLightingTimeInterval,
                        M::migrationRequiredForBasicLighting}
            << QStringList{u"run basic lighting"_s};
        QTest::newRow("a failed base-light check is listed but runs nothing")
            << Answers{.basicLighting = {M::migrationError}} << 1 << Required{M::migrationError}
            << QStringList{};
        // The answer is listed, but executeMigration must leave neither "run structure" nor
        // "export" in the journal.
        QTest::newRow("the export belongs to the earlier step")
            << Answers{.structure = {M::structureDatabaseMigrationExportRequired}} << 1
            << Required{M::structureDatabaseMigrationExportRequired} << QStringList{};
    }
    void adapterChecksThenRunsInItsOrder()
    {
        QFETCH(Answers, answers);
        QFETCH(int, checks);
        QFETCH(Required, required);
        QFETCH(QStringList, runs);
        const auto journal = std::make_shared<Journal>();
        const auto migrations = adapter(journal, answers);
        Required found;
        QStringList expected;
        for (int check = 0; check < checks; ++check) {
            // Overwriting is enough because the adapter returns the whole list gathered so far,
            // not just the new answers.
            found = runTask(migrations->getRequiredMigration());
            // A repeated check asks all four migrations again, so two checks put eight entries
            // before the first run.
            expected += allChecked;
        }
        QCOMPARE(named(found), named(required));
        runTask(migrations->executeMigration());
        QCOMPARE(journal->calls, expected + runs);
    }

    // getStructureMigrationRequired() must ask the structure migration and no other. The run
    // afterwards adds nothing, so the journal ends with that single check.
    void structureCheckAloneIsNotListed()
    {
        const auto journal = std::make_shared<Journal>();
        const auto migrations = adapter(
            journal,
            Answers{.structure = {
                        MigrationRequireInformation::structureDatabaseMigrationExportRequired}});
        QCOMPARE(named(runTask(migrations->getStructureMigrationRequired())),
                 u"structureDatabaseMigrationExportRequired"_s);
        runTask(migrations->executeMigration());
        QCOMPARE(journal->calls, QStringList{u"check structure"_s});
    }

    // Group colour is second in the run order. HCL has run by then, the failing run is still
    // journalled, and basic lighting and structure must not appear. The error has to reach the
    // caller unchanged.
    void failingRunStopsTheLaterOnes()
    {
        using M = MigrationRequireInformation;
        const auto journal = std::make_shared<Journal>();
        journal->failingRun = u"group colour"_s;
        const auto migrations =
            adapter(journal, Answers{.structure = {M::structureDatabaseMigrationImportRequired},
                                     .hcl = {M::hclMigrationRequired},
                                     .basicLighting = {M::migrationRequiredForBasicLighting},
                                     .groupColor = {M::groupColorMigrationRequired}});
        runTask(migrations->getRequiredMigration());
        QCOMPARE(test::failureOf(migrations->executeMigration()), u"DomainError.technicalError"_s);
        QCOMPARE(journal->calls, (allChecked + QStringList{u"run hcl"_s, u"run group colour"_s}));
    }

    void adapterReleasedDuringItsCheck()
    {
        const auto journal = std::make_shared<Journal>();
        // Set before the check begins, so that the structure check, the first in order, stops at
        // the gate.
        journal->gate = std::make_shared<core::Completer<>>();
        auto migrations = adapter(
            journal,
            Answers{.structure = {
                        MigrationRequireInformation::structureDatabaseMigrationImportRequired}});
        // The task is kept and not awaited, leaving the check in progress while the adapter is
        // destroyed.
        auto checking = migrations->getRequiredMigration();
        test::flushEvents();
        migrations.reset();
        // Opened after the reset on purpose of order: the check resumes when its adapter no longer
        // exists and must end with ObjectReleasedError instead of an answer. Completing the gate
        // first would let it finish normally.
        journal->gate->complete();
        QCOMPARE(test::failureOf(std::move(checking)), u"ObjectReleasedError"_s);
    }

    // The decimal is the colour with a full byte FF in front. For "#FF0000" that is 0xFFFF0000, or
    // 4278190080 + 16711680 = 4294901760. Values that cannot be read list the expected failure in
    // the same column.
    void groupColorTagsBecomeDecimal_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("red") << u"#FF0000"_s << u"4294901760"_s;
        QTest::newRow("small letters") << u"#00ff00"_s << u"4278255360"_s;
        QTest::newRow("no hexadecimal digits") << u"#red"_s << u"DomainError.wrongConfiguration"_s;
        QTest::newRow("a hash inside") << u"12#34"_s << u"DomainError.wrongConfiguration"_s;
    }
    void groupColorTagsBecomeDecimal()
    {
        QFETCH(QString, value);
        QFETCH(QString, decimal);
        QString result;
        const QString failure =
            test::failureOfCall([&] { result = GroupColorMigration::decimalColor(value); });
        // failureOfCall() yields "none" when nothing was thrown; then the result counts, otherwise
        // the name of the failure does. That lets one column cover both kinds of row.
        QCOMPARE(failure == u"none"_s ? result : failure, decimal);
    }

    void groupColorMigrationRewritesOnlyHashTags()
    {
        test::LightManagementGateway gateway;
        QVERIFY(gateway.started);
        const auto tag = [&](const QString &id, const nlohmann::ordered_json &tags) {
            auto document = *gateway.standIn->resource(u"rest/devices/lights/groups/"_s + id);
            document["tags"] = tags;
            gateway.standIn->setResource(u"rest/devices/lights/groups/"_s + id, document);
        };
        tag(u"101"_s, {"icon=lamp", "color: #FF0000", "room: 3"});
        // Already decimal, so this group must not appear among the writes.
        tag(u"102"_s, {"color: 4278190335"});
        GroupColorMigration migration(gateway.groups);

        gateway.clearLog();
        QCOMPARE(named(runTask(migration.getRequiredMigration())),
                 u"groupColorMigrationRequired"_s);
        // The first group with a "#" ends the check.
        QCOMPARE(gateway.log(), (QStringList{u"GET rest/devices/lights/groups"_s,
                                             u"GET rest/devices/lights/groups/101"_s}));

        gateway.clearLog();
        runTask(migration.executeMigration());
        // The POST carries the full tag list. Tags that are no colour go back as they were and in
        // their old place, so that converting one does not drop the others.
        QCOMPARE(gateway.writes(),
                 QStringList{u"POST rest/devices/lights/groups/101 "
                             u"{\"tags\":[\"icon=lamp\",\"color: 4294901760\",\"room: 3\"]}"_s});
        // The rewritten tags no longer contain a "#", so a further check finds nothing to do.
        QCOMPARE(named(runTask(migration.getRequiredMigration())), u"noMigrationRequired"_s);
    }

    // S1 serves two groups and is split into modules 5 and 6; S2 becomes module 7. The old
    // sequencer is deleted after its last replacement is complete, so a failure midway leaves the
    // source in place for another run.
    void hclMigrationGivesEachGroupItsSequencer()
    {
        HclGateway gateway;
        QVERIFY(gateway.started);
        HclMigration migration(gateway.taskModules, gateway.groups);
        QCOMPARE(named(runTask(migration.getRequiredMigration())), u"hclMigrationRequired"_s);

        // Drops the requests of the fixture and of the check, so the list below holds the run's
        // own writes.
        gateway.clearLog();
        runTask(migration.executeMigration());
        const QString modules = u"rest/devices/taskmodules"_s;
        // Per group the order is create, curve, output, link, scene, scene memory. The scene's
        // memory can only be written once the scene belongs to the new module.
        QCOMPARE(
            gateway.writes(),
            (QStringList{
                u"POST %1 {\"name\":\"HCL for group Hall - S1\",\"type\":\"colorsequencer\"}"_s.arg(
                    modules),
                u"POST %1/5 %2"_s.arg(modules, HclGateway::s1Curve),
                u"POST %1/5 {\"outputUrl\":\"/rest/devices/lights/groups/101\"}"_s.arg(modules),
                u"POST %1/5 {\"linkUrl\":\"/rest/devices/taskmodules/1\"}"_s.arg(modules),
                u"POST %1/5 {\"sceneUrl\":\"/rest/devices/scenes/201\"}"_s.arg(modules),
                u"PUT %1/5 %2"_s.arg(modules, HclGateway::s1Scene),
                // The office holds no scene 201, and the presence control
                // drives the hall only.
                u"POST %1 {\"name\":\"HCL for group Office - S1\",\"type\":\"colorsequencer\"}"_s
                    .arg(modules),
                u"POST %1/6 %2"_s.arg(modules, HclGateway::s1Curve),
                u"POST %1/6 {\"outputUrl\":\"/rest/devices/lights/groups/102\"}"_s.arg(modules),
                u"DELETE %1/2"_s.arg(modules),
                // A sequencer of one group is replaced all the same.
                u"POST %1 {\"name\":\"HCL for group Office - S2\",\"type\":\"colorsequencer\"}"_s
                    .arg(modules),
                u"POST %1/7 %2"_s.arg(modules, HclGateway::emptyCurve),
                u"POST %1/7 {\"outputUrl\":\"/rest/devices/lights/groups/102\"}"_s.arg(modules),
                u"DELETE %1/3"_s.arg(modules),
            }));
        QCOMPARE(gateway.sequencers(), (QStringList{u"Basic Lighting 1: 101,102 links 0"_s,
                                                    u"HCL for group Hall - S1: 101 links 1"_s,
                                                    u"HCL for group Office - S1: 102 links 0"_s,
                                                    u"HCL for group Office - S2: 102 links 0"_s}));
        // The replacements are colour sequencers too, so this shows that the check does not take
        // them for sequencers still to be migrated.
        QCOMPARE(named(runTask(migration.getRequiredMigration())), u"noMigrationRequired"_s);
    }

    void hclMigrationTakesUpAnInterruptedRun()
    {
        // An earlier run made the hall's replacement of S1 (with its output
        // and link, not yet its scene), then failed; S2 was done before.
        HclGateway gateway;
        QVERIFY(gateway.started);
        // Named exactly as the migration would name it, since the name is how an unfinished
        // replacement is recognised.
        const QString hall =
            gateway.create(u"colorsequencer"_s, u"HCL for group Hall - S1"_s, {u"101"_s});
        runTask(gateway.taskModules->linkTaskModules(hall, gateway.presence));
        // A finished replacement whose source "S0" is not among the sequencers. The run must not
        // touch it.
        const QString done =
            gateway.create(u"colorsequencer"_s, u"HCL for group Office - S0"_s, {u"102"_s});
        HclMigration migration(gateway.taskModules, gateway.groups);

        gateway.clearLog();
        runTask(migration.executeMigration());
        const QString modules = u"rest/devices/taskmodules"_s;
        const QStringList writes = gateway.writes();
        // The hall's module is reused: there is no create, no outputUrl and no linkUrl for it. The
        // curve is posted again, and the missing scene follows with its memory. After that the
        // office's replacement is made from scratch.
        QCOMPARE(
            writes.mid(0, 4),
            (QStringList{
                u"POST %1/%2 %3"_s.arg(modules, hall, HclGateway::s1Curve),
                u"POST %1/%2 {\"sceneUrl\":\"/rest/devices/scenes/201\"}"_s.arg(modules, hall),
                u"PUT %1/%2 %3"_s.arg(modules, hall, HclGateway::s1Scene),
                u"POST %1 {\"name\":\"HCL for group Office - S1\",\"type\":\"colorsequencer\"}"_s
                    .arg(modules)}));
        // Looks for the finished module's id in any write; the full list is printed if it turns
        // up.
        QVERIFY2(!writes.join(u'\n').contains(u"/"_s + done), qPrintable(writes.join(u'\n')));
        QCOMPARE(gateway.sequencers(), (QStringList{u"Basic Lighting 1: 101,102 links 0"_s,
                                                    u"HCL for group Hall - S1: 101 links 1"_s,
                                                    u"HCL for group Office - S0: 102 links 0"_s,
                                                    u"HCL for group Office - S1: 102 links 0"_s,
                                                    u"HCL for group Office - S2: 102 links 0"_s}));
    }

    void sameNamedSequencersOfOneGroupKeepBothCurves()
    {
        // Regression: the second "S1" of the hall found the first one's
        // replacement by its name and posted its curve onto it.
        HclGateway gateway;
        QVERIFY(gateway.started);
        // Same name and group as the fixture's S1, but without a curve, so the two replacements
        // can be told apart by their number of points.
        gateway.create(u"colorsequencer"_s, u"S1"_s, {u"101"_s});
        HclMigration migration(gateway.taskModules, gateway.groups);

        runTask(migration.executeMigration());
        QStringList hallCurves;
        for (const dto::TaskModule &module : gateway.taskModules->values()) {
            const auto *sequencer = module.as<dto::ColorSequencer>();
            // as() gives null for a module of another type, hence the test before the name is
            // read.
            if (sequencer && sequencer->name() == u"HCL for group Hall - S1"_s) {
                hallCurves.append(QString::number(sequencer->colorSequence().size()));
            }
        }
        // Two entries show two separate modules, one with S1's single point and one with none. A
        // shared replacement would give one entry.
        QCOMPARE(hallCurves, (QStringList{u"1"_s, u"0"_s}));
    }

    void baseLightMovesIntoThePresenceControls()
    {
        // Two presence controls link to boolean sequencer 31, each with its
        // own colour sequencer first; 32 has no presence control.
        BaseLightGateway gateway;
        QVERIFY(gateway.started);
        gateway.presence(u"11"_s, u"201"_s, {u"21"_s, u"31"_s});
        gateway.presence(u"12"_s, u"202"_s, {u"22"_s, u"31"_s});
        // 50 % becomes level 169 and 10 minutes become 600 s, the values expected for both
        // controls below.
        gateway.light({.id = u"21"_s, .lightness = 50, .minute = u"10"_s});
        // Its 80 % would give level 220. That number must not turn up, as the first control's
        // sequencer decides.
        gateway.light({.id = u"22"_s, .lightness = 80, .minute = std::nullopt});
        gateway.boolean(u"31"_s);
        gateway.boolean(u"32"_s);
        gateway.load();
        BasicLightingMigration migration(gateway.taskModules);
        QCOMPARE(named(runTask(migration.getRequiredMigration())),
                 u"migrationRequiredForBasicLighting"_s);

        gateway.clearLog();
        runTask(migration.executeMigration());
        const QString modules = u"rest/devices/taskmodules/"_s;
        const QString mode = u"SwitchBoth"_s;
        // Level and time come from the first control's colour sequencer.
        const QString memory201 = BaseLightGateway::memory.arg(u"201"_s, mode).arg(600).arg(169);
        const QString memory202 = BaseLightGateway::memory.arg(u"202"_s, mode).arg(600).arg(169);
        // Both scene memories are written before the first delete, so the old modules still exist
        // if a write fails. Boolean sequencer 32 had nothing to hand over and is removed all the
        // same.
        QCOMPARE(gateway.writes(),
                 (QStringList{u"PUT "_s + modules + u"11 "_s + memory201,
                              u"PUT "_s + modules + u"12 "_s + memory202,
                              u"DELETE "_s + modules + u"21"_s, u"DELETE "_s + modules + u"22"_s,
                              u"DELETE "_s + modules + u"31"_s, u"DELETE "_s + modules + u"32"_s}));
    }

    // Shows two outcomes side by side: 31 is dropped without a PUT to control 11, while the
    // failure at 32 leaves 12, 22 and 32 as they are.
    void baseLightFailuresAreReportedAfterTheOthers()
    {
        // 31 switches by the clock (eight sequence steps): its base light
        // is lost. 32's colour sequencer has a lightness of 0 %.
        BaseLightGateway gateway;
        QVERIFY(gateway.started);
        gateway.presence(u"11"_s, u"201"_s, {u"21"_s, u"31"_s});
        gateway.presence(u"12"_s, u"202"_s, {u"22"_s, u"32"_s});
        gateway.light({.id = u"21"_s, .lightness = 50, .minute = u"10"_s});
        gateway.light({.id = u"22"_s, .lightness = 0, .minute = std::nullopt});
        gateway.boolean(u"31"_s, 8);
        gateway.boolean(u"32"_s);
        gateway.load();
        BasicLightingMigration migration(gateway.taskModules);
        QCOMPARE(named(runTask(migration.getRequiredMigration())),
                 u"migrationRequiredForBasicLightingTimeInterval"_s);

        gateway.clearLog();
        // The failure comes from converting 0 %, for which there is no level;
        // lightnessBecomesALevel has the same case by itself.
        QCOMPARE(test::failureOf(migration.executeMigration()), u"out_of_range"_s);
        const QString modules = u"rest/devices/taskmodules/"_s;
        QCOMPARE(gateway.writes(),
                 (QStringList{u"DELETE "_s + modules + u"21"_s, u"DELETE "_s + modules + u"31"_s}));
    }

    void aMinuteThatIsNoIntegerKeepsTheOldModules_data()
    {
        QTest::addColumn<QString>("minute");
        QTest::newRow("a word") << u"ten"_s;
        // Starts with a digit, so a conversion that stops at the dot would read 1. The whole text
        // has to be an integer.
        QTest::newRow("a fraction") << u"1.5"_s;
        QTest::newRow("empty") << QString();
    }
    void aMinuteThatIsNoIntegerKeepsTheOldModules()
    {
        // Regression: such a minute became a 0 s follow-up time and the old
        // modules were deleted, so the installer's time was lost unseen.
        QFETCH(QString, minute);
        BaseLightGateway gateway;
        QVERIFY(gateway.started);
        gateway.presence(u"11"_s, u"201"_s, {u"21"_s, u"31"_s});
        gateway.presence(u"12"_s, u"202"_s, {u"22"_s, u"32"_s});
        gateway.light({.id = u"21"_s, .lightness = 50, .minute = minute});
        gateway.light({.id = u"22"_s, .lightness = 80, .minute = u"5"_s});
        gateway.boolean(u"31"_s);
        gateway.boolean(u"32"_s);
        gateway.load();
        BasicLightingMigration migration(gateway.taskModules);

        gateway.clearLog();
        // The broken pair, 21 and 31, stands first, yet the second pair is still migrated below.
        // The error is therefore held back until the rest is done.
        QCOMPARE(test::failureOf(migration.executeMigration()), u"invalid_argument"_s);
        const QString modules = u"rest/devices/taskmodules/"_s;
        // 5 minutes are 300 s, and 80 % gives level 220.
        const QString memory202 =
            BaseLightGateway::memory.arg(u"202"_s, u"SwitchBoth"_s).arg(300).arg(220);
        QCOMPARE(gateway.writes(),
                 (QStringList{u"PUT "_s + modules + u"12 "_s + memory202,
                              u"DELETE "_s + modules + u"22"_s, u"DELETE "_s + modules + u"32"_s}));
        QVERIFY(gateway.standIn->resource(modules + u"21"_s));
        QVERIFY(gateway.standIn->resource(modules + u"31"_s));
    }

    // The expected levels lie on a straight line from 85 at 1 % to 254 at 100 %, rounded to the
    // nearest integer. For 50 % that is 85 + 49 * 169 / 99 = 168.6, so 169. Percentages outside 1
    // to 100 must throw instead of being clamped.
    void lightnessBecomesALevel_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("level");
        QTest::newRow("1 %") << 1 << u"85"_s;
        QTest::newRow("2 %") << 2 << u"87"_s;
        QTest::newRow("3 %") << 3 << u"88"_s;
        QTest::newRow("50 %") << 50 << u"169"_s;
        QTest::newRow("99 %") << 99 << u"252"_s;
        QTest::newRow("100 %") << 100 << u"254"_s;
        QTest::newRow("0 % fails") << 0 << u"out_of_range"_s;
        QTest::newRow("101 % fails") << 101 << u"out_of_range"_s;
    }
    void lightnessBecomesALevel()
    {
        QFETCH(int, percent);
        QFETCH(QString, level);
        int result = 0;
        const QString failure = test::failureOfCall(
            [&] { result = BasicLightingMigration::levelOfLightness(percent); });
        QCOMPARE(failure == u"none"_s ? QString::number(result) : failure, level);
    }

    // Checks for the three real migrations what adapterReleasedDuringItsCheck does for the
    // adapter.
    void migrationsReleasedDuringTheirRun()
    {
        // Both gateways are declared before the migrations and so outlive them; what disappears
        // during the run is the migration alone.
        HclGateway hcl;
        BaseLightGateway base;
        QVERIFY(hcl.started && base.started);
        base.presence(u"11"_s, u"201"_s, {u"21"_s, u"31"_s});
        base.light({.id = u"21"_s, .lightness = 50, .minute = u"10"_s});
        base.boolean(u"31"_s);
        base.load();
        std::vector<std::unique_ptr<domain::BaseMigration>> migrations;
        migrations.push_back(std::make_unique<GroupColorMigration>(hcl.groups));
        migrations.push_back(std::make_unique<HclMigration>(hcl.taskModules, hcl.groups));
        migrations.push_back(std::make_unique<BasicLightingMigration>(base.taskModules));
        for (std::unique_ptr<domain::BaseMigration> &migration : migrations) {
            // The task starts running at the call and is suspended while its first request is
            // open. Destroying the migration at that point must end the task with
            // ObjectReleasedError, not with access to the released object.
            auto running = migration->executeMigration();
            migration.reset();
            QCOMPARE(test::failureOf(std::move(running)), u"ObjectReleasedError"_s);
        }
    }
};

// Runs the tests with a QCoreApplication and no GUI; the application object provides the event
// loop that the awaited requests depend on.
QTEST_GUILESS_MAIN(TstConfigurationMigrations)
#include "tst_configuration_migrations.moc"
