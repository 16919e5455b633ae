#include "service_registry.h"

#include <cxxabi.h>

namespace orbilume::core {

struct ServiceRegistry::Registration
{
    std::type_index type;
    QString name;
    Kind kind;
    Create create;
    Release release;
    std::shared_ptr<void> instance;
};

struct ServiceRegistry::Scope
{
    QString name;
    std::vector<std::unique_ptr<Registration>> registrations;

    Registration *find(std::type_index type, const QString &instanceName) const
    {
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
    pushScope(QString::fromLatin1(rootScopeName));
}

ServiceRegistry::~ServiceRegistry() = default;

void ServiceRegistry::addRegistration(std::type_index type, Kind kind, const QString &name,
                                      Create create, Release release,
                                      std::shared_ptr<void> instance)
{
    Scope &top = *m_scopes.back();
    if (top.find(type, name) != nullptr) {
        throw ServiceRegistryError(
            QStringLiteral("%1 is already registered in scope \"%2\"")
                .arg(describe(type, name), top.name)
                .toStdString());
    }
    top.registrations.push_back(std::make_unique<Registration>(
        Registration{type, name, kind, std::move(create), std::move(release), std::move(instance)}));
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

std::shared_ptr<void> ServiceRegistry::resolve(std::type_index type, const QString &name,
                                               const std::any &p1, const std::any &p2,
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
    case Kind::factory:
    case Kind::factoryParam:
        return registration->create(*this, p1, p2);
    case Kind::lazySingleton:
        if (!registration->instance) {
            // Kept only on success, so a failed creation runs again next time.
            auto created = registration->create(*this, p1, p2);
            registration = find(type, name);
            if (registration == nullptr) {
                throw ServiceRegistryError(QStringLiteral("%1 was unregistered while it was built")
                                               .arg(describe(type, name))
                                               .toStdString());
            }
            if (!registration->instance) {
                registration->instance = std::move(created);
            }
        }
        return registration->instance;
    case Kind::singleton:
    case Kind::asyncSingleton:
        return registration->instance;
    }
    return nullptr;
}

void ServiceRegistry::remove(std::type_index type)
{
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        auto &registrations = (*scope)->registrations;
        for (auto it = registrations.begin(); it != registrations.end(); ++it) {
            if ((*it)->type == type && (*it)->name.isEmpty()) {
                registrations.erase(it);
                return;
            }
        }
    }
    throw ServiceRegistryError(
        QStringLiteral("%1 is not registered").arg(typeName(type)).toStdString());
}

void ServiceRegistry::pushScope(const QString &name)
{
    m_scopes.push_back(std::make_unique<Scope>(Scope{name, {}}));
}

QCoro::Task<> ServiceRegistry::dropScope()
{
    if (m_scopes.size() <= 1) {
        throw ServiceRegistryError("there is no scope to drop above the root scope");
    }
    Scope *scope = m_scopes.back().get();
    for (auto it = scope->registrations.rbegin(); it != scope->registrations.rend(); ++it) {
        Registration &registration = **it;
        if (registration.instance && registration.release) {
            auto instance = std::exchange(registration.instance, nullptr);
            auto releasing = registration.release(std::move(instance));
            co_await releasing;
        }
    }
    std::erase_if(m_scopes, [scope](const auto &candidate) { return candidate.get() == scope; });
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
    static ServiceRegistry registry;
    return registry;
}

} // namespace orbilume::core
