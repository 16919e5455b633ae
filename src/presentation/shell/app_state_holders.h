#pragma once

#include "core/detach.h"
#include "core/service_registry.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace orbilume::presentation {

/// The app-wide state holders of the root view: each is made by the service
/// registry at its first lookup and lives until the program ends, whatever
/// the login state; at the end each is closed.
class AppStateHolders
{
public:
    explicit AppStateHolders(core::ServiceRegistry &registry)
        : m_registry(registry)
    {}
    AppStateHolders(const AppStateHolders &) = delete;
    AppStateHolders &operator=(const AppStateHolders &) = delete;

    ~AppStateHolders()
    {
        for (auto &[type, held] : m_held) {
            held.close();
        }
    }

    template<typename T>
    std::shared_ptr<T> shared()
    {
        auto found = m_held.find(typeid(T));
        if (found == m_held.end()) {
            std::shared_ptr<T> holder = m_registry.get<T>();
            found = m_held.emplace(typeid(T), Held{holder, [holder] { closeLater(holder); }}).first;
        }
        return std::static_pointer_cast<T>(found->second.object);
    }
    template<typename T>
    T &get()
    {
        return *shared<T>();
    }

private:
    struct Held
    {
        std::shared_ptr<void> object;
        std::function<void()> close;
    };

    template<typename T>
    static void closeLater(std::shared_ptr<T> holder)
    {
        core::detach(closeHolder(std::move(holder)), QStringLiteral("closing an app-wide holder"));
    }
    template<typename T>
    static QCoro::Task<> closeHolder(std::shared_ptr<T> holder)
    {
        auto closing = holder->close();
        co_await closing;
    }

    core::ServiceRegistry &m_registry;
    std::map<std::type_index, Held> m_held;
};

} // namespace orbilume::presentation
