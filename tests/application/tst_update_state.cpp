/*
 * Checks the states that describe a running, finished or failed update, the holder that publishes
 * them on an event bus, and the saving of bytes to a picked file. The holder tests subscribe to
 * the bus first, emit states, flush the events and then count what arrived. They rest on the
 * equality rules of the first test, because a state equal to the current one is not published
 * again. The file test scripts the picker's answer and looks at both the returned value and the
 * disk.
 */
#include "application/platform_interfaces/file_picker.h"
#include "application/utils/save_to_file.h"
#include "application/utils/update_state_holder.h"
#include "core/event_listeners.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbilume::application;
using namespace orbilume::core;
using namespace Qt::StringLiterals;
using orbilume::domain::DomainError;
using orbilume::test::flushEvents;
using orbilume::test::runTask;

namespace {

// A finished state of its own, as state holders derive them.
struct GroupCreated : UpdateFinished<int>
{
    using UpdateFinished::UpdateFinished;
};

// Makes emit public, so that a test can set states directly without a real operation behind them.
class Updater : public UpdateStateHolder<int>
{
public:
    using UpdateStateHolder::emit;
    using UpdateStateHolder::UpdateStateHolder;
};

class ScriptedPicker : public FilePicker
{
public:
    // Left empty, it stands for a cancelled dialog.
    std::optional<QString> answer;
    QCoro::Task<QStringList> openFiles() override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> pickFile(QString, QString) override { co_return answer; }
};

} // namespace

class TestUpdateState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statesCompareByVariantAndComparedFields()
    {
        // An empty set of ids equals the form for all data, so the areAllDataAffected flag takes
        // no part in the comparison.
        QVERIFY(UpdateStateValue<int>(UpdateFinished<int>({}))
                == UpdateStateValue<int>(UpdateFinished<int>::allDataAffected()));
        QVERIFY(UpdateStateValue<int>(UpdateInProgress<int>({}))
                == UpdateStateValue<int>(UpdateInProgress<int>::allDataAffected()));
        QVERIFY(!(UpdateStateValue<int>(UpdateFinished<int>({1}))
                  == UpdateStateValue<int>(UpdateFinished<int>({2}))));
        // The ids match, but the types differ: a derived state is not equal to its base.
        QVERIFY(!(UpdateStateValue<int>(UpdateFinished<int>({1}))
                  == UpdateStateValue<int>(GroupCreated({1}))));
        QVERIFY(UpdateStateValue<int>(UpdateFailure<int>(DomainError::unknown))
                == UpdateStateValue<int>(UpdateFailure<int>(DomainError::unknown)));
        QVERIFY(UpdateStateValue<int>(UpdateInitial<int>())
                == UpdateStateValue<int>(UpdateInitial<int>()));
    }

    void emittedStatesReachTheBusAndSubtypeSubscribers()
    {
        EventBus bus;
        Updater updater(bus);
        Listeners listeners;
        int finished = 0;
        int any = 0;
        listenToEvent<UpdateFinished<int>>(
            listeners, bus, [&finished](const UpdateFinished<int> &) { ++finished; });
        listenToEvent<UpdateState<int>>(listeners, bus,
                                        [&any](const UpdateState<int> &) { ++any; });

        updater.emit(UpdateInProgress<int>({1}));
        QVERIFY(updater.isCurrentlyBusy());
        updater.emit(GroupCreated({1}));
        // Equal to the current state: not published again.
        updater.emit(GroupCreated({1}));
        QVERIFY(!updater.isCurrentlyBusy());
        flushEvents();
        // Two of the three emits count: the progress state and the first GroupCreated. The
        // finished listener gets only the latter, through its base type.
        QCOMPARE(any, 2);
        QCOMPARE(finished, 1);
        runTask(updater.close());
    }

    void equalFinishedFormsArePublishedOnceAndNothingAfterClose()
    {
        EventBus bus;
        Updater updater(bus);
        Listeners listeners;
        std::vector<bool> allAffected;
        listenToEvent<UpdateFinished<int>>(listeners, bus,
                                           [&allAffected](const UpdateFinished<int> &e) {
                                               allAffected.push_back(e.areAllDataAffected);
                                           });
        // Both forms compare equal, so the first one wins and the listener sees false; the second
        // emit never reaches the bus.
        updater.emit(UpdateFinished<int>({}));
        updater.emit(UpdateFinished<int>::allDataAffected());
        flushEvents();
        QCOMPARE(allAffected, std::vector<bool>{false});

        // After close neither the bus nor the state moves: the count stays at one, and the
        // progress state emitted next does not make the holder busy.
        runTask(updater.close());
        updater.emit(UpdateInProgress<int>::allDataAffected());
        updater.emit(UpdateFinished<int>({3}));
        flushEvents();
        QCOMPARE(allAffected.size(), size_t(1));
        QVERIFY(!updater.isCurrentlyBusy());
        QVERIFY(updater.state().is<UpdateFinished<int>>());
    }

    void saveToFile_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("unwritable");
        QTest::addColumn<bool>("result");
        QTest::newRow("cancelled") << true << false << false;
        QTest::newRow("written") << false << false << true;
        // The "missing" folder is never created in the temporary directory, so the file cannot be
        // opened for writing and the call has to return false.
        QTest::newRow("folder missing") << false << true << false;
    }
    void saveToFile()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, unwritable);
        QFETCH(bool, result);
        QTemporaryDir dir;
        ScriptedPicker picker;
        // Worked out even for the cancelled row, so that the last check can show that no file was
        // written there.
        const QString path =
            dir.filePath(unwritable ? u"missing/template.json"_s : u"template.json"_s);
        if (!cancel) {
            picker.answer = path;
        }
        SaveToFile save(picker);
        QCOMPARE(runTask(save.call(u"Export"_s, u"template.json"_s, QByteArray("{}"))), result);
        QCOMPARE(QFile::exists(path), result);
    }
};

QTEST_GUILESS_MAIN(TestUpdateState)
#include "tst_update_state.moc"
