#pragma once

#include "disposable.h"
#include "factory_params.h"
#include "lifetime.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace orbilume::core {

/// A lookup or registration that the registry refuses; the message names the type.
class ServiceRegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// P1 and P2 (decayed) are the values T declares as its `FactoryParams`.
template<typename T, typename P1, typename P2>
concept DeclaredParams =
    std::same_as<typename T::FactoryParams, FactoryParams<std::decay_t<P1>, std::decay_t<P2>>>;

/// The service locator: a stack of named scopes of registrations, looked up
/// by type and optional instance name from the top scope down. An unnamed
/// lookup is answered only by an unnamed registration. Singletons and lazy
/// singletons belong to their scope and are released, newest registration
/// first, when the scope is dropped; factory products belong to the asker.
class ServiceRegistry
{
public:
    static constexpr auto rootScopeName = "root";

    enum class Kind
    {
        factory,
        factoryParam,
        lazySingleton,
        singleton,
        asyncSingleton
    };

    /// Where a lookup is answered: the scope and the kind of its registration.
    struct Answer
    {
        QString scope;
        Kind kind;
        friend bool operator==(const Answer &, const Answer &) = default;
    };

    template<typename T>
    using Dispose = std::function<void(T &)>;

    ServiceRegistry();
    ~ServiceRegistry();

    /// Reports the registry gone to whatever keeps a pointer to it and may
    /// outlive it (a request finishing after its registry ended).
    LifetimeToken lifetimeToken() const { return m_lifetime.token(); }
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    /// A new object at each lookup.
    template<typename T>
    void registerFactory(std::function<std::shared_ptr<T>(ServiceRegistry &)> create,
                         const QString &name = {})
    {
        add<T>(
            Kind::factory, name,
            [create](ServiceRegistry &registry) { return std::shared_ptr<void>(create(registry)); },
            {});
    }

    /// A new object at each lookup, built with the values of the types T
    /// declares as its `FactoryParams` (after the collaborators the creation
    /// function looks up); the asker passes them with `getWithParams`. P1 and
    /// P2, when spelled, must be those types.
    template<typename T, typename P1 = typename T::FactoryParams::First,
             typename P2 = typename T::FactoryParams::Second>
    void registerFactoryParam(
        std::type_identity_t<std::function<std::shared_ptr<T>(ServiceRegistry &, P1, P2)>> create,
        const QString &name = {}) requires DeclaredParams<T, P1, P2>
    {
        add<T>(Kind::factoryParam, name, {}, {}, {},
               std::make_shared<const ParamFactory<T>>(std::move(create)));
    }

    /// Built at the first lookup; a failed creation is tried again at the next.
    template<typename T>
    void registerLazySingleton(std::function<std::shared_ptr<T>(ServiceRegistry &)> create,
                               const QString &name = {}, Dispose<T> dispose = {})
    {
        add<T>(
            Kind::lazySingleton, name,
            [create](ServiceRegistry &registry) { return std::shared_ptr<void>(create(registry)); },
            releaserFor(std::move(dispose)));
    }

    /// An existing object, from now on the answer of every lookup of T.
    template<typename T>
    void registerSingleton(std::shared_ptr<T> object, const QString &name = {},
                           Dispose<T> dispose = {})
    {
        add<T>(Kind::singleton, name, {}, releaserFor(std::move(dispose)), object);
    }

    /// Awaits the creation, then registers its result as singleton. A
    /// registry released meanwhile registers nothing: the caller gets
    /// `ObjectReleasedError`.
    template<typename T>
    QCoro::Task<>
    registerSingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>(ServiceRegistry &)> create,
                           QString name = {}, Dispose<T> dispose = {})
    {
        // Refused before the creation runs, and again below in case the same
        // registration was made while it ran.
        refuseDuplicate(typeid(T), name);
        auto alive = m_lifetime.token();
        auto creating = create(*this);
        std::shared_ptr<T> object = co_await creating;
        alive.ensure();
        add<T>(Kind::asyncSingleton, name, {}, releaserFor(std::move(dispose)), object);
    }

    template<typename T>
    std::shared_ptr<T> get(const QString &name = {})
    {
        return std::static_pointer_cast<T>(resolve(typeid(T), name, true));
    }

    /// A factory-with-parameters product: the values, of the types T
    /// declares as its `FactoryParams`, go to the creation function after
    /// the collaborators it looks up. Values of other types do not compile.
    template<typename T, typename P1 = typename T::FactoryParams::First,
             typename P2 = typename T::FactoryParams::Second>
    std::shared_ptr<T> getWithParams(std::type_identity_t<P1> p1, std::type_identity_t<P2> p2,
                                     const QString &name = {}) requires DeclaredParams<T, P1, P2>
    {
        // Held during the creation, which may unregister T.
        if (const std::shared_ptr<const void> create = paramFactory(typeid(T), name)) {
            return (*std::static_pointer_cast<const ParamFactory<T>>(create))(*this, std::move(p1),
                                                                              std::move(p2));
        }
        return get<T>(name);
    }

    /// As above, for a product built from one value (a named lookup passes
    /// `{}` as the second).
    template<typename T, typename P1 = typename T::FactoryParams::First>
    std::shared_ptr<T>
    getWithParams(std::type_identity_t<P1> p1) requires DeclaredParams<T, P1, std::monostate>
    {
        return getWithParams<T, P1, std::monostate>(std::move(p1), {});
    }

    /// As `get`, or nothing when no scope holds an unnamed registration of T.
    template<typename T>
    std::shared_ptr<T> getOrNull()
    {
        return std::static_pointer_cast<T>(resolve(typeid(T), {}, false));
    }

    template<typename T>
    bool isRegistered() const
    {
        return find(typeid(T), {}) != nullptr;
    }

    /// The registration that a lookup of T under `name` would use, or nothing.
    template<typename T>
    std::optional<Answer> answerOf(const QString &name = {}) const
    {
        return answerOf(typeid(T), name);
    }

    /// The type and instance name of each singleton of the scope `scope`, in
    /// the order they were registered, which is the order they were made.
    std::vector<std::pair<std::type_index, QString>> singletonsOf(const QString &scope) const;

    /// Removes the unnamed registration of T from the scope that holds it and
    /// forgets its object.
    template<typename T>
    void unregister()
    {
        remove(typeid(T));
    }

    void pushScope(const QString &name);
    /// Releases the top scope's objects one after the other, newest
    /// registration first, each release awaited before the next begins, then
    /// removes the scope. The root scope stays. While the drop runs, lookups
    /// still see the scope (a released object is not built again); a release
    /// that fails does not stop the others, and its error is rethrown once the
    /// scope is gone. A second drop while one runs waits for that one.
    QCoro::Task<> dropScope();
    QString currentScopeName() const;
    bool hasScope(const QString &name) const;

private:
    using Create = std::function<std::shared_ptr<void>(ServiceRegistry &)>;
    using Release = std::function<QCoro::Task<>(std::shared_ptr<void>)>;
    /// The creation function of a factory-with-parameters product T.
    template<typename T>
    using ParamFactory = std::function<std::shared_ptr<T>(
        ServiceRegistry &, typename T::FactoryParams::First, typename T::FactoryParams::Second)>;

    struct Registration;
    struct Scope;

    template<typename T>
    static Release releaserFor(Dispose<T> dispose)
    {
        // Not a coroutine lambda: its captures would live in the closure, not
        // in the frame, and the closure may go while the release waits.
        return [dispose](std::shared_ptr<void> erased) {
            return releaseObject<T>(std::static_pointer_cast<T>(std::move(erased)), dispose);
        };
    }

    template<typename T>
    static QCoro::Task<> releaseObject(std::shared_ptr<T> object, Dispose<T> dispose)
    {
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto *disposable = dynamic_cast<Disposable *>(object.get())) {
                auto disposing = disposable->onDispose();
                co_await disposing;
                co_return;
            }
        }
        if (dispose) {
            dispose(*object);
        }
    }

    template<typename T>
    void add(Kind kind, const QString &name, Create create, Release release,
             std::shared_ptr<T> instance = {}, std::shared_ptr<const void> paramFactory = {})
    {
        addRegistration(typeid(T), kind, name, std::move(create), std::move(release),
                        std::shared_ptr<void>(std::move(instance)), std::move(paramFactory));
    }

    void addRegistration(std::type_index type, Kind kind, const QString &name, Create create,
                         Release release, std::shared_ptr<void> instance,
                         std::shared_ptr<const void> paramFactory);
    void refuseDuplicate(std::type_index type, const QString &name) const;
    std::shared_ptr<void> resolve(std::type_index type, const QString &name, bool required);
    /// The `ParamFactory` of the factory-with-parameters registration that
    /// answers a lookup of `type`, or null when another kind answers it.
    std::shared_ptr<const void> paramFactory(std::type_index type, const QString &name) const;
    Registration *find(std::type_index type, const QString &name) const;
    std::optional<Answer> answerOf(std::type_index type, const QString &name) const;
    void remove(std::type_index type);

    std::vector<std::unique_ptr<Scope>> m_scopes;
    // Last, so it ends first.
    Lifetime m_lifetime;
};

/// The program's one registry.
ServiceRegistry &serviceRegistry();

/// A readable name of a type for error messages.
QString typeName(std::type_index type);

} // namespace orbilume::core
