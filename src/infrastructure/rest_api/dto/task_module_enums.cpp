#include "task_module_enums.h"

#include "domain/light_management/light_function.h"

#include <stdexcept>

namespace orbilume::infrastructure::dto {

domain::AutomaticMode automaticModeOf(GeneralParametersSwitchMode mode)
{
    switch (mode) {
    case GeneralParametersSwitchMode::switchBoth: return domain::AutomaticMode::full;
    case GeneralParametersSwitchMode::onlySwitchOff: return domain::AutomaticMode::half;
    case GeneralParametersSwitchMode::onlySwitchOn:
    case GeneralParametersSwitchMode::unknown: break;
    }
    return domain::AutomaticMode::unknown;
}

GeneralParametersSwitchMode generalParametersSwitchModeFromAutomaticMode(domain::AutomaticMode mode)
{
    for (const auto &entry : enumTable(GeneralParametersSwitchMode{}).entries) {
        if (automaticModeOf(entry.member) == mode) {
            return entry.member;
        }
    }
    throw std::logic_error("No element");
}

} // namespace orbilume::infrastructure::dto
