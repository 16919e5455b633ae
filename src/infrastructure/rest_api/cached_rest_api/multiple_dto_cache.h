#pragma once

#include "held_load.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace orbilume::infrastructure {

/// Cached answers by key (an id or a path), each following the rules of
/// `SingleDtoCache`.
template<typename T>
class MultipleDtoCache
{
public:
    using Loader = std::function<QCoro::Task<T>(QString)>;

    QCoro::Task<T> get(const Loader &loader, const QString &key)
    {
        auto held = m_held.find(key);
        if (held == m_held.end()) {
            held = m_held.emplace(key, HeldLoad<T>::started(loader(key))).first;
        }
        return held->second.result();
    }

    /// Holds `value` as the completed answer of `key`.
    void set(const QString &key, T value)
    {
        m_held.insert_or_assign(key, HeldLoad<T>::completed(std::move(value)));
    }
    /// Holds each of `values` as a completed answer; other keys stay.
    void setAll(std::vector<std::pair<QString, T>> values)
    {
        for (auto &[key, value] : values) {
            set(key, std::move(value));
        }
    }
    /// Replaces every held answer by the given completed ones.
    void replaceAll(std::vector<std::pair<QString, T>> values)
    {
        m_held.clear();
        setAll(std::move(values));
    }
    void invalidate() { m_held.clear(); }
    void invalidateById(const QString &key) { m_held.erase(key); }
    /// `invalidateById`, or `invalidate` for the empty key.
    void invalidateIdOrAll(const QString &key)
    {
        if (key.isEmpty()) {
            invalidate();
        } else {
            invalidateById(key);
        }
    }

    /// Every held key with its load, for forgetting by content.
    std::vector<std::pair<QString, HeldLoad<T>>> held() const
    {
        return std::vector<std::pair<QString, HeldLoad<T>>>(m_held.begin(), m_held.end());
    }
    /// Forgets `key` only while it still holds `load`.
    void forgetIfHolding(const QString &key, const HeldLoad<T> &load)
    {
        const auto held = m_held.find(key);
        if (held != m_held.end() && held->second.sameAs(load)) {
            m_held.erase(held);
        }
    }

private:
    std::map<QString, HeldLoad<T>> m_held;
};

} // namespace orbilume::infrastructure
