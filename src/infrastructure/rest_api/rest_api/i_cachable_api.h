#pragma once

#include "show_children_map.h"

namespace orbilume::infrastructure {

/// An API whose content can be filled from the gateway's show-children
/// answer at session start, without requests of its own.
class ICachableApi
{
public:
    virtual ~ICachableApi() = default;

    /// Fills the API from `map`, the flat show-children map of the whole
    /// configuration. Throws when the map holds something the API cannot
    /// decode.
    virtual void fillWithShowChildren(const ShowChildrenMap &map) = 0;
};

} // namespace orbilume::infrastructure
