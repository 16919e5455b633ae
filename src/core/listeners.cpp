/*
 * Files disposers under rising keys in a shared map that the returned functions hold only weakly,
 * so they do nothing once it is gone.
 */
#include "listeners.h"

namespace orbilume::core {

std::function<void()> Listeners::addDisposer(std::function<void()> disposer)
{
    const quint64 key = m_nextKey++;
    m_disposers->set(key, std::move(disposer));
    std::weak_ptr<OrderedMap<quint64, std::function<void()>>> weak = m_disposers;
    return [weak, key] {
        auto disposers = weak.lock();
        if (!disposers) {
            return;
        }
        if (auto found = disposers->value(key)) {
            // Removed before it runs, so a nested call finds nothing.
            disposers->remove(key);
            (*found)();
        }
    };
}

void Listeners::dispose()
{
    // Emptied first, so disposers can add or cancel entries without disturbing this loop.
    auto disposers = std::exchange(*m_disposers, {});
    for (const auto &[key, disposer] : disposers) {
        disposer();
    }
}

} // namespace orbilume::core
