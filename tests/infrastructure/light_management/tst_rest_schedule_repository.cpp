// Schedules over scene sequencers: reading the gateway's per-weekday events
// into entries, writing entries back in the gateway's event order, and the
// request sequences of create, rename, activation and delete, all against
// the stand-in.

#include "request_steps.h"

#include "infrastructure/schedules/rest_schedule_repository.h"
#include "infrastructure/schedules/schedule_conversion.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <vector>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace infrastructure;
using domain::Schedule;
using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::Weekday;
using Json = nlohmann::ordered_json;
using test::runTask;

namespace {

// Pads to two digits, so 5 becomes "05"; longer numbers are not cut.
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString timeText(const domain::Time &time)
{
    return twoDigits(time.hour()) + u':' + twoDigits(time.minute());
}

/// "07:30 mon,tue -> 201 Morning" or "sunrise 06:00..08:00 +15 mon -> 201 Morning".
QString describe(const ScheduleEntry &entry)
{
    QStringList days;
    // Days appear in the order the event holds them, without sorting, so the expected texts also
    // check that order.
    for (const Weekday day : entry.event.weekdays()) {
        days.append(domain::toString(day).section(u'.', 1));
    }
    // The plus sign is fixed text in front of the offset. A negative offset therefore reads
    // "+-10", which the expected strings rely on.
    const QString when = entry.event.map(
        [](const ScheduleEvent::Astro &astro) {
            return domain::toJsonText(astro.type) + u' ' + timeText(astro.minTime) + u".."_s
                   + timeText(astro.maxTime) + u" +"_s + QString::number(astro.offset);
        },
        [](const ScheduleEvent::AbsoluteTime &time) { return timeText(time.time); });
    return when + u' ' + days.join(u',') + u" -> "_s + entry.output.id + u' ' + entry.output.name;
}

QStringList describe(const Schedule &schedule)
{
    QStringList lines;
    for (const ScheduleEntry &entry : schedule.entries()) {
        lines.append(describe(entry));
    }
    return lines;
}

// Hour, minute and day are strings in the gateway's format, which lets a row pass "x" as an hour.
// Days run from "1" for Monday to "7" for Sunday, and "*" stands for every day.
Json timeEvent(const char *day, const char *hour = "7", const char *minute = "30")
{
    return {{"minute", {{"value", minute}}},
            {"hour", {{"value", hour}}},
            {"dayOfWeek", {{"value", day}}}};
}

// The kind, sunRise or sunSet, is itself the key that holds the limits and the offset. Unlike in a
// clock event, hours and minutes are numbers here. The limits are fixed at 06:00 and 08:00.
Json sunEvent(const char *kind, const char *day, int offset = 0)
{
    return {{kind,
             {{"max", {{"hour", 8}, {"minute", 0}}},
              {"min", {{"hour", 6}, {"minute", 0}}},
              {"offset", offset}}},
            {"dayOfWeek", {{"value", day}}}};
}

// The index ties a scene call to the event at the same position in the events list. The id is
// turned into a std::string first because comparing the char pointers with "201" would compare
// addresses, not text.
Json step(int index, const char *sceneId)
{
    const std::string id = sceneId;
    return {{"index", index},
            {"id", id},
            {"name", id == "201" ? "Morning" : "Evening"},
            {"url", "rest/devices/scenes/" + id}};
}

// Lists, not Json: a braced list of one element would make a Json copy of
// it with one compiler and an array with another.
Json sequencer(std::vector<Json> events, std::vector<Json> sequence, bool relative = false)
{
    // Braced initialisers are evaluated from left to right, so size() is read before the sequence
    // is moved away in the last element. Moving the count below sceneSequence would break that.
    return {{"active", true},
            {"id", "9"},
            {"name", "Weekdays"},
            {"type", "scenesequencer"},
            {"isLinkable", false},
            {"sceneSequenceCount", sequence.size()},
            {"callSceneOnStart", false},
            {"ignoreSelfSceneCall", true},
            {"sceneCallCategories", Json::array()},
            {"generalParameters",
             {{"eventing", {{"events", std::move(events)}, {"relative", relative}}}}},
            {"sceneCount", 0},
            {"sceneSequence", std::move(sequence)}};
}

// Scene 201 is named Morning and anything else Evening, as in step(). The names have to match
// those the gateway gives its scenes, since entries are compared after being read back.
ScheduleEntry at(int hour, int minute, domain::Weekdays days, const char *sceneId = "201")
{
    return {ScheduleEvent(ScheduleEvent::AbsoluteTime{{hour, minute}, std::move(days)}),
            domain::ScheduleOutput::singleScene(QString::fromLatin1(sceneId),
                                                std::string_view(sceneId) == "201" ? u"Morning"_s
                                                                                   : u"Evening"_s)};
}

// Calls scene 202 every time and uses the same two limits as sunEvent, so two such entries differ
// just in type, offset and days.
ScheduleEntry sun(domain::AstroEventType type, int offset, domain::Weekdays days)
{
    return {ScheduleEvent(ScheduleEvent::Astro{type, {8, 0}, {6, 0}, offset, std::move(days)}),
            domain::ScheduleOutput::singleScene(u"202"_s, u"Evening"_s)};
}

const domain::Weekdays kEveryDay{Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu,
                                 Weekday::fri, Weekday::sat, Weekday::sun};

// Member order matters: the APIs are built from the gateway's caller and the repository from the
// APIs. Destruction runs in reverse, so the repository goes before what it uses. It is held by
// unique_ptr so that a test can release it early.
struct Schedules
{
    Schedules()
    {
        // A scene that belongs to no schedule although its name begins with "Stop".
        // astroSchedulesAndForeignModules links it to a threshold module and expects it not to be
        // reported as a stop scene.
        gateway.standIn->setResource(u"rest/devices/scenes/203"_s,
                                     Json{{"id", "203"},
                                          {"name", "Stop other"},
                                          {"url", "rest/devices/scenes/203"},
                                          {"tags", {"type=thresholdcontrol"}},
                                          {"subScenes", Json::array()}});
    }

    // Creates a schedule and forgets the requests this took, so the steps a test reads afterwards
    // are those of the operation under test.
    Schedule create(const QString &name)
    {
        Schedule created = runTask(repository->createByName(name));
        gateway.clearLog();
        return created;
    }

    test::LightingGateway gateway;
    std::shared_ptr<TaskModuleRestApi> taskModules =
        std::make_shared<TaskModuleRestApi>(gateway.caller);
    std::shared_ptr<ScenesRestApi> scenes = std::make_shared<ScenesRestApi>(gateway.caller);
    std::unique_ptr<RestScheduleRepository> repository =
        std::make_unique<RestScheduleRepository>(taskModules, scenes);
};

} // namespace

// A test that talks to the gateway builds its own Schedules, so ids start anew: the first schedule
// created is module 1 with start scene 2 and stop scene 3. Several expected requests have these
// ids written into them.
class TstRestScheduleRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEventsIntoEntries_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QStringList>("entries");
        // The module is stored as JSON text and parsed again in the test, so each row goes through
        // the same decoding from JSON as a gateway answer.
        const auto row = [](const char *name, Json module, QStringList entries) {
            QTest::newRow(name) << QByteArray::fromStdString(module.dump()) << entries;
        };
        // Events that differ just in their weekday and call the same scene are collected into one
        // entry with several days.
        row("three weekdays at one time and scene merge",
            sequencer({timeEvent("1"), timeEvent("2"), timeEvent("3")},
                      {step(0, "201"), step(1, "201"), step(2, "201")}),
            {u"07:30 mon,tue,wed -> 201 Morning"_s});
        row("one time calling two scenes stays two entries",
            sequencer({timeEvent("1"), timeEvent("2")}, {step(0, "201"), step(1, "202")}),
            {u"07:30 mon -> 201 Morning"_s, u"07:30 tue -> 202 Evening"_s});
        // The two events are identical, so a lookup by content would find the same scene twice.
        // Pairing by position gives 201 for the first and 202 for the second.
        row("equal events at two positions calling two scenes",
            sequencer({timeEvent("1"), timeEvent("1")}, {step(0, "201"), step(1, "202")}),
            {u"07:30 mon -> 201 Morning"_s, u"07:30 mon -> 202 Evening"_s});
        row("sunrise and sunset with equal limits stay apart",
            sequencer({sunEvent("sunRise", "1"), sunEvent("sunSet", "2")},
                      {step(0, "201"), step(1, "201")}),
            {u"sunrise 06:00..08:00 +0 mon -> 201 Morning"_s,
             u"sunset 06:00..08:00 +0 tue -> 201 Morning"_s});
        row("sunrises with other offsets stay apart",
            sequencer({sunEvent("sunRise", "1", 15), sunEvent("sunRise", "2", -10)},
                      {step(0, "201"), step(1, "201")}),
            {u"sunrise 06:00..08:00 +15 mon -> 201 Morning"_s,
             u"sunrise 06:00..08:00 +-10 tue -> 201 Morning"_s});
        row("a star is every day", sequencer({timeEvent("*")}, {step(0, "202")}),
            {u"07:30 mon,tue,wed,thu,fri,sat,sun -> 202 Evening"_s});
        // The one sequence entry has index 1, although it is first in its list. It must be matched
        // by that index: the event at 0 is dropped and the one at 1 calls 202. Matching by list
        // position would give 07:30 mon instead.
        row("an event without sequence entry is skipped",
            sequencer({timeEvent("1"), timeEvent("2", "9")}, {step(1, "202")}),
            {u"09:30 tue -> 202 Evening"_s});
        // Only the unreadable part falls back to 0. The minute is still 15, so the entry becomes
        // 00:15 and is not dropped.
        row("an hour that is no number reads as 0",
            sequencer({timeEvent("5", "x", "15")}, {step(0, "201")}),
            {u"00:15 fri -> 201 Morning"_s});
        row("an event with neither time nor sun is skipped",
            sequencer({Json{{"dayOfWeek", {{"value", "1"}}}}, timeEvent("7")},
                      {step(0, "201"), step(1, "201")}),
            {u"07:30 sun -> 201 Morning"_s});
    }
    void readsEventsIntoEntries()
    {
        QFETCH(QByteArray, module);
        QFETCH(QStringList, entries);
        const auto schedule =
            scheduleFromTaskModule(dto::TaskModule::fromJson(Json::parse(module.toStdString())));
        // The conversion returns an optional. QVERIFY leaves the test when it is empty, so the
        // dereference below is not reached without a value.
        QVERIFY(schedule.has_value());
        QCOMPARE(describe(*schedule), entries);
    }

    void onlyAbsoluteSceneSequencersAreSchedules()
    {
        // Same module type and a valid event, but with the relative flag set; that alone is enough
        // to make it no schedule.
        const auto relative =
            dto::TaskModule::fromJson(sequencer({timeEvent("1")}, {step(0, "201")}, true));
        QVERIFY(!scheduleFromTaskModule(relative).has_value());
        // This module has no generalParameters and no sequence. It must still decode, and then be
        // refused because of its type.
        const auto other = dto::TaskModule::fromJson(Json{{"active", true},
                                                          {"id", "3"},
                                                          {"name", "Colour"},
                                                          {"type", "automaticcolorcontrol"},
                                                          {"isLinkable", false}});
        QVERIFY(!scheduleFromTaskModule(other).has_value());
    }

    void createsModuleWithStartAndStopScenes()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);

        // Calls the repository directly, as the helper create() would clear the log that is
        // examined here.
        const Schedule created = runTask(schedules.repository->createByName(u"Night"_s));

        QCOMPARE(created.name(), u"Night"_s);
        QVERIFY(created.entries().isEmpty());
        const QString module = u"rest/devices/taskmodules/"_s + created.id();
        const QStringList steps = test::requestSteps(schedules.gateway);
        // The module is created and read back before any scene, because the scenes are linked to
        // it later.
        QCOMPARE(
            steps.mid(0, 3),
            (QStringList{
                u"POST rest/devices/taskmodules {\"name\":\"Night\",\"type\":\"scenesequencer\"}"_s,
                u"GET "_s + module, u"POST rest/devices/scenes {\"name\":\"Start Night\"}"_s}));
        // A step may hold several requests joined by " | ", so just its beginning is compared.
        QVERIFY2(steps.at(3).startsWith(u"POST rest/devices/scenes {\"name\":\"Stop Night\"}"_s),
                 qPrintable(steps.at(3)));
        // filter() counts the steps that contain the text, not how often it occurs. Both scenes
        // get the schedule tags and are linked, and their sceneMemory values differ: one sets
        // active to true, the other to false.
        QCOMPARE(steps.filter(u"type=schedule\",\"icon=schedule"_s).size(), 2);
        QCOMPARE(steps.filter(u"\"sceneUrl\""_s).size(), 2);
        QCOMPARE(steps.filter(u"\"sceneMemory\":{\"active\":true"_s).size(), 1);
        QCOMPARE(steps.filter(u"\"sceneMemory\":{\"active\":false"_s).size(), 1);
        QVERIFY(steps.last().contains(u"\"active\":false"_s));
        QCOMPARE(runTask(schedules.repository->getStartStopSceneIds(created.id())).size(), 2);
    }

    void createWritesWhatTheScheduleHasBesidesItsName()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        // The id "ignored" must not survive, since the gateway assigns its own, here 1. Name,
        // active state and entries do have to arrive, although creating by name alone sets just
        // the first of them.
        const Schedule wanted(u"Imported"_s, u"ignored"_s, true,
                              {at(18, 45, {Weekday::fri, Weekday::sat}, "202")});

        const Schedule created = runTask(schedules.repository->create(wanted));

        QCOMPARE(describe(created), QStringList{u"18:45 fri,sat -> 202 Evening"_s});
        QVERIFY(created.active());
        QCOMPARE(created.name(), u"Imported"_s);
        QCOMPARE(created.id(), u"1"_s);
    }

    void writesEntriesInEventOrderAndReadsThemBack_data()
    {
        QTest::addColumn<std::vector<ScheduleEntry>>("entries");
        QTest::addColumn<QStringList>("events");
        // One entry is written as one event per weekday, so an entry for seven days gives seven
        // events, each with its own scene call.
        QTest::newRow("every day at 07:30: seven events")
            << std::vector{at(7, 30, kEveryDay)}
            << QStringList{u"1 07:30 201"_s, u"2 07:30 201"_s, u"3 07:30 201"_s, u"4 07:30 201"_s,
                           u"5 07:30 201"_s, u"6 07:30 201"_s, u"7 07:30 201"_s};
        // The entries are given out of order on purpose. Within day 1 sun events come before clock
        // times, and offsets sort as numbers, with -5 before 20. The 09:05 entry for Tuesday and
        // Monday is split, ending up at the fifth and sixth positions.
        QTest::newRow("by day, sunrise before sunset, then offset or time")
            << std::vector{at(9, 5, {Weekday::tue, Weekday::mon}, "202"),
                           sun(domain::AstroEventType::sunset, 0, {Weekday::mon}),
                           at(7, 30, {Weekday::mon}),
                           sun(domain::AstroEventType::sunrise, 20, {Weekday::mon}),
                           sun(domain::AstroEventType::sunrise, -5, {Weekday::mon})}
            << QStringList{u"1 sunRise-5 202"_s, u"1 sunRise20 202"_s, u"1 sunSet0 202"_s,
                           u"1 07:30 201"_s,     u"1 09:05 202"_s,     u"2 09:05 202"_s};
    }
    void writesEntriesInEventOrderAndReadsThemBack()
    {
        QFETCH(std::vector<ScheduleEntry>, entries);
        QFETCH(QStringList, events);
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        const Schedule created = schedules.create(u"Week"_s);

        // The empty optionals leave name and active state as they are, so just the entries differ
        // from the created schedule.
        const Schedule written = runTask(schedules.repository->update(created.copyWith(
            std::nullopt, std::nullopt, core::OrderedSet<ScheduleEntry>(entries))));

        const QStringList steps = test::requestSteps(schedules.gateway);
        QCOMPARE(steps.size(), 1);
        // A step reads "METHOD path body", possibly followed by " | " and another request.
        // Dropping the first two blank-separated fields keeps blanks inside the body, and the
        // second cut removes the request that follows.
        const QString body = steps.first().section(u' ', 2).section(u" | "_s, 0, 0);
        const Json posted = Json::parse(body.toStdString());
        QStringList sent;
        const Json &postedEvents = posted["generalParameters"]["eventing"]["events"];
        for (std::size_t i = 0; i < postedEvents.size(); ++i) {
            const Json &event = postedEvents[i];
            QString when;
            // A sun event is recognised by its key. If neither key is present, the text stays
            // empty and the clock time is used instead.
            for (const char *kind : {"sunRise", "sunSet"}) {
                if (event.contains(kind)) {
                    when = QString::fromLatin1(kind)
                           + QString::number(event[kind]["offset"].get<int>());
                }
            }
            if (when.isEmpty()) {
                when = twoDigits(QString::fromStdString(event["hour"]["value"]).toInt()) + u':'
                       + twoDigits(QString::fromStdString(event["minute"]["value"]).toInt());
            }
            // The scene is taken from the sequence at the same position i, which checks the
            // pairing as well as the order. The last URL segment is the id, so
            // "rest/devices/scenes/202" gives 202.
            sent.append(
                QString::fromStdString(event["dayOfWeek"]["value"]) + u' ' + when + u' '
                + QString::fromStdString(posted["sceneSequence"][i]["url"]).section(u'/', -1));
        }
        QCOMPARE(sent, events);
        // Reading back has to merge the per-day events again, so the 09:05 events for days 1 and 2
        // become one entry. The copy the repository holds must agree with the returned one.
        QCOMPARE(written.entries(), core::OrderedSet<ScheduleEntry>(entries));
        QCOMPARE(schedules.repository->get(created.id())->entries(), written.entries());
    }

    void aSceneGroupOutputReadsBackAsASceneWithTheGatewayName()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        const Schedule created = schedules.create(u"Groups"_s);
        const ScheduleEntry entry{at(6, 0, {Weekday::sat}).event,
                                  domain::ScheduleOutput::sceneGroup(u"202"_s, u"Mine"_s)};

        // The new schedule has no entries, so the entry to be replaced does not exist. The update
        // then adds the new one instead of failing.
        const Schedule written =
            runTask(schedules.repository->updateEntry(created.id(), entry, entry));

        QCOMPARE(describe(written), QStringList{u"06:00 sat -> 202 Evening"_s});
        // The sequence stores no more than a scene reference. The group kind and the name "Mine"
        // are therefore lost, and the gateway's name Evening takes their place.
        QCOMPARE(written.entries().first().output.kind, domain::ScheduleOutput::Kind::singleScene);
    }

    void writesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("entries");
        QTest::addColumn<QStringList>("steps");
        const QString module = u"rest/devices/taskmodules/1"_s;
        const QString active = u"PUT "_s + module + u" {\"active\":true} | GET "_s + module;
        // The module is renamed first. Then both scenes are read before either is written, which
        // also decides what remains when one of these reads fails.
        QTest::newRow("name only: module and both scenes renamed")
            << u"Late"_s << false << false
            << QStringList{u"PUT "_s + module + u" {\"name\":\"Late\"} | GET "_s + module,
                           u"GET rest/devices/scenes/2"_s, u"GET rest/devices/scenes/3"_s,
                           u"PUT rest/devices/scenes/2 {\"name\":\"Start Late\"}"_s,
                           u"PUT rest/devices/scenes/3 {\"name\":\"Stop Late\"}"_s};
        // The active state is sent before and after the events, and the expected list keeps both
        // requests. "events" replaces the long body of the middle step.
        QTest::newRow("activated with new entries: active, events, active again")
            << u"Early"_s << true << true << QStringList{active, u"events"_s, active};
        QTest::newRow("activated only") << u"Early"_s << true << false << QStringList{active};
    }
    void writesOnlyWhatChanged()
    {
        QFETCH(QString, name);
        QFETCH(bool, active);
        QFETCH(bool, entries);
        QFETCH(QStringList, steps);
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        const Schedule created = schedules.create(u"Early"_s);
        // The rows contain paths with module id 1, so a different id is reported here and not as a
        // confusing mismatch in the steps.
        QCOMPARE(created.id(), u"1"_s);
        auto changed = created.copyWith(name, active);
        if (entries) {
            changed = changed.copyWith(std::nullopt, std::nullopt,
                                       core::OrderedSet<ScheduleEntry>{at(7, 0, {Weekday::mon})});
        }

        const Schedule written = runTask(schedules.repository->update(changed));

        QStringList logged = test::requestSteps(schedules.gateway);
        for (QString &step : logged) {
            // The content of the event body is checked in
            // writesEntriesInEventOrderAndReadsThemBack; here just its place among the other steps
            // counts.
            if (step.contains(u"\"eventing\""_s)) {
                step = u"events"_s;
            }
        }
        QCOMPARE(logged, steps);
        QCOMPARE(written, changed);
        // Holds in every row: without a rename the start scene is still called "Start Early", and
        // with one it has become "Start Late".
        QCOMPARE(
            schedules.gateway.resource(u"rest/devices/scenes/2"_s).contains(u"Start "_s + name),
            true);
    }

    void aFailedWriteIsReportedAsUnknownAndKeepsWhatWasSent()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        const Schedule created = schedules.create(u"Half"_s);
        // The module itself still accepts the new name and state; the failure comes afterwards, at
        // the start scene.
        schedules.gateway.standIn->setStatusOverride(u"rest/devices/scenes/2"_s, 500);

        QCOMPARE(test::failureOf(schedules.repository->update(created.copyWith(u"Whole"_s, true))),
                 u"DomainError.unknown"_s);

        // Nothing is rolled back. The repository keeps the module's new name and active state,
        // while scene 3 is still called "Stop Half" because the update ended before reaching its
        // rename.
        const Schedule stored = *schedules.repository->get(created.id());
        QVERIFY(stored.active());
        QCOMPARE(stored.name(), u"Whole"_s);
        QVERIFY(schedules.gateway.resource(u"rest/devices/scenes/3"_s).contains(u"Stop Half"_s));
    }

    void deletesScenesThenModules()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        const Schedule created = schedules.create(u"Gone"_s);

        runTask(schedules.repository->delete_(created.id()));

        // The scene ids have to be found while the module still exists, and the module goes last.
        // Ids 2 and 3 are its start and stop scenes.
        QCOMPARE(test::stepsWith(schedules.gateway, u"DELETE"_s),
                 (QStringList{u"DELETE rest/devices/scenes/2"_s, u"DELETE rest/devices/scenes/3"_s,
                              u"DELETE rest/devices/taskmodules/1"_s}));
        QVERIFY(!schedules.repository->hasId(created.id()));
        QCOMPARE(schedules.gateway.resource(u"rest/devices/scenes/2"_s), u"none"_s);
    }

    void astroSchedulesAndForeignModules()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        const Schedule created = schedules.create(u"Dusk"_s);
        QVERIFY(!schedules.repository->schedulesWithAstroEventsExist());
        // The old entry is a placeholder without weekdays that the schedule does not contain, so
        // this call simply adds the sunset entry.
        runTask(schedules.repository->updateEntry(
            created.id(), at(0, 0, {}), sun(domain::AstroEventType::sunset, 0, {Weekday::fri})));
        QCOMPARE(schedules.repository->getAllAstroSchedules().size(), 1);
        // Created through the task module API and not through the repository, so the gateway holds
        // a module that is no schedule. The repository must neither list its scene 203 nor know
        // its id.
        const QString threshold =
            runTask(schedules.taskModules->createTaskModule(u"thresholdcontrol"_s, u"Lux"_s));
        runTask(schedules.taskModules->addScene(threshold, u"203"_s));

        QVERIFY(runTask(schedules.repository->getStartStopSceneIds(threshold)).isEmpty());
        QVERIFY(!schedules.repository->hasId(threshold));
    }

    void releasedWhileCreatingIsSafe()
    {
        Schedules schedules;
        QVERIFY(schedules.gateway.started);
        auto creating = schedules.repository->createByName(u"Orphan"_s);
        // Waits until the gateway has logged a request, so the release happens in the middle of
        // the creation and not before it has begun.
        QVERIFY(test::runUntil([&] { return !schedules.gateway.standIn->requestLog().empty(); }));
        schedules.repository.reset();

        // The task has to finish with this error instead of going on to create the scenes through
        // a repository that is gone.
        QCOMPARE(test::failureOf(std::move(creating)), u"ObjectReleasedError"_s);
    }
};

// The .moc include has to follow the class, as it holds the meta-object code for the Q_OBJECT type
// defined above.
QTEST_GUILESS_MAIN(TstRestScheduleRepository)
#include "tst_rest_schedule_repository.moc"
