#pragma once

#include <variant>

namespace orbilume::application {

/// Nothing is being created.
struct AcceptanceProtocolInitialState
{
    bool operator==(const AcceptanceProtocolInitialState &) const = default;
};

/// A protocol is being created (`progress` in percent) or, with
/// `finished`, has been written.
struct AcceptanceProtocolUpdateState
{
    int progress = 0;
    bool finished = false;

    bool operator==(const AcceptanceProtocolUpdateState &) const = default;
};

/// The collection or the writing failed; `progress` is the last one shown.
struct AcceptanceProtocolFailureState
{
    int progress = 0;

    bool operator==(const AcceptanceProtocolFailureState &) const = default;
};

using AcceptanceProtocolState =
    std::variant<AcceptanceProtocolInitialState, AcceptanceProtocolUpdateState,
                 AcceptanceProtocolFailureState>;

} // namespace orbilume::application
