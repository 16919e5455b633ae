#pragma once

#include "show_children_map.h"

#include "core/async_mutex.h"

#include <functional>

namespace orbilume::infrastructure {

/// An API whose content can be filled from the gateway's show-children
/// answer at session start, without requests of its own.
class ICachableApi
{
public:
    /// Takes what was read from the show-children map into the API's caches.
    using Commit = std::function<void()>;

    virtual ~ICachableApi() = default;

    /// Reads this API's part of `map`, the flat show-children map of the
    /// whole configuration, and returns what takes it in. The read may run on
    /// a worker thread beside the reads of other APIs: it uses nothing of the
    /// API but what is fixed at construction and changes none of its caches.
    /// The returned function runs on the API's own thread. Throws when the
    /// map holds something the API cannot decode; nothing is taken in then.
    virtual Commit readShowChildren(const ShowChildrenMap &map) = 0;

    /// The lock of readers that decide writes from this API's cache; null
    /// when there are none. The session-start load holds it from its request
    /// until every API has taken its part in, so such a reader never sees
    /// the cache before it is filled, nor has it replaced under it.
    virtual core::AsyncMutex *fillLock() { return nullptr; }

    /// Reads and takes in at once.
    void fillWithShowChildren(const ShowChildrenMap &map) { readShowChildren(map)(); }
};

} // namespace orbilume::infrastructure
