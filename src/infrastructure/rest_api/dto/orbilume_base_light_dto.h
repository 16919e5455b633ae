#pragma once

// The base light of a motion sensor control as the gateway carries it.

#include "dto_support.h"

namespace orbilume::domain {
struct BaseLight;
}

namespace orbilume::infrastructure::dto {

/// The base light in the gateway's units: follow-up time in seconds (0 for
/// none) and a DALI arc level (0 for off).
class OrbilumeBaseLight
{
#define ORBILUME_ORBILUME_BASE_LIGHT_FIELDS(X)                                                     \
    X(qint64, followUpTimeSeconds, "followUpTime", Required)                                       \
    X(qint64, level, "level", Required)
    ORBILUME_DTO(OrbilumeBaseLight, "OrbilumeBaseLight", ORBILUME_ORBILUME_BASE_LIGHT_FIELDS)
#undef ORBILUME_ORBILUME_BASE_LIGHT_FIELDS

    /// The domain's base light: on when a level is set, the level clamped to
    /// 85..254, timed when a follow-up time is set, whole minutes of it (10
    /// minutes for none), not clamped to the follow-up time's bounds.
    domain::BaseLight toBaseLight() const;
    /// The gateway's form: no follow-up time unless the base light is on and
    /// timed, level 0 unless it is on.
    static OrbilumeBaseLight fromBaseLight(const domain::BaseLight &baseLight);
};

} // namespace orbilume::infrastructure::dto
