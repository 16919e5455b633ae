/*
 * Describes the firmware update as one flat, comparable value whose `kind` tells which of the
 * other fields count: the update fields for `loaded`, `error` for `failure`. A default value is
 * `init`, with nothing to start and no progress.
 */
#pragma once

#include "domain/domain_error.h"

#include <QString>

#include <optional>

namespace orbilume::application {

enum class GatewayFirmwareUpdateState
{
    noUpdateAvailable,
    updateAvailable,
    runningUpdate,
};

/// What the devices tab knows about the firmware of the Ethernet couplers.
struct GatewayUpdateState
{
    enum class Kind
    {
        init,
        loaded,
        failure,
    };

    Kind kind = Kind::init;
    bool canStartUpdate = false;
    GatewayFirmwareUpdateState updateState = GatewayFirmwareUpdateState::noUpdateAvailable;
    /// 0 to 1.
    double updateProgress = 0;
    std::optional<domain::DomainError> error;

    // Starts from the defaults, so a failure carries none of the progress or availability known
    // before it.
    static GatewayUpdateState failure(domain::DomainError error)
    {
        GatewayUpdateState state;
        state.kind = Kind::failure;
        state.error = error;
        return state;
    }

    bool isLoaded() const { return kind == Kind::loaded; }
    /// "GatewayUpdateState.init()", "GatewayUpdateState.loaded(canStartUpdate: ...,
    /// updateState: ..., updateProgress: ...)" or "GatewayUpdateState.failure(error: ...)".
    QString toString() const;
    bool operator==(const GatewayUpdateState &) const = default;
};

} // namespace orbilume::application
