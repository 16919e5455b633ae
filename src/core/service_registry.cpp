/*
 * Keeps registrations in a stack of scopes: new ones go into the top scope, and lookups walk from
 * the top down, so an upper scope hides the same type and name below it. resolve turns the
 * registration found into an object, building and storing lazy singletons on the way. Creation and
 * release functions get to run arbitrary code that may change the registry, so resolve and
 * dropScope look their registration up again, or work on copies, after calling one. dropScope is a
 * coroutine and must also cope with the registry ending while it waits.
 */
#include "service_registry.h"

#include "completer.h"

#include <cxxabi.h>

namespace orbilume::core {

struct ServiceRegistry::Registration
{
    std::type_index type;
    QString name;
    Kind kind;
    Create create;
    Release release;
    // Null for both factory kinds, and for a lazy singleton until its creation has succeeded.
    std::shared_ptr<void> instance;
    // The typed creation function of a factory with parameters.
    std::shared_ptr<const void> paramFactory;
    // A lazy singleton whose creation is running: asking for it again from
    // inside that creation is a cycle.
    bool creating = false;
    // Given to its release already while the scope is being dropped.
    bool released = false;
};

struct ServiceRegistry::Scope
{
    QString name;
    // Held by pointer so that a Registration keeps its address when the vector grows during a
    // creation or release.
    std::vector<std::unique_ptr<Registration>> registrations;
    // Set while the scope is being dropped; completes when it is gone.
    std::optional<Completer<>> dropped;

    Registration *find(std::type_index type, const QString &instanceName) const
    {
        // Both parts must match exactly, so an empty name never finds a named registration.
        for (const auto &registration : registrations) {
            if (registration->type == type && registration->name == instanceName) {
                return registration.get();
            }
        }
        return nullptr;
    }
};

QString typeName(std::type_index type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    // The demangled buffer is allocated with malloc and owned by the caller; fromUtf8 has copied
    // it by now, and free accepts the null of a failed demangling.
    std::free(demangled);
    return result;
}

namespace {

QString describe(std::type_index type, const QString &name)
{
    return name.isEmpty() ? typeName(type)
                          : QStringLiteral("%1 (instance \"%2\")").arg(typeName(type), name);
}

} // namespace

ServiceRegistry::ServiceRegistry()
{
    // The root scope goes in at once and dropScope refuses to remove it, so m_scopes.back() is
    // valid in the other methods.
    pushScope(QString::fromLatin1(rootScopeName));
}

// Defined here because destroying the unique_ptr members needs the complete Scope type. It runs no
// release functions; those run only in dropScope.
ServiceRegistry::~ServiceRegistry() = default;

void ServiceRegistry::refuseDuplicate(std::type_index type, const QString &name) const
{
    // Only the top scope is checked: registering a type that a lower scope holds is allowed and
    // overrides it until the upper scope goes.
    const Scope &top = *m_scopes.back();
    if (top.find(type, name) != nullptr) {
        throw ServiceRegistryError(QStringLiteral("%1 is already registered in scope \"%2\"")
                                       .arg(describe(type, name), top.name)
                                       .toStdString());
    }
}

void ServiceRegistry::addRegistration(std::type_index type, Kind kind, const QString &name,
                                      Create create, Release release,
                                      std::shared_ptr<void> instance,
                                      std::shared_ptr<const void> paramFactory)
{
    // Checked before anything is stored, so a refused registration leaves the scope as it was.
    refuseDuplicate(type, name);
    m_scopes.back()->registrations.push_back(std::make_unique<Registration>(
        Registration{type, name, kind, std::move(create), std::move(release), std::move(instance),
                     std::move(paramFactory)}));
}

ServiceRegistry::Registration *ServiceRegistry::find(std::type_index type,
                                                     const QString &name) const
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        if (Registration *registration = (*scope)->find(type, name)) {
            return registration;
        }
    }
    return nullptr;
}

std::optional<ServiceRegistry::Answer> ServiceRegistry::answerOf(std::type_index type,
                                                                 const QString &name) const
{
    // The same walk as find, repeated here because a Registration does not know which scope holds
    // it.
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        if (const Registration *registration = (*scope)->find(type, name)) {
            return Answer{(*scope)->name, registration->kind};
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::type_index, QString>>
ServiceRegistry::singletonsOf(const QString &scopeName) const
{
    std::vector<std::pair<std::type_index, QString>> singletons;
    for (const auto &scope : m_scopes) {
        // Scope names need not be unique, so the search goes on after a match and collects from
        // each scope of that name, lowest first.
        if (scope->name != scopeName) {
            continue;
        }
        for (const auto &registration : scope->registrations) {
            // Lazy and async singletons are left out, even when their object exists.
            if (registration->kind == Kind::singleton) {
                singletons.emplace_back(registration->type, registration->name);
            }
        }
    }
    return singletons;
}

std::shared_ptr<const void> ServiceRegistry::paramFactory(std::type_index type,
                                                          const QString &name) const
{
    const Registration *registration = find(type, name);
    // Null covers both a missing registration and one of another kind; getWithParams then falls
    // back to get, which reports the missing one.
    return registration && registration->kind == Kind::factoryParam ? registration->paramFactory
                                                                    : nullptr;
}

std::shared_ptr<void> ServiceRegistry::resolve(std::type_index type, const QString &name,
                                               bool required)
{
    Registration *registration = find(type, name);
    if (registration == nullptr) {
        if (!required) {
            return nullptr;
        }
        throw ServiceRegistryError(
            QStringLiteral("%1 is not registered").arg(describe(type, name)).toStdString());
    }
    switch (registration->kind) {
    case Kind::factory: return registration->create(*this);
    case Kind::factoryParam:
        throw ServiceRegistryError(QStringLiteral("%1 is built with values: look it up with them")
                                       .arg(describe(type, name))
                                       .toStdString());
    case Kind::lazySingleton:
        // A creation that returned null also leaves this empty, so the next lookup runs it again.
        if (!registration->instance) {
            if (registration->creating) {
                throw ServiceRegistryError(QStringLiteral("%1 needs itself to be built")
                                               .arg(describe(type, name))
                                               .toStdString());
            }
            // Kept only on success, so a failed creation runs again next time.
            registration->creating = true;
            std::shared_ptr<void> created;
            try {
                created = registration->create(*this);
            } catch (...) {
                // The creation may have unregistered this entry before it threw, which would leave
                // the old pointer dangling, so the flag is reset through a fresh lookup.
                if (Registration *same = find(type, name)) {
                    same->creating = false;
                }
                throw;
            }
            // Looked up again for the same reason: the creation had full access to the registry
            // and may have removed the entry.
            registration = find(type, name);
            if (registration == nullptr) {
                throw ServiceRegistryError(QStringLiteral("%1 was unregistered while it was built")
                                               .arg(describe(type, name))
                                               .toStdString());
            }
            registration->creating = false;
            // An object that was stored while the creation ran wins, so later lookups agree on one
            // instance; the one just built is then discarded.
            if (!registration->instance) {
                registration->instance = std::move(created);
            }
        }
        return registration->instance;
    case Kind::singleton:
    case Kind::asyncSingleton: return registration->instance;
    }
    return nullptr;
}

// Takes out only the topmost unnamed match, after which a registration it was hiding answers
// again. The object's release function is not run; the registry just gives up its share of the
// ownership.
void ServiceRegistry::remove(std::type_index type)
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        auto &registrations = (*scope)->registrations;
        for (auto it = registrations.begin(); it != registrations.end(); ++it) {
            if ((*it)->type == type && (*it)->name.isEmpty()) {
                registrations.erase(it);
                // The erase invalidated the iterator, so the loop must not continue.
                return;
            }
        }
    }
    throw ServiceRegistryError(
        QStringLiteral("%1 is not registered").arg(typeName(type)).toStdString());
}

void ServiceRegistry::pushScope(const QString &name)
{
    m_scopes.push_back(std::make_unique<Scope>(Scope{name, {}, std::nullopt}));
}

QCoro::Task<> ServiceRegistry::dropScope()
{
    if (m_scopes.size() <= 1) {
        throw ServiceRegistryError("there is no scope to drop above the root scope");
    }
    // Taken before the first await, as the members cannot be read to find out whether the registry
    // still exists.
    auto alive = m_lifetime.token();
    Scope *scope = m_scopes.back().get();
    if (scope->dropped) {
        // Already being dropped: wait for that drop instead of releasing twice.
        const Completer<> running = *scope->dropped;
        auto waiting = running.wait();
        co_await waiting;
        co_return;
    }
    scope->dropped.emplace();
    // A copy in the coroutine frame, because the scope and its own completer are destroyed before
    // complete() is called.
    Completer<> done = *scope->dropped;

    // A release may register, unregister or look up while it is awaited, so
    // no iterator is kept across an await: each round takes the newest
    // registration whose object has not been released yet.
    std::exception_ptr firstError;
    for (;;) {
        Registration *next = nullptr;
        for (auto it = scope->registrations.rbegin(); it != scope->registrations.rend(); ++it) {
            Registration &candidate = **it;
            // Factories and lazy singletons that were never built have no instance and are passed
            // over. With objects A, B, C registered in that order, C goes first; if its release
            // registers a singleton D in this scope, D goes next, then B and A.
            if (!candidate.released && candidate.instance && candidate.release) {
                next = &candidate;
                break;
            }
        }
        if (next == nullptr) {
            break;
        }
        // Marked before the await, so a release that throws is not tried again and the loop comes
        // to an end.
        next->released = true;
        // Copied out because the release may unregister this entry, destroying *next while its
        // function is still in use.
        const Release release = next->release;
        std::shared_ptr<void> instance = next->instance;
        try {
            auto releasing = release(std::move(instance));
            co_await releasing;
        } catch (...) {
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
        // When the registry is gone, scope and next dangle as well; only locals of this coroutine
        // may be used from here.
        if (!alive) {
            // The registry went while a release ran: its scopes are gone.
            done.complete();
            throw ObjectReleasedError();
        }
    }
    // Removed by address instead of popped, since a release may have pushed another scope on top
    // meanwhile.
    std::erase_if(m_scopes, [scope](const auto &candidate) { return candidate.get() == scope; });
    // Completed only after the erase, so that a waiting second drop finds the scope gone, and
    // before the rethrow, so that it does not wait forever when a release failed.
    done.complete();
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

QString ServiceRegistry::currentScopeName() const
{
    return m_scopes.back()->name;
}

bool ServiceRegistry::hasScope(const QString &name) const
{
    for (const auto &scope : m_scopes) {
        if (scope->name == name) {
            return true;
        }
    }
    return false;
}

ServiceRegistry &serviceRegistry()
{
    // Built at the first call, so its root scope exists before any caller can register something.
    static ServiceRegistry registry;
    return registry;
}

} // namespace orbilume::core
