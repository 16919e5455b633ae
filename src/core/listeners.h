#pragma once

#include "ordered_map.h"

#include <QtGlobal>

#include <functional>

namespace orbilume::core {

/// The one registry of subscriptions an owner holds: every subscription is
/// added as a disposer, and one `dispose` call cancels them all. The
/// registration helpers (`listenToStream`, `listenToEvent`,
/// `listenToIdMapUpdate`, `listenToState`, ...) all end here.
class Listeners
{
public:
    Listeners() = default;
    Listeners(const Listeners &) = delete;
    Listeners &operator=(const Listeners &) = delete;
    ~Listeners() { dispose(); }

    /// Adds the disposer; the returned function removes it and, only if it
    /// was still registered, runs it.
    std::function<void()> addDisposer(std::function<void()> disposer);

    /// Runs every registered disposer once, in registration order, and
    /// empties the registry; it can be used again afterwards.
    void dispose();

    qsizetype size() const { return m_disposers->size(); }

private:
    std::shared_ptr<OrderedMap<quint64, std::function<void()>>> m_disposers =
        std::make_shared<OrderedMap<quint64, std::function<void()>>>();
    quint64 m_nextKey = 0;
};

} // namespace orbilume::core
