#include "switch_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(SwitchTechnologyInfo)
ORBILUME_DTO_DEFINE(SwitchDeviceInformation)
ORBILUME_DTO_DEFINE(Switch)
ORBILUME_DTO_DEFINE(SwitchList)

ButtonState buttonStateFromString(const QString &text)
{
    // Both sides lower-cased, not case-folded: folding would also match
    // letters such as the long s, whose lower case is itself.
    const QString lower = text.toLower();
    for (const auto &entry : enumTable(ButtonState{}).entries) {
        if (detail::keyText(entry.name).toLower() == lower) {
            return entry.member;
        }
    }
    return ButtonState::released;
}

domain::ButtonState domainButtonState(ButtonState state)
{
    switch (state) {
    case ButtonState::pressed: return domain::ButtonState::pressed;
    case ButtonState::longPressed: return domain::ButtonState::longPressed;
    case ButtonState::released: return domain::ButtonState::released;
    case ButtonState::clicked: return domain::ButtonState::clicked;
    case ButtonState::doubleClicked: return domain::ButtonState::doubleClicked;
    case ButtonState::stuck: return domain::ButtonState::stuck;
    }
    return domain::ButtonState::unknown;
}

std::optional<QString> Switch::interfaceId() const
{
    return technologyInfo() ? technologyInfo()->interfaceId() : std::nullopt;
}

} // namespace orbilume::infrastructure::dto
