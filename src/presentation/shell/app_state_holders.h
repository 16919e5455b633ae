/*
 * Hands out the root view's state holders by type and closes them at the end. shared<T>() turns T
 * into a slot number at compile time, fills that slot from the registry at the first request and
 * reuses it from then on; get<T>() goes the same way but returns a reference. The destructor
 * closes only slots that were filled, so a holder nobody asked for here is not closed here either.
 */
#pragma once

#include "core/detach.h"
#include "core/service_registry.h"

#include <array>
#include <functional>
#include <memory>
#include <type_traits>

namespace orbilume::application {
class PermissionRationaleCubit;
class FirmwareDownloadCubit;
class WifiConnectionCubit;
class OrbilumeConnectionCubit;
class OrbilumeDiscoveryCubit;
class QvOneConnectionCubit;
class MonitoringCloudCubit;
class ChangelogCubit;
class FirmwareCopyCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The nine app-wide state holders of the root view, in their provider
/// order. Each is made by the service registry at its first lookup and lives
/// until the program ends, whatever the login state; at the end they are
/// closed, the last provided first.
class AppStateHolders
{
    template<typename... T>
    struct List
    {
        // The fold stops at the first match and adds one to index for each type it passes:
        // WifiConnectionCubit, third in the list, gives 2. A type that is not listed gives size,
        // which the static_assert in shared() rejects.
        template<typename Wanted>
        static constexpr std::size_t indexOf()
        {
            std::size_t index = 0;
            const bool found = ((std::is_same_v<Wanted, T> || (++index, false)) || ...);
            return found ? index : sizeof...(T);
        }
        static constexpr std::size_t size = sizeof...(T);
    };
    using Provided = List<application::PermissionRationaleCubit, application::FirmwareDownloadCubit,
                          application::WifiConnectionCubit, application::OrbilumeConnectionCubit,
                          application::OrbilumeDiscoveryCubit, application::QvOneConnectionCubit,
                          application::MonitoringCloudCubit, application::ChangelogCubit,
                          application::FirmwareCopyCubit>;

public:
    explicit AppStateHolders(core::ServiceRegistry &registry)
        : m_registry(registry)
    {}
    AppStateHolders(const AppStateHolders &) = delete;
    AppStateHolders &operator=(const AppStateHolders &) = delete;

    ~AppStateHolders()
    {
        // Slots follow the provider order, not the order of first use. An unused slot has an empty
        // close function and is skipped.
        for (auto held = m_held.rbegin(); held != m_held.rend(); ++held) {
            if (held->close) {
                held->close();
            }
        }
    }

    template<typename T>
    std::shared_ptr<T> shared()
    {
        constexpr std::size_t index = Provided::indexOf<T>();
        static_assert(index < Provided::size, "not an app-wide state holder");
        Held &held = m_held[index];
        if (!held.object) {
            std::shared_ptr<T> holder = m_registry.get<T>();
            // The closure keeps its own typed pointer, because the slot's object has lost the
            // type.
            held = Held{holder, [holder] {
                            core::detachClose(holder, QStringLiteral("closing an app-wide holder"));
                        }};
        }
        // Slot and type belong together, so this void pointer came from a shared_ptr<T> and the
        // cast restores it.
        return std::static_pointer_cast<T>(held.object);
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

    core::ServiceRegistry &m_registry;
    std::array<Held, Provided::size> m_held;
};

} // namespace orbilume::presentation
