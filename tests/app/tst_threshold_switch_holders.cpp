// The twilight-switch holders with the program's repositories against the
// stand-in: the two values shown for the stored levels, what a save writes
// (levels the user left alone stay exactly as stored), the input sensor,
// teach-in from the live value, the list's order, and holders released while
// their work is pending.

#include "automation_session.h"

#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/domain_error.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ThresholdSwitchDetailsCubit;
using application::ThresholdSwitchOverviewCubit;
using domain::LightSensorType;
using domain::ThresholdSwitch;
using Json = nlohmann::ordered_json;
using test::runTask;

namespace {

// Builds the holder through the registry and spins the event loop until the assigned sensor has
// been looked up. The outer optional of assignedSensor tells whether that lookup has finished, the
// value inside it which device was found, so tests that start from here see a loaded setting
// rather than an empty one.
std::shared_ptr<ThresholdSwitchDetailsCubit> detailsOf(test::AutomationSession &session,
                                                       const ThresholdSwitch &thresholdSwitch)
{
    auto details = session.registry.getWithParams<ThresholdSwitchDetailsCubit, ThresholdSwitch>(
        thresholdSwitch);
    // The sensor and both scene sets arrive after the creation.
    test::runUntil([&] { return details->state().assignedSensor.has_value(); });
    return details;
}

domain::AnyPhysicalDevice sensorDevice(test::AutomationSession &session, const char *logicalId)
{
    const auto devices =
        runTask(session.get<domain::PhysicalDeviceRepository>()->findByLogicalDeviceIds(
            {QString::fromLatin1(logicalId)}));
    return devices.first();
}

/// The levels of the module's write: "setLevel hysteresis".
QString writtenLevels(const test::AutomationSession &session, const QString &id)
{
    // Returns the first matching PUT. The blank at the end of the prefix keeps an id such as 5
    // from matching 51, and bodies that mention sceneMemory are passed over. Without a match the
    // result is an empty string, which the data rows use to say that no levels were written.
    for (const QString &line : session.writes()) {
        const QString prefix = u"PUT rest/devices/taskmodules/"_s + id + u' ';
        if (line.startsWith(prefix) && line.contains(u"setLevel"_s)
            && !line.contains(u"sceneMemory"_s)) {
            const Json body = Json::parse(line.mid(prefix.size()).toStdString());
            return QString::number(body["setLevel"].get<double>()) + u' '
                   + QString::number(body["hysteresis"].get<double>());
        }
    }
    return {};
}

// Matches only bodies that begin with the input key, so a removal of the input by DELETE is not
// found here; inputSensorOnSave filters more loosely for that reason.
QStringList inputWrites(const test::AutomationSession &session, const QString &id)
{
    return session.writes().filter(u"rest/devices/taskmodules/"_s + id + u" {\"input\""_s);
}

using Edit = std::function<void(ThresholdSwitchDetailsCubit &)>;

} // namespace

// addColumn and QFETCH pass values through Qt's meta-type system, so both column types are
// declared to it. The macro has to stand at global scope, which is why it follows the unnamed
// namespace instead of sitting next to the alias.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(LightSensorType)

class TestThresholdSwitchHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownValuesAndLoadedSetting()
    {
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        const auto details = detailsOf(session, session.thresholdSwitch);
        const auto &state = details->state();
        // 100 - 12.5 and 100 + 12.5, halves away from zero.
        QCOMPARE(state.turnOnValue, 88);
        // 87.5 is shown as 88 and 112.5 as 113. Levels worked out again from these rounded values
        // would be 100.5 and 12.5 instead of the stored 100 and 12.5, so the shown numbers cannot
        // simply be written back.
        QCOMPARE(state.turnOffValue, 113);
        QCOMPARE((*state.assignedSensor)->logicalDeviceIds().size(), 2);
        QVERIFY(state.lightSensorType == LightSensorType::spot);
        QCOMPARE(state.switchOnScenes.first().name().text(), u"Morning"_s);
        QCOMPARE(state.switchOffScenes.first().name().text(), u"Evening"_s);
        // Loading alone must not count as an edit.
        QVERIFY(!state.canSave());
    }

    // Each row holds an edit to run on the loaded holder and the levels expected in the write,
    // where setLevel is the middle of the two switching values and hysteresis half their distance.
    // An empty string expects no write of levels.
    void saveWritesOnlyEditedLevels_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("levels");
        QTest::newRow("a scene change keeps both stored levels")
            << Edit([](ThresholdSwitchDetailsCubit &details) {
                   // Only the scenes differ afterwards, yet the module's write still carries both
                   // levels, and they must be the stored ones.
                   details.updateSwitchOffScenes(details.state().switchOnScenes);
               })
            << u"100 12.5"_s;
        QTest::newRow("200 and 200") << Edit([](ThresholdSwitchDetailsCubit &details) {
            details.updateTurnOnValue(200);
            details.updateTurnOffValue(200);
        }) << u"200 0"_s;
        // The switch-on value becomes 90 while the switch-off level stays at 112.5, not at the
        // shown 113: (90 + 112.5) / 2 = 101.25 and (112.5 - 90) / 2 = 11.25. Using 113 would give
        // 101.5 and 11.5.
        QTest::newRow("only the switch-on value, the switch-off level kept exactly")
            << Edit([](ThresholdSwitchDetailsCubit &details) { details.updateTurnOnValue(90); })
            << u"101.25 11.25"_s;
        QTest::newRow("the value shown typed again counts as untouched")
            << Edit([](ThresholdSwitchDetailsCubit &details) {
                   details.updateTurnOnValue(88);
                   details.updateTurnOffValue(113);
               })
            << QString();
    }
    void saveWritesOnlyEditedLevels()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, levels);
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        const auto details = detailsOf(session, session.thresholdSwitch);
        edit(*details);
        // An edit that should lead to a write must make saving possible. The row without levels
        // passes here whatever canSave() says, and is judged by the missing write below.
        QVERIFY(details->state().canSave() || levels.isEmpty());
        // Cleared after loading and editing, so that the checks below see only what the save
        // itself sends.
        session.standIn->clearRequestLog();

        runTask(details->saveChanges());

        QCOMPARE(writtenLevels(session, session.thresholdSwitch.id()), levels);
        // Holds for the row that writes no levels too: after a save the holder counts as
        // unchanged.
        QVERIFY(!details->state().configChanged);
        // The sensor was the input already: nothing written for it.
        QCOMPARE(inputWrites(session, session.thresholdSwitch.id()), QStringList());
    }

    void inputSensorOnSave_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<LightSensorType>("type");
        QTest::addColumn<QString>("write");
        // The device is found through 41, but the diffuse type makes the save point the input at
        // 42. The type chosen decides which logical sensor of the device is written, not the id it
        // was looked up by.
        QTest::newRow("the other optics of the device")
            << u"41"_s << LightSensorType::diffuse
            << u"{\"input\":\"/rest/devices/controls/sensors/42\"}"_s;
        QTest::newRow("no sensor removes the input")
            << QString() << LightSensorType::normal << u"DELETE"_s;
    }
    void inputSensorOnSave()
    {
        QFETCH(QString, device);
        QFETCH(LightSensorType, type);
        QFETCH(QString, write);
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        const auto details = detailsOf(session, session.thresholdSwitch);
        std::optional<domain::AnyPhysicalDevice> chosen;
        if (!device.isEmpty()) {
            // The temporary Latin-1 bytes live until the end of this statement, which is long
            // enough because sensorDevice makes its own QString from the pointer.
            chosen = sensorDevice(session, device.toLatin1().constData());
        }
        details->updateAssignedSensor(chosen, type);
        session.standIn->clearRequestLog();

        runTask(details->saveChanges());

        const QString module = u"rest/devices/taskmodules/"_s + session.thresholdSwitch.id();
        const QStringList inputs = session.writes().filter(module).filter(u"input"_s);
        // Exactly one request may touch the input, whether it sets a new sensor or deletes the old
        // one.
        QCOMPARE(inputs.size(), 1);
        QVERIFY2(inputs.first().contains(write), qPrintable(inputs.first()));
    }

    // The save has to find the sensor for the chosen type before it sends anything. A failure
    // therefore leaves the module as it was, and configChanged stays true so that the user's edit
    // is not lost.
    void sensorWithoutTheChosenTypeFailsBeforeWriting()
    {
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        const auto details = detailsOf(session, session.thresholdSwitch);
        // Device B has a plain light sensor only.
        details->updateAssignedSensor(sensorDevice(session, "44"), LightSensorType::spot);
        session.standIn->clearRequestLog();

        bool refused = false;
        try {
            runTask(details->saveChanges());
        } catch (const domain::DomainErrorException &error) {
            refused = error.error == domain::DomainError::wrongConfiguration;
        }

        QVERIFY(refused);
        QCOMPARE(session.writes().filter(u"taskmodules"_s), QStringList());
        QVERIFY(details->state().configChanged);
    }

    // A taught value is limited by the other shown value. For switch-on the smaller one wins,
    // min(500, 113) = 113; for switch-off the larger one, max(50, 88) = 88. The other two rows lie
    // within the limit and take the reading as it is.
    void teachIn_data()
    {
        QTest::addColumn<int>("reading");
        QTest::addColumn<bool>("turnOn");
        QTest::addColumn<int>("turnOnValue");
        QTest::addColumn<int>("turnOffValue");
        QTest::newRow("switch-on never above switch-off") << 500 << true << 113 << 113;
        QTest::newRow("switch-on from the reading") << 60 << true << 60 << 113;
        QTest::newRow("switch-off never below switch-on") << 50 << false << 88 << 88;
        QTest::newRow("switch-off from the reading") << 300 << false << 88 << 300;
    }
    void teachIn()
    {
        QFETCH(int, reading);
        QFETCH(bool, turnOn);
        QFETCH(int, turnOnValue);
        QFETCH(int, turnOffValue);
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        // Both logical sensors of the device get the same reading, so the result does not depend
        // on which of them is asked. This happens before the holder is created.
        for (const char *id : {"41", "42"}) {
            const QString path = u"rest/devices/controls/sensors/"_s + QLatin1String(id);
            Json sensor = *session.standIn->resource(path);
            sensor["measureValue"] = reading;
            session.standIn->setResource(path, sensor);
        }
        const auto details = detailsOf(session, session.thresholdSwitch);

        runTask(turnOn ? details->teachInTurnOnValue() : details->teachInTurnOffValue());

        // The live value keeps the raw reading, 500 for instance, even where the threshold taught
        // from it was limited to 113.
        QCOMPARE(details->state().sensorValue, std::optional(reading));
        QCOMPARE(details->state().turnOnValue, turnOnValue);
        QCOMPARE(details->state().turnOffValue, turnOffValue);
        QVERIFY(details->state().configChanged);
    }

    void teachInWithoutSensorOrReadingChangesNothing()
    {
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        const auto details = detailsOf(session, session.thresholdSwitch);
        details->updateAssignedSensor(std::nullopt, LightSensorType::normal);
        // A copy taken after the sensor was removed, since that removal is itself an edit. Only
        // what the teach-in does is compared.
        const auto before = details->state();
        runTask(details->teachInTurnOnValue());
        QCOMPARE(details->state(), before);
    }

    void renameRefusedKeepsTheNewNameOnShow()
    {
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        const auto details = detailsOf(session, session.thresholdSwitch);
        session.refuseWrites(session.thresholdSwitch.id());
        bool failed = false;
        try {
            runTask(details->renameThresholdSwitch(u"  Porch  "_s));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        // Nothing more is published: the refused name stays on show, and no
        // start or stop scene is renamed after it.
        QCOMPARE(details->state().thresholdSwitch.name().text(), u"Porch"_s);
        QCOMPARE(session.writes().filter(u"Start Porch"_s).size(), 0);

        // With the refusal lifted, the same name is sent again. Although it is already on show,
        // the rename must not be skipped as unchanged: the start scene gets its new name only now.
        session.standIn->clearStatusOverrides();
        runTask(details->renameThresholdSwitch(u"  Porch  "_s));
        QCOMPARE(details->state().thresholdSwitch.name().text(), u"Porch"_s);
        QCOMPARE(session.writes().filter(u"Start Porch"_s).size(), 1);
    }

    void overviewOrderCreateAndDelete()
    {
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        // The names are created out of order and chosen to tell sortings apart: a plain comparison
        // would put "switch 10" before "switch 2" and "Entrance" before "attic".
        session.makeThresholdSwitch(u"switch 10"_s, 200, 10);
        session.makeThresholdSwitch(u"switch 2"_s, 200, 10);
        session.makeThresholdSwitch(u"attic"_s, 200, 10);
        auto bus = session.get<core::EventBus>();
        // Subscribed before the overview exists, so that no announcement is missed. Creating a
        // switch must yield a single one that carries both of its new scenes.
        test::StreamRecorder<std::shared_ptr<const application::UpdateFinished<domain::LightScene>>>
            announced(bus->on<application::UpdateFinished<domain::LightScene>>());
        auto overview = session.get<ThresholdSwitchOverviewCubit>();
        const auto names = [&] {
            QStringList list;
            for (const ThresholdSwitch &entry : overview->state().thresholdSwitches) {
                list.append(entry.name().text());
            }
            return list;
        };
        // Natural order ignoring case.
        QCOMPARE(names(), (QStringList{u"attic"_s, u"Entrance"_s, u"switch 2"_s, u"switch 10"_s}));

        runTask(overview->createThresholdSwitch(u"Garden"_s));
        test::flushEvents();
        QVERIFY(names().contains(u"Garden"_s));
        QCOMPARE(announced.values().size(), std::size_t(1));
        QCOMPARE(announced.values().front()->updatedData.size(), 2);

        runTask(overview->toggleThresholdSwitch(session.thresholdSwitch.id(), true));
        test::flushEvents();
        // With Garden added, the order is attic, Entrance, Garden, switch 2, switch 10, so index 1
        // is the session's own switch that was just toggled.
        QVERIFY(overview->state().thresholdSwitches.at(1).active());

        // Indexes 0 and 2 are attic and Garden; selecting must not reorder the list between the
        // two calls.
        overview->selectThresholdSwitch(overview->state().thresholdSwitches.at(0));
        overview->selectThresholdSwitch(overview->state().thresholdSwitches.at(2));
        runTask(overview->deleteSelectedThresholdSwitches());
        test::flushEvents();
        QCOMPARE(names(), (QStringList{u"Entrance"_s, u"switch 2"_s, u"switch 10"_s}));
        QVERIFY(!overview->state().isSelectionActive);
        QVERIFY(announced.values().back()->areAllDataAffected);
        runTask(overview->close());
    }

    void releasedMidOperation_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("loading the sensor and scenes") << 0;
        QTest::newRow("saving") << 1;
        QTest::newRow("reading the sensor value") << 2;
        QTest::newRow("renaming") << 3;
    }
    // There is no check at the end: the test passes when every row runs through without a crash
    // and without an exception other than ObjectReleasedError.
    void releasedMidOperation()
    {
        QFETCH(int, operation);
        test::AutomationSession session;
        QVERIFY(session.loggedIn());
        // Created directly instead of through detailsOf, which would wait for the sensor and leave
        // no loading to interrupt in row 0.
        auto details = session.registry.getWithParams<ThresholdSwitchDetailsCubit, ThresholdSwitch>(
            session.thresholdSwitch);
        // Stays empty for row 0, where the work under way is the loading that the holder started
        // itself and there is no task to wait for.
        std::optional<QCoro::Task<>> pending;
        switch (operation) {
        case 1:
            details->updateTurnOnValue(70);
            pending = details->saveChanges();
            break;
        case 2:
            details->updateAssignedSensor(sensorDevice(session, "41"), LightSensorType::spot);
            pending = details->refreshSensorValue();
            break;
        case 3: pending = details->renameThresholdSwitch(u"Porch"_s); break;
        default: break;
        }
        // The holder is released while its work is still pending.
        details.reset();
        // The task may either finish or report that its holder is gone; both are accepted. It is
        // moved because a task cannot be copied.
        if (pending) {
            try {
                runTask(std::move(*pending));
            } catch (const core::ObjectReleasedError &) {
            }
        }
        // Lets replies that are still queued arrive after the release, which is the only place
        // where row 0 would show a continuation touching the released holder.
        test::flushEvents();
    }
};

QTEST_MAIN(TestThresholdSwitchHolders)
#include "tst_threshold_switch_holders.moc"
