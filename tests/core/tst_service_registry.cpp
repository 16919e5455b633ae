/*
 * Checks a registry that finds services by type and optional name, in scopes stacked on a root
 * scope. Lookups start at the newest scope and fall back to older ones. Dropping a scope releases
 * its objects newest first, awaits their asynchronous disposal and brings back what it had hidden.
 * The small service types record when they are built or released, and the later tests interrupt a
 * drop or a creation halfway, by a second drop, an exception or the end of the registry.
 */
#include "core/completer.h"
#include "core/event_loop.h"
#include "core/lifetime.h"
#include "core/service_registry.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume::core;
using orbilume::test::flushEvents;
using orbilume::test::runTask;

namespace {

// Two implementations are registered under this one type, and kind() shows which of them a lookup
// returned.
struct Api
{
    virtual ~Api() = default;
    virtual QString kind() const = 0;
};
struct RawApi : Api
{
    QString kind() const override { return QStringLiteral("raw"); }
};
struct CachedApi : Api
{
    QString kind() const override { return QStringLiteral("cached"); }
};

// Records the order of releases; a disposable one finishes only after a turn
// of the event loop, so an unawaited release would show up out of order.
struct Released
{
    QStringList order;
};

// Borrows the log by pointer, so the log must outlive the service and its disposal.
struct DisposableService : Disposable
{
    DisposableService(Released *log, QString name)
        : log(log)
        , name(std::move(name))
    {}
    QCoro::Task<> onDispose() override
    {
        // Both members are copied into the coroutine before it suspends, so the code after the
        // wait does not read them through this object.
        Released *target = log;
        const QString own = name;
        target->order << own + QStringLiteral(" started");
        co_await skipFrame();
        target->order << own + QStringLiteral(" done");
    }
    Released *log;
    QString name;
};

// Declares a single QString as its lookup value. Registrations that pass no values can use the
// type just as well.
struct PlainService
{
    using FactoryParams = orbilume::core::FactoryParams<QString>;
    QString name;
};

// A release that finishes only when the test answers.
struct GatedService : Disposable
{
    // Copies of a Completer share one completion: the test keeps its own copy and answers through
    // it.
    explicit GatedService(Completer<> answer)
        : answer(std::move(answer))
    {}
    QCoro::Task<> onDispose() override
    {
        // The wait is held in a local, so it lives in the coroutine for as long as the answer is
        // outstanding.
        auto waiting = answer.wait();
        co_await waiting;
    }
    Completer<> answer;
};

// Starts registry work that waits for `answer`; `name` is a temporary of the
// calling expression, as in ordinary code.
using PendingWork =
    std::function<QCoro::Task<>(ServiceRegistry &, Completer<> answer, const QString &name)>;

// An aggregate, so the factories below fill it in member order: the collaborator from the
// registry, then the two lookup values declared in FactoryParams.
struct Product
{
    using FactoryParams = orbilume::core::FactoryParams<int, QString>;
    QString collaborator;
    int first;
    QString second;
};

/// Whether a lookup of T with values of the types Values compiles.
template<typename T, typename... Values>
concept LookedUpWith = requires(ServiceRegistry &registry, Values... values)
{
    // Only checked for whether it compiles. The call is not executed.
    registry.getWithParams<T>(values...);
};

} // namespace

// Lets the function type be a test data column. It has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(PendingWork)

class TestServiceRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unnamedLookupIgnoresNamedInstances()
    {
        ServiceRegistry registry;
        registry.registerSingleton<Api>(std::make_shared<RawApi>(), QStringLiteral("rest"));
        // An instance registered under a name does not answer an unnamed lookup. getOrNull reports
        // that as null and get as an exception.
        QVERIFY(!registry.isRegistered<Api>());
        QVERIFY(registry.getOrNull<Api>() == nullptr);
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.get<Api>());

        // The name is part of the key, so a second Api fits into the same scope without a
        // conflict.
        registry.registerSingleton<Api>(std::make_shared<CachedApi>());
        QCOMPARE(registry.get<Api>()->kind(), QStringLiteral("cached"));
        QCOMPARE(registry.get<Api>(QStringLiteral("rest"))->kind(), QStringLiteral("raw"));
    }

    void sessionScopeHidesAndDropRestores()
    {
        ServiceRegistry registry;
        registry.registerSingleton<Api>(std::make_shared<RawApi>());
        registry.pushScope(QStringLiteral("loggedIn"));
        // The same type may be registered again because this is another scope. It hides the root
        // entry until the drop.
        registry.registerSingleton<Api>(std::make_shared<CachedApi>());
        registry.registerSingleton<PlainService>(std::make_shared<PlainService>());
        QCOMPARE(registry.get<Api>()->kind(), QStringLiteral("cached"));
        QVERIFY(registry.getOrNull<PlainService>() != nullptr);

        runTask(registry.dropScope());
        QCOMPARE(registry.get<Api>()->kind(), QStringLiteral("raw"));
        QVERIFY(registry.getOrNull<PlainService>() == nullptr);
        QCOMPARE(registry.currentScopeName(), QStringLiteral("root"));
        // The root scope itself cannot be dropped.
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, runTask(registry.dropScope()));
    }

    void secondRegistrationInOneScopeIsRefused()
    {
        ServiceRegistry registry;
        registry.registerSingleton<Api>(std::make_shared<RawApi>());
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError,
                                 registry.registerSingleton<Api>(std::make_shared<CachedApi>()));
        // The refused call left the first registration in place.
        QCOMPARE(registry.get<Api>()->kind(), QStringLiteral("raw"));

        // Renewal: unregister first, then register the new object.
        registry.unregister<Api>();
        registry.registerSingleton<Api>(std::make_shared<CachedApi>());
        QCOMPARE(registry.get<Api>()->kind(), QStringLiteral("cached"));
        registry.unregister<Api>();
        // Unregistering something that is not there is an error, not a silent no-op.
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.unregister<Api>());
    }

    void kindsCreateWhenTheyShould()
    {
        ServiceRegistry registry;
        int factoryRuns = 0;
        int lazyRuns = 0;
        registry.registerFactory<PlainService>([&factoryRuns](ServiceRegistry &) {
            ++factoryRuns;
            return std::make_shared<PlainService>();
        });
        registry.registerLazySingleton<Api>([&lazyRuns](ServiceRegistry &) {
            ++lazyRuns;
            return std::make_shared<RawApi>();
        });
        // Registering alone builds nothing.
        QCOMPARE(lazyRuns, 0);
        // A factory makes a new object at each lookup: two lookups, two runs, two different
        // objects. The lazy singleton below gives the same object twice from one run.
        QVERIFY(registry.get<PlainService>() != registry.get<PlainService>());
        QCOMPARE(factoryRuns, 2);
        QCOMPARE(registry.get<Api>(), registry.get<Api>());
        QCOMPARE(lazyRuns, 1);
    }

    void failedLazySingletonIsBuiltAgainAtNextLookup()
    {
        ServiceRegistry registry;
        int attempts = 0;
        registry.registerLazySingleton<Api>([&attempts](ServiceRegistry &) -> std::shared_ptr<Api> {
            // Only the first attempt fails. The exception passes through get unchanged, and the
            // failure is not remembered, so the second lookup builds the object and attempts ends
            // at 2.
            if (++attempts == 1) {
                throw std::runtime_error("collaborator missing");
            }
            return std::make_shared<RawApi>();
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, registry.get<Api>());
        QVERIFY(registry.get<Api>() != nullptr);
        QCOMPARE(attempts, 2);
    }

    void factoryReceivesCollaboratorsThenParameters()
    {
        ServiceRegistry registry;
        registry.registerSingleton<PlainService>(
            std::make_shared<PlainService>(PlainService{QStringLiteral("repository")}));
        registry.registerFactoryParam<Product, int, QString>(
            [](ServiceRegistry &r, int first, QString second) {
                // The collaborator is looked up when the product is made, not at registration. The
                // values 7 and b come from the caller.
                return std::make_shared<Product>(
                    Product{r.get<PlainService>()->name, first, std::move(second)});
            });
        auto product = registry.getWithParams<Product>(7, QStringLiteral("b"));
        QCOMPARE(product->collaborator, QStringLiteral("repository"));
        QCOMPARE(product->first, 7);
        QCOMPARE(product->second, QStringLiteral("b"));
    }

    void rootFactoryDuringSessionSeesSessionCollaborators()
    {
        ServiceRegistry registry;
        registry.registerFactory<Product>([](ServiceRegistry &r) {
            return std::make_shared<Product>(Product{r.get<PlainService>()->name, 0, {}});
        });
        // The factory is found, but its own lookup of PlainService fails and that error reaches
        // the caller.
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.get<Product>());
        registry.pushScope(QStringLiteral("loggedIn"));
        registry.registerSingleton<PlainService>(
            std::make_shared<PlainService>(PlainService{QStringLiteral("session")}));
        // The factory sits in the root scope, yet its collaborator lookup starts at the current
        // scope and so finds the session object.
        QCOMPARE(registry.get<Product>()->collaborator, QStringLiteral("session"));
        runTask(registry.dropScope());
    }

    void dropReleasesNewestFirstAwaitingEachDispose()
    {
        ServiceRegistry registry;
        Released log;
        registry.pushScope(QStringLiteral("loggedIn"));
        registry.registerSingleton<DisposableService>(
            std::make_shared<DisposableService>(&log, QStringLiteral("first")));
        // Not a Disposable, so its release is done by the callback passed at registration.
        registry.registerSingleton<PlainService>(
            std::make_shared<PlainService>(PlainService{QStringLiteral("second")}), {},
            [&log](PlainService &service) {
                log.order << service.name + QStringLiteral(" disposed");
            });
        // A lazy singleton that was not asked for has no object, so the drop must neither build it
        // nor call its dispose callback. Both would leave a line in the log.
        registry.registerLazySingleton<Api>(
            [&log](ServiceRegistry &) -> std::shared_ptr<Api> {
                log.order << QStringLiteral("never asked for, never built");
                return std::make_shared<RawApi>();
            },
            {}, [&log](Api &) { log.order << QStringLiteral("never asked for, never disposed"); });
        registry.registerLazySingleton<Released>(
            [](ServiceRegistry &) { return std::make_shared<Released>(); });
        // Neither a Disposable nor given a callback, so its release leaves no trace in the log.
        registry.registerSingleton<Product>(std::make_shared<Product>());
        // A second DisposableService would be refused in the same scope. A type of its own gives
        // the third service a separate key.
        struct Third : DisposableService
        {
            using DisposableService::DisposableService;
        };
        registry.registerSingleton<Third>(std::make_shared<Third>(&log, QStringLiteral("third")));

        runTask(registry.dropScope());
        // Reverse order of registration. The done line directly after its started line shows that
        // the drop waits for one disposal before it begins the next.
        QCOMPARE(log.order,
                 (QStringList{QStringLiteral("third started"), QStringLiteral("third done"),
                              QStringLiteral("second disposed"), QStringLiteral("first started"),
                              QStringLiteral("first done")}));
    }

    void parametersOfTheWrongTypeDoNotCompile()
    {
        // Decided at compile time: a broken rule stops the build of this test, not its run.
        static_assert(LookedUpWith<Product, int, QString>);
        // A string literal is not a QString, the values come in their order,
        // and none is left out.
        static_assert(!LookedUpWith<Product, int, const char *>);
        static_assert(!LookedUpWith<Product, QString, int>);
        static_assert(!LookedUpWith<Product, int>);
        static_assert(LookedUpWith<PlainService, QString>);
        static_assert(!LookedUpWith<PlainService, QString, QString>);
        // A type that declares no values is not built with any.
        static_assert(!LookedUpWith<Released, int>);

        ServiceRegistry registry;
        // The value types are not repeated here. They follow from the FactoryParams that Product
        // declares.
        registry.registerFactoryParam<Product>([](ServiceRegistry &, int first, QString second) {
            return std::make_shared<Product>(Product{{}, first, std::move(second)});
        });
        // Without its values, a lookup is refused.
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.get<Product>());
        QCOMPARE(registry.getWithParams<Product>(7, QStringLiteral("b"))->first, 7);

        // With a single value type the factory still takes two, and std::monostate fills the
        // unused place.
        registry.registerFactoryParam<PlainService, QString>(
            [](ServiceRegistry &, QString name, std::monostate) {
                return std::make_shared<PlainService>(PlainService{std::move(name)});
            });
        QCOMPARE(registry.getWithParams<PlainService>(QStringLiteral("one"))->name,
                 QStringLiteral("one"));
    }

    void getOrNullAnswersFromTheSessionOnly()
    {
        ServiceRegistry registry;
        QVERIFY(registry.getOrNull<PlainService>() == nullptr);
        registry.pushScope(QStringLiteral("loggedIn"));
        // The test keeps its own reference, so the object survives the drop. The registry must
        // answer null all the same.
        auto repository = std::make_shared<PlainService>(PlainService{QStringLiteral("session")});
        registry.registerSingleton<PlainService>(repository);
        QCOMPARE(registry.getOrNull<PlainService>(), repository);
        runTask(registry.dropScope());
        QVERIFY(registry.getOrNull<PlainService>() == nullptr);
        QVERIFY(!registry.isRegistered<PlainService>());
    }

    void lazySingletonThatNeedsItselfIsAnError()
    {
        ServiceRegistry registry;
        registry.registerLazySingleton<PlainService>([](ServiceRegistry &r) {
            // Asks for the very object that is being built. The registry has to report this as an
            // error, as it would otherwise recurse without end.
            return std::make_shared<PlainService>(PlainService{r.get<PlainService>()->name});
        });
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.get<PlainService>());
    }

    void askedForLazySingletonsAreReleasedAtDrop()
    {
        ServiceRegistry registry;
        Released log;
        registry.pushScope(QStringLiteral("loggedIn"));
        registry.registerLazySingleton<PlainService>(
            [](ServiceRegistry &) {
                return std::make_shared<PlainService>(PlainService{QStringLiteral("lazy")});
            },
            {},
            [&log](PlainService &service) {
                log.order << service.name + QStringLiteral(" disposed");
            });
        registry.registerLazySingleton<DisposableService>([&log](ServiceRegistry &) {
            return std::make_shared<DisposableService>(&log, QStringLiteral("notifier"));
        });
        // These lookups build both objects, which gives the drop something to release. They are
        // built in the order of registration, so newest first means the notifier before the plain
        // service.
        QVERIFY(registry.get<PlainService>() != nullptr);
        QVERIFY(registry.get<DisposableService>() != nullptr);
        runTask(registry.dropScope());
        QCOMPARE(log.order,
                 (QStringList{QStringLiteral("notifier started"), QStringLiteral("notifier done"),
                              QStringLiteral("lazy disposed")}));
    }

    void lookupsDuringTheDropDoNotRebuildReleasedObjects()
    {
        ServiceRegistry registry;
        registry.pushScope(QStringLiteral("loggedIn"));
        int builds = 0;
        // Looks a service up in the middle of its own disposal, after a turn of the event loop,
        // when the later registered PlainService has already been released.
        struct LooksUp : Disposable
        {
            // Not owned. The registry outlives the drop because the test waits for it.
            ServiceRegistry *registry = nullptr;
            QCoro::Task<> onDispose() override
            {
                // Copied before the wait, so the lookup afterwards does not go through this
                // object.
                ServiceRegistry *target = registry;
                co_await skipFrame();
                target->get<PlainService>();
            }
        };
        auto looksUp = std::make_shared<LooksUp>();
        looksUp->registry = &registry;
        registry.registerSingleton<LooksUp>(looksUp);
        // Registered later, so released before the lookup below runs.
        registry.registerLazySingleton<PlainService>([&builds](ServiceRegistry &) {
            ++builds;
            return std::make_shared<PlainService>();
        });
        // Builds the lazy object before the drop. This is the one build counted below, so the
        // lookup during the drop must not add a second.
        auto first = registry.get<PlainService>();
        runTask(registry.dropScope());
        QCOMPARE(builds, 1);
    }

    void aFailingReleaseDoesNotStopTheOthers()
    {
        ServiceRegistry registry;
        Released log;
        registry.pushScope(QStringLiteral("loggedIn"));
        registry.registerSingleton<DisposableService>(
            std::make_shared<DisposableService>(&log, QStringLiteral("first")));
        // The newest registration, so its callback fails before the other service has had its
        // turn.
        registry.registerSingleton<PlainService>(
            std::make_shared<PlainService>(), {},
            [](PlainService &) { throw std::runtime_error("dispose failed"); });
        // The error is held back until the remaining releases are done and then reaches the
        // caller. The log shows the full disposal of the first service, and the scope is gone
        // despite the failure.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(registry.dropScope()));
        QCOMPARE(log.order,
                 (QStringList{QStringLiteral("first started"), QStringLiteral("first done")}));
        QCOMPARE(registry.currentScopeName(), QStringLiteral("root"));
    }

    void secondDropWhileOneRunsWaitsForIt()
    {
        ServiceRegistry registry;
        Released log;
        registry.pushScope(QStringLiteral("loggedIn"));
        registry.registerSingleton<DisposableService>(
            std::make_shared<DisposableService>(&log, QStringLiteral("only")));
        auto first = registry.dropScope();
        // Called while the first drop is still waiting in the disposal. It joins that drop and
        // does not begin one of its own, which would hit the root scope and throw.
        auto second = registry.dropScope();
        // The second task is run first on purpose: it has to finish although nobody has waited for
        // the first one yet.
        runTask(std::move(second));
        runTask(std::move(first));
        QCOMPARE(log.order,
                 (QStringList{QStringLiteral("only started"), QStringLiteral("only done")}));
        QCOMPARE(registry.currentScopeName(), QStringLiteral("root"));
        // The two calls together removed one scope, so a further drop meets the root and is
        // refused.
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, runTask(registry.dropScope()));
    }

    void asynchronousSingletonIsRegisteredOnceResolved()
    {
        ServiceRegistry registry;
        runTask(registry.registerSingletonAsync<PlainService>(
            [](ServiceRegistry &) -> QCoro::Task<std::shared_ptr<PlainService>> {
                // Makes the creation suspend, so the registration really has to wait for the
                // result.
                co_await skipFrame();
                co_return std::make_shared<PlainService>(PlainService{QStringLiteral("store")});
            }));
        QCOMPARE(registry.get<PlainService>()->name, QStringLiteral("store"));

        // A duplicate is refused before its creation runs.
        bool created = false;
        QVERIFY_THROWS_EXCEPTION(
            ServiceRegistryError,
            runTask(registry.registerSingletonAsync<PlainService>(
                [&created](ServiceRegistry &) -> QCoro::Task<std::shared_ptr<PlainService>> {
                    created = true;
                    co_return std::make_shared<PlainService>();
                })));
        // The creation would have set this flag at its start, before any wait.
        QVERIFY(!created);
    }

    // Work pending while its name's temporary ends or the registry is
    // released, then answered: no access to freed memory, and the awaiting
    // caller gets ObjectReleasedError or its result.
    void releasedWhileItsWorkIsPending_data()
    {
        QTest::addColumn<PendingWork>("work");
        QTest::addColumn<bool>("releaseRegistry");
        QTest::addColumn<QString>("outcome");
        // Starts an asynchronous creation that stays suspended until the answer comes, then
        // registers the result under the given name.
        const PendingWork creating = [](ServiceRegistry &registry, Completer<> answer,
                                        const QString &name) {
            return registry.registerSingletonAsync<PlainService>(
                [answer](ServiceRegistry &) -> QCoro::Task<std::shared_ptr<PlainService>> {
                    auto waiting = answer.wait();
                    co_await waiting;
                    co_return std::make_shared<PlainService>(PlainService{QStringLiteral("made")});
                },
                name);
        };
        // Starts a drop that stays suspended in the disposal of its gated service. It has no use
        // for the name.
        const PendingWork dropping = [](ServiceRegistry &registry, Completer<> answer,
                                        const QString &) {
            registry.pushScope(QStringLiteral("loggedIn"));
            registry.registerSingleton<GatedService>(std::make_shared<GatedService>(answer));
            return registry.dropScope();
        };
        // It used to read its name parameter, a reference, after the creation.
        QTest::newRow("async singleton, its name's temporary gone")
            << creating << false << QStringLiteral("registered");
        QTest::newRow("async singleton, registry released")
            << creating << true << QStringLiteral("ObjectReleasedError");
        QTest::newRow("drop, registry released")
            << dropping << true << QStringLiteral("ObjectReleasedError");
    }
    void releasedWhileItsWorkIsPending()
    {
        QFETCH(PendingWork, work);
        QFETCH(bool, releaseRegistry);
        QFETCH(QString, outcome);
        // Held by pointer so that a row can end the registry in the middle of the work.
        auto registry = std::make_unique<ServiceRegistry>();
        Completer<> answer;
        // The name is a temporary that ends with this statement, while the work goes on. Whatever
        // the registry needs of it later must have been copied.
        auto pending = work(*registry, answer, QStringLiteral("pending"));
        // Gives the work a chance to reach its wait before the registry may go.
        flushEvents();
        if (releaseRegistry) {
            registry.reset();
        }
        // Given after the possible release, so the suspended work resumes when its registry may no
        // longer exist.
        answer.complete();
        // The outcome when no exception arrives. Only ObjectReleasedError is caught, so any other
        // exception fails the test.
        QString result = QStringLiteral("registered");
        try {
            runTask(std::move(pending));
        } catch (const ObjectReleasedError &) {
            result = QStringLiteral("ObjectReleasedError");
        }
        QCOMPARE(result, outcome);
        // True only for the row that keeps the registry. Finding the object under its name shows
        // that the name outlasted the temporary.
        if (registry) {
            QCOMPARE(registry->get<PlainService>(QStringLiteral("pending"))->name,
                     QStringLiteral("made"));
        }
    }
};

// Needs no GUI, but the core application it creates provides the event loop that the suspended
// tasks resume from.
QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
