#pragma once

#include "infrastructure/rest_api/rest_caller/api_utils.h"

namespace orbilume::infrastructure {

/// An API whose content can be filled from the gateway's show-children
/// answer at session start, without requests of its own.
class ICachableApi
{
public:
    virtual ~ICachableApi() = default;

    /// Fills the API from `map`, the flat show-children map of the whole
    /// configuration: every resource path (no leading "/") to its JSON.
    /// Throws when the map holds something the API cannot decode.
    virtual void fillWithShowChildren(const Json &map) = 0;
};

} // namespace orbilume::infrastructure
