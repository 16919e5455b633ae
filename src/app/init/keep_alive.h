#pragma once

#include <memory>

namespace orbilume::app {

/// `object` as a `T`, keeping `owners` (what it refers to by reference)
/// alive as long as the object is.
template<typename T, typename Object, typename... Owners>
std::shared_ptr<T> keepingAlive(std::shared_ptr<Object> object, Owners... owners)
{
    T *raw = object.get();
    return std::shared_ptr<T>(raw, [object, owners...](T *) mutable {});
}

} // namespace orbilume::app
