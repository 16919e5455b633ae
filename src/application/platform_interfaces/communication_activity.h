#pragma once

namespace orbilume::application {

/// What the REST client is doing with writes: `busy` (a write is in flight),
/// `idle` (the writes have been answered) or `saving` (the gateway's
/// persistent save has started).
enum class CommunicationActivity
{
    busy,
    idle,
    saving
};

} // namespace orbilume::application
