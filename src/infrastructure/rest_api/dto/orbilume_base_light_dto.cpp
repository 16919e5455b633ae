/*
 * Converts a base light between the gateway's two numbers and the domain's separate switches,
 * brightness and minutes.
 */
#include "orbilume_base_light_dto.h"

#include "dto_support_impl.h"

#include "domain/light_management/light_function.h"

#include <algorithm>

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(OrbilumeBaseLight)

namespace {
// A base light without follow-up time shows ten minutes once it is timed.
constexpr qint64 untimedFollowUpSeconds = 600;
} // namespace

domain::BaseLight OrbilumeBaseLight::toBaseLight() const
{
    // Only the shown time is replaced; the timed switch below reads the raw field and stays off
    // for 0.
    const qint64 seconds =
        followUpTimeSeconds() == 0 ? untimedFollowUpSeconds : followUpTimeSeconds();
    // Level 0 becomes 85 here, so on or off must be taken from the raw level.
    const qint64 clamped =
        std::clamp<qint64>(level(), domain::Brightness::kMinDali, domain::Brightness::kMaxDali);
    // The division drops the rest: 90 seconds give 1 minute, 59 give 0.
    return domain::BaseLight{domain::OnState{level() > 0}, domain::Brightness(int(clamped)),
                             domain::OnState{followUpTimeSeconds() > 0},
                             domain::FollowUpTime(int(seconds / 60))};
}

OrbilumeBaseLight OrbilumeBaseLight::fromBaseLight(const domain::BaseLight &baseLight)
{
    // Off writes 0 for both fields, so brightness and time don't survive a round trip.
    const bool on = baseLight.active.isOn;
    return OrbilumeBaseLight({
        .followUpTimeSeconds =
            on && baseLight.timeDurationMode.isOn ? qint64(baseLight.followUpTime.value) * 60 : 0,
        .level = on ? baseLight.brightness.daliValue() : 0,
    });
}

} // namespace orbilume::infrastructure::dto
