#pragma once

#include "core/stream.h"

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// The platform permissions the program reads.
enum class Permission
{
    locationWhenInUse,
    storage
};

/// What the platform says about a permission.
enum class PermissionStatus
{
    denied,
    granted,
    restricted,
    limited,
    permanentlyDenied,
    provisional
};

/// The explanations the screens can show for a permission.
enum class Rationales
{
    storage,
    wifiName
};

/// One request to explain a permission to the user.
struct PermissionRationale
{
    Rationales rationale;
    bool operator==(const PermissionRationale &) const = default;
};

/// Lets platform code ask the screens to explain why a permission is needed.
class PermissionRationaleAdapter
{
public:
    virtual ~PermissionRationaleAdapter() = default;
    /// Asks for the explanation of `permission`, which must have one.
    virtual void showRequest(Permission permission) = 0;
    /// Every request from now on, delivered asynchronously.
    virtual core::Stream<PermissionRationale> rationaleStream() const = 0;
};

} // namespace orbilume::application
