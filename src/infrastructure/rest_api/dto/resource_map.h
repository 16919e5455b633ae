#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string_view>

namespace orbilume::infrastructure::dto {

/// A flat map from resource path to resource JSON, such as a whole
/// configuration, read one resource at a time.
class ResourceMap
{
public:
    using Json = nlohmann::ordered_json;
    using Visit = std::function<void(std::string_view path, const Json &resource)>;

    virtual ~ResourceMap() = default;

    /// The resource under `path`, or nothing.
    virtual std::optional<Json> find(std::string_view path) const = 0;
    /// Every resource whose path starts with `prefix`, in the map's order.
    virtual void forEachUnder(std::string_view prefix, const Visit &visit) const = 0;
};

} // namespace orbilume::infrastructure::dto
