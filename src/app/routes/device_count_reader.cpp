/*
 * Turns each state change of the shared count holder into a bare change signal and answers
 * counts() from that holder's current state, so no copy kept here can go stale.
 */
#include "device_count_reader.h"

#include "application/device_management/get_device_count_cubit.h"
#include "core/detach.h"

namespace orbilume::app {

using application::DeviceListKind;
using application::GetDeviceCountState;

DeviceCountReader::DeviceCountReader(std::shared_ptr<application::GetDeviceCountCubit> counts)
    : m_counts(std::move(counts))
{
    // The 0 carries no count; the new value is read through counts().
    m_states = m_counts->stream().listen([this](const GetDeviceCountState &) { m_changes.add(0); });
}

std::optional<domain::PhysicalDeviceCount> DeviceCountReader::counts() const
{
    const GetDeviceCountState &state = m_counts->state();
    if (state.kind != DeviceListKind::loaded) {
        return std::nullopt;
    }
    return state.count;
}

void DeviceCountReader::getDeviceCount()
{
    core::detach(m_counts->getDeviceCount(), QStringLiteral("reading the device counts"));
}

} // namespace orbilume::app
