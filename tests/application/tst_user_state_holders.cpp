/*
 * Runs the user list and the user management holder together against one in-memory repository. An
 * action of the management holder changes the repository and is announced on the shared bus, from
 * which the list follows it without a new read, except after a failure. The repository can be told
 * to fail or to hold its calls at a gate, which gives the tests control over the moment an action
 * is under way. The fixture loads the list before each test begins, so counts of reads start at
 * one.
 */
#include "application/users/get_users_cubit.h"
#include "application/users/user_management_cubit.h"
#include "application/users/user_recreation_failure.h"
#include "core/completer.h"
#include "domain/orbilume_system/input_error.h"
#include "domain/orbilume_system/user_recreation_error.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume::application;
using namespace orbilume::core;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using orbilume::test::FakeClock;
using orbilume::test::flushEvents;
using orbilume::test::runTask;

namespace {

// Passes the password rules, so a test that uses it can fail only for another reason.
const QString kPassword = u"Str0ng-pass!"_s;

// Builds a new object on each call; the tests rely on users comparing by value when the repository
// removes one.
User controller(const QString &name)
{
    return User(Username(name), std::nullopt, UserRole::controller);
}

User administrator()
{
    return User(Username(u"administrator"_s), std::nullopt, UserRole::admin);
}

// The gateway's accounts in memory; a failure kind makes the next calls fail,
// a gate holds them back.
class FakeUserRepository final : public UserRepository
{
public:
    QList<User> users{administrator(), controller(u"amy"_s), controller(u"zed"_s)};
    std::optional<DomainError> failure;
    bool failRecreation = false;
    // Null lets calls straight through. Set it after the fixture is built, or the first load would
    // wait on it.
    std::shared_ptr<Completer<>> gate;
    int reads = 0;
    // Counted before the gate, so a delete that is still held back is included.
    int deletes = 0;

    QCoro::Task<OrderedSet<User>> findAll() override
    {
        ++reads;
        auto passing = pass();
        co_await passing;
        OrderedSet<User> result;
        for (const User &user : users) {
            result.insert(user);
        }
        co_return result;
    }
    QCoro::Task<std::optional<User>> findByName(Username username) override
    {
        co_return controller(username.text());
    }
    QCoro::Task<User> create(User user, Password) override
    {
        auto passing = pass();
        co_await passing;
        users.append(user);
        co_return user;
    }
    QCoro::Task<> delete_(User user) override
    {
        ++deletes;
        auto passing = pass();
        co_await passing;
        users.removeAll(user);
    }
    // Without the old password the account is removed and added again, which moves it to the end.
    // With failRecreation the removal has already happened when the error is thrown, so the user
    // is gone. With the old password the order stays as it is.
    QCoro::Task<User> updatePassword(User user, Password, std::optional<Password> old) override
    {
        auto passing = pass();
        co_await passing;
        if (!old && failRecreation) {
            users.removeAll(user);
            throw UserRecreationError(user.username().text(), DomainError::technicalError);
        }
        if (!old) {
            users.removeAll(user);
            users.append(user);
        }
        co_return user;
    }

private:
    QCoro::Task<> pass()
    {
        // The copy keeps the completer alive while a call waits on it, even if a test replaces the
        // gate. The failure is read only after the wait, so one set in the meantime still applies.
        if (auto held = gate) {
            auto waiting = held->wait();
            co_await waiting;
        }
        if (failure) {
            throw DomainErrorException(*failure);
        }
    }
};

QStringList names(const GetUsersState &state)
{
    QStringList result;
    for (const User &user : state.users) {
        result << user.username().text();
    }
    return result;
}

struct Fixture
{
    // The clock and the bus are handed to the holders, so they are declared first: members are
    // destroyed in reverse order, and both outlive their users.
    FakeClock clock;
    EventBus bus;
    std::shared_ptr<FakeUserRepository> repository = std::make_shared<FakeUserRepository>();
    std::unique_ptr<GetUsersCubit> list = std::make_unique<GetUsersCubit>(repository, bus);
    std::unique_ptr<UserManagementCubit> management =
        std::make_unique<UserManagementCubit>(repository, bus, clock);

    Fixture()
    {
        runTask(list->loadUsers());
        flushEvents();
    }
    // The first flush delivers what the action left in the queue, the clock then passes the settle
    // delay, and the second flush delivers what came due by that.
    void settle()
    {
        flushEvents();
        clock.advance(UserManagementCubit::kSettleDelay);
        flushEvents();
    }
    void run(QCoro::Task<> task) { runTask(std::move(task), &clock); }
};

} // namespace

class TstUserStateHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadListsTheUsers()
    {
        Fixture f;
        QCOMPARE(f.list->state().kind, GetUsersState::Kind::loaded);
        QCOMPARE(names(f.list->state()), (QStringList{u"administrator"_s, u"amy"_s, u"zed"_s}));
    }

    // The fixture has already loaded the users, so this is a failed reload: the kind has to leave
    // loaded, and the error is kept in the state.
    void failedLoadIsAFailureState()
    {
        Fixture f;
        f.repository->failure = DomainError::unknown;
        runTask(f.list->loadUsers());
        QCOMPARE(f.list->state().kind, GetUsersState::Kind::failure);
        QVERIFY(f.list->state().error == DomainError::unknown);
    }

    // The list after one action of the management holder, as the bus tells it.
    void listFollowsTheActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("reads");
        QTest::newRow("create adds at the end")
            << u"create bob"_s << QStringList{u"administrator"_s, u"amy"_s, u"zed"_s, u"bob"_s}
            << 1;
        QTest::newRow("delete removes")
            << u"delete amy"_s << QStringList{u"administrator"_s, u"zed"_s} << 1;
        QTest::newRow("re-created user moves to the end")
            << u"password amy"_s << QStringList{u"administrator"_s, u"zed"_s, u"amy"_s} << 1;
        // The second read is the reload. The delete failed before it touched the accounts, so amy
        // is listed again.
        QTest::newRow("failure reloads from the gateway")
            << u"fail delete amy"_s << QStringList{u"administrator"_s, u"amy"_s, u"zed"_s} << 2;
    }
    void listFollowsTheActions()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, listed);
        QFETCH(int, reads);
        Fixture f;
        // Takes the last word, which is amy for "delete amy" and for "fail delete amy" alike. The
        // latter starts with none of the three action words and so ends up in the last branch.
        const QString name = action.section(u' ', -1);
        if (action.startsWith(u"create"_s)) {
            f.run(f.management->createUser(name, kPassword));
        } else if (action.startsWith(u"delete"_s)) {
            f.run(f.management->deleteUser(controller(name)));
        } else if (action.startsWith(u"password"_s)) {
            f.run(f.management->changePassword(controller(name), kPassword, std::nullopt));
        } else {
            f.repository->failure = DomainError::technicalError;
            f.run(f.management->deleteUser(controller(name)));
            QVERIFY(f.management->state().is<UpdateFailure<User>>());
            // Cleared before settling, since the reload goes through the same repository and would
            // fail as well.
            f.repository->failure.reset();
        }
        f.settle();
        QCOMPARE(names(f.list->state()), listed);
        QCOMPARE(f.repository->reads, reads);
    }

    void secondActionWhileBusyIsIgnored()
    {
        Fixture f;
        f.repository->gate = std::make_shared<Completer<>>();
        // Held at the gate, so the holder is still busy when the delete of zed is asked for. That
        // second call returns without reaching the repository, and the count stays at 1.
        auto first = f.management->deleteUser(controller(u"amy"_s));
        flushEvents();
        f.run(f.management->deleteUser(controller(u"zed"_s)));
        QCOMPARE(f.repository->deletes, 1);
        f.repository->gate->complete();
        f.run(std::move(first));
        QVERIFY(f.management->state().is<UpdateFinished<User>>());
    }

    void failedRecreationNamesTheUser()
    {
        Fixture f;
        f.repository->failRecreation = true;
        f.run(f.management->changePassword(controller(u"amy"_s), kPassword, std::nullopt));
        const auto *failure = f.management->state().as<UserRecreationFailure>();
        QVERIFY(failure != nullptr);
        QCOMPARE(failure->username, u"amy"_s);
        f.settle();
        // amy is missing although the change failed, because the account was removed before its
        // re-creation broke off.
        QCOMPARE(names(f.list->state()), (QStringList{u"administrator"_s, u"zed"_s}));
    }

    void invalidInputLeavesTheStateAlone_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::newRow("invalid user name") << u"Bob"_s << kPassword;
        QTest::newRow("weak password") << u"bob"_s << u"weak"_s;
    }
    void invalidInputLeavesTheStateAlone()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        Fixture f;
        QVERIFY_THROWS_EXCEPTION(InputError, f.run(f.management->createUser(username, password)));
        // Still the initial state: the input is rejected by an exception before the holder reports
        // any progress or failure.
        QVERIFY(f.management->state().is<UpdateInitial<User>>());
        // Only the weak row can go on here; with kPassword the change would be valid and would not
        // throw.
        if (password != kPassword) {
            QVERIFY_THROWS_EXCEPTION(
                InputError,
                f.run(f.management->changePassword(controller(u"amy"_s), password, std::nullopt)));
            QVERIFY(f.management->state().is<UpdateInitial<User>>());
        }
    }

    void releasedInTheMiddleOfTheirWork()
    {
        Fixture f;
        f.repository->gate = std::make_shared<Completer<>>();
        auto deleting = f.management->deleteUser(controller(u"amy"_s));
        auto loading = f.list->loadUsers();
        // Brings both tasks to the gate, so that the holders are destroyed while their work is
        // suspended in the repository.
        flushEvents();
        f.management.reset();
        f.list.reset();
        // The repository calls now finish normally, but the holders behind both tasks are gone.
        // Each task has to end in ObjectReleasedError instead of going on with a destroyed object.
        f.repository->gate->complete();
        QVERIFY_THROWS_EXCEPTION(ObjectReleasedError, runTask(std::move(deleting), &f.clock));
        QVERIFY_THROWS_EXCEPTION(ObjectReleasedError, runTask(std::move(loading), &f.clock));
    }
};

QTEST_GUILESS_MAIN(TstUserStateHolders)
#include "tst_user_state_holders.moc"
