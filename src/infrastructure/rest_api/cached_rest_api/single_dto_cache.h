#pragma once

#include "held_load.h"

#include <functional>
#include <optional>

namespace orbilume::infrastructure {

/// At most one cached answer. The answer is held from the moment its load
/// starts, so callers that ask meanwhile share the one request; a failed
/// load stays held (and fails every `get`) until `invalidate`.
template<typename T>
class SingleDtoCache
{
public:
    using Loader = std::function<QCoro::Task<T>()>;

    QCoro::Task<T> get(const Loader &loader)
    {
        if (!m_held) {
            m_held = HeldLoad<T>::started(loader());
        }
        return m_held->result();
    }

    /// Holds `value` as a completed answer.
    void set(T value) { m_held = HeldLoad<T>::completed(std::move(value)); }
    void invalidate() { m_held.reset(); }

private:
    std::optional<HeldLoad<T>> m_held;
};

} // namespace orbilume::infrastructure
