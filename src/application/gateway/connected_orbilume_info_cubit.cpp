/*
 * Fills a state with the address, serial number and firmware version of the registered Orbilume on
 * request, and returns it to its defaults on reset.
 */
#include "connected_orbilume_info_cubit.h"

#include "domain/orbilume_system/orbilume.h"

namespace orbilume::application {

ConnectedOrbilumeInfoCubit::ConnectedOrbilumeInfoCubit(core::ServiceRegistry &registry)
    : StateHolder(ConnectedOrbilumeInfoState{})
    , m_registry(registry)
{}

void ConnectedOrbilumeInfoCubit::showConnectedOrbilumeInfo()
{
    const auto orbilume = m_registry.get<domain::Orbilume>();
    std::optional<QString> serialNumber;
    // Without an advertisement the serial number stays empty while the other details are still
    // shown.
    if (orbilume->advertisement()) {
        serialNumber = orbilume->advertisement()->serialNumber();
    }
    emit({true, orbilume->address().ip().text(), serialNumber,
          orbilume->firmwareVersion().toString()});
}

void ConnectedOrbilumeInfoCubit::reset()
{
    emit(ConnectedOrbilumeInfoState{});
}

} // namespace orbilume::application
