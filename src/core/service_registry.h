#pragma once

#include "disposable.h"
#include "lifetime.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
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
        add<T>(Kind::factory, name,
               [create](ServiceRegistry &registry, const std::any &, const std::any &) {
                   return std::shared_ptr<void>(create(registry));
               },
               {});
    }

    /// A new object at each lookup, built with one or two values from the
    /// asker (after the collaborators the creation function looks up).
    /// The asker passes the values with `getWithParams`, of exactly the
    /// types P1 and P2 (decayed); other types are refused with an error.
    template<typename T, typename P1, typename P2 = std::monostate>
    void registerFactoryParam(
        std::type_identity_t<std::function<std::shared_ptr<T>(ServiceRegistry &, P1, P2)>> create,
        const QString &name = {})
    {
        using V1 = std::decay_t<P1>;
        using V2 = std::decay_t<P2>;
        add<T>(
            Kind::factoryParam, name,
            [create](ServiceRegistry &registry, const std::any &p1, const std::any &p2) {
                return std::shared_ptr<void>(
                    create(registry, std::any_cast<const V1 &>(p1), std::any_cast<const V2 &>(p2)));
            },
            {}, {}, ParamTypes{typeid(V1), typeid(V2)});
    }

    /// Built at the first lookup; a failed creation is tried again at the next.
    template<typename T>
    void registerLazySingleton(std::function<std::shared_ptr<T>(ServiceRegistry &)> create,
                               const QString &name = {}, Dispose<T> dispose = {})
    {
        add<T>(
            Kind::lazySingleton, name,
            [create](ServiceRegistry &registry, const std::any &, const std::any &) {
                return std::shared_ptr<void>(create(registry));
            },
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
        return std::static_pointer_cast<T>(resolve(typeid(T), name, {}, {}, true));
    }

    /// A factory-with-parameters product: the values go to the creation
    /// function after the collaborators it looks up. Their types must be the
    /// registered ones exactly (pass a `QString`, not a string literal).
    template<typename T, typename P1, typename P2 = std::monostate>
    std::shared_ptr<T> getWithParams(P1 p1, P2 p2 = {}, const QString &name = {})
    {
        return std::static_pointer_cast<T>(
            resolve(typeid(T), name, std::any(std::move(p1)), std::any(std::move(p2)), true));
    }

    /// As `get`, or nothing when no scope holds an unnamed registration of T.
    template<typename T>
    std::shared_ptr<T> getOrNull()
    {
        return std::static_pointer_cast<T>(resolve(typeid(T), {}, {}, {}, false));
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
    using Create =
        std::function<std::shared_ptr<void>(ServiceRegistry &, const std::any &, const std::any &)>;
    using Release = std::function<QCoro::Task<>(std::shared_ptr<void>)>;
    struct ParamTypes
    {
        std::type_index first;
        std::type_index second;
    };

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
             std::shared_ptr<T> instance = {}, std::optional<ParamTypes> paramTypes = {})
    {
        addRegistration(typeid(T), kind, name, std::move(create), std::move(release),
                        std::shared_ptr<void>(std::move(instance)), paramTypes);
    }

    void addRegistration(std::type_index type, Kind kind, const QString &name, Create create,
                         Release release, std::shared_ptr<void> instance,
                         std::optional<ParamTypes> paramTypes);
    void refuseDuplicate(std::type_index type, const QString &name) const;
    std::shared_ptr<void> resolve(std::type_index type, const QString &name, const std::any &p1,
                                  const std::any &p2, bool required);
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
