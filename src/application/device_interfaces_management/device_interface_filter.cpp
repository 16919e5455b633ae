/*
 * Filters plain interface lists and interface state sets with one shared MAC address test, keeping
 * the order in which entries are visited.
 */
#include "device_interface_filter.h"

namespace orbilume::application {

namespace {

bool matches(const domain::DeviceInterface &line, const QString &text)
{
    const auto &details = line.details();
    // The details are optional and must be checked before the address is read; with both sides in
    // lower case, "3A" finds an address containing "3a".
    return details && details->mac.address().toLower().contains(text.toLower());
}

} // namespace

std::vector<domain::DeviceInterface> DeviceInterfaceFilter::filterDeviceInterfaceByMac(
    const std::vector<domain::DeviceInterface> &interfaces, const QString &text)
{
    // Empty text needs this early return, since the test below would drop lines without details.
    if (text.isEmpty()) {
        return interfaces;
    }
    std::vector<domain::DeviceInterface> result;
    for (const auto &line : interfaces) {
        if (matches(line, text)) {
            result.push_back(line);
        }
    }
    return result;
}

DeviceInterfaceStates
DeviceInterfaceFilter::filterDeviceInterfaceStatesByMac(const DeviceInterfaceStates &entries,
                                                        const QString &text)
{
    if (text.isEmpty()) {
        return entries;
    }
    DeviceInterfaceStates result;
    for (const auto &entry : entries) {
        if (matches(entry.deviceInterface, text)) {
            result.insert(entry);
        }
    }
    return result;
}

} // namespace orbilume::application
