/*
 * Runs the cubit's password check against a scripted session reader and compares the states it
 * publishes with the expected list. The data-driven test varies the user's role and the reader's
 * answer, and also counts how often the reader was asked. The other test holds the reader at a
 * gate, destroys the cubit there and then opens the gate, which has to end the pending check with
 * an exception. Recorders are attached before the check starts, because its first state would
 * otherwise be missed.
 */
#include "application/users/password_requires_update_cubit.h"
#include "core/completer.h"
#include "domain/domain_error.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume::application;
using namespace orbilume::core;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using orbilume::test::flushEvents;
using orbilume::test::runTask;
using orbilume::test::StreamRecorder;
using State = PasswordRequiresUpdateState;

namespace {

// Answers from persistentSaving. An empty value stands for a failed read and makes the coroutine
// throw technicalError instead of returning.
class FakeSessionReader final : public GatewaySessionReader
{
public:
    std::optional<bool> persistentSaving;
    // While this is null a read answers without waiting. When set, the read stays suspended until
    // the test completes it.
    std::shared_ptr<Completer<>> gate;
    int reads = 0;

    QCoro::Task<bool> isPersistentSavingEnabled() override
    {
        // Counted before the gate and before the throw, so a read that fails still counts: the
        // failed check expects 1.
        ++reads;
        // The local copy keeps the completer alive for as long as the coroutine is suspended on
        // it.
        if (auto held = gate) {
            auto waiting = held->wait();
            co_await waiting;
        }
        if (!persistentSaving) {
            throw DomainErrorException(DomainError::technicalError);
        }
        co_return *persistentSaving;
    }
    QCoro::Task<> enablePersistentSaving() override
    {
        persistentSaving = true;
        co_return;
    }
};

User userWithRole(UserRole role)
{
    return User(Username(u"someone"_s), std::nullopt, role);
}

} // namespace

class TstPasswordRequiresUpdateCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<std::optional<bool>>("persistentSaving");
        QTest::addColumn<std::vector<State>>("states");
        QTest::addColumn<int>("reads");
        // The same false answer makes an admin's check end in required. Here the role alone
        // decides, so the reader must not be asked at all.
        QTest::newRow("controller needs no check")
            << UserRole::controller << std::optional<bool>(false)
            << std::vector<State>{State::notRequired} << 0;
        QTest::newRow("fresh gateway requires a new password")
            << UserRole::admin << std::optional<bool>(false)
            << std::vector<State>{State::checking, State::required} << 1;
        QTest::newRow("configured gateway")
            << UserRole::admin << std::optional<bool>(true)
            << std::vector<State>{State::checking, State::notRequired} << 1;
        QTest::newRow("failed check offers a way on")
            << UserRole::admin << std::optional<bool>()
            << std::vector<State>{State::checking, State::checkFailed} << 1;
    }
    void check()
    {
        QFETCH(UserRole, role);
        QFETCH(std::optional<bool>, persistentSaving);
        QFETCH(std::vector<State>, states);
        QFETCH(int, reads);
        auto reader = std::make_shared<FakeSessionReader>();
        reader->persistentSaving = persistentSaving;
        PasswordRequiresUpdateCubit cubit(reader);
        StreamRecorder<State> recorder(cubit.stream());

        runTask(cubit.checkPasswordRequiresUpdate(userWithRole(role)));
        flushEvents();

        QCOMPARE(recorder.values(), states);
        QCOMPARE(reader->reads, reads);
        runTask(cubit.close());
    }

    void releasedWhileChecking()
    {
        auto reader = std::make_shared<FakeSessionReader>();
        reader->persistentSaving = false;
        reader->gate = std::make_shared<Completer<>>();
        auto cubit = std::make_unique<PasswordRequiresUpdateCubit>(reader);
        auto checking = cubit->checkPasswordRequiresUpdate(userWithRole(UserRole::admin));
        flushEvents();
        // The cubit has to go while the reader is still held at the gate. Completing the gate
        // first could let the check finish normally, and no exception would be thrown.
        cubit.reset();
        reader->gate->complete();
        QVERIFY_THROWS_EXCEPTION(ObjectReleasedError, runTask(std::move(checking)));
    }
};

QTEST_GUILESS_MAIN(TstPasswordRequiresUpdateCubit)
#include "tst_password_requires_update_cubit.moc"
