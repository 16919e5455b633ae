/*
 * Describes the state of device scans at two levels: the detailed resource of one interface's bus
 * scan, and an overview that lists several scans. Both levels embed the same SpecificDeviceCount
 * by value, so that class must be complete before either of them. The overview holds its scans as
 * Item objects, each with its own progress and url. As with the other DTOs, a field table gives
 * each member's JSON key and the treatment of a missing key.
 */
#pragma once

// Device scans: the bus scan of one interface and the scan overview
// ("rest/devices/devicescan").

#include "light_dto.h"

namespace orbilume::infrastructure::dto {

// Device counts split by kind. All three are Required, so a kind without devices has to be sent as
// 0 and not left out.
class SpecificDeviceCount
{
#define ORBILUME_SPECIFIC_DEVICE_COUNT_FIELDS(X)                                                   \
    X(qint64, lights, "lights", Required)                                                          \
    X(qint64, sensors, "sensors", Required)                                                        \
    X(qint64, switches, "switches", Required)
    ORBILUME_DTO(SpecificDeviceCount, "SpecificDeviceCount", ORBILUME_SPECIFIC_DEVICE_COUNT_FIELDS)
#undef ORBILUME_SPECIFIC_DEVICE_COUNT_FIELDS
};

/// The bus-scan resource of one interface.
class InterfaceDeviceScan
{
// doubleAddressingDetection and doubleAddressingDetected are separate keys that differ only in
// their ending; mixing them up still compiles, since both are bool. The nested specificDeviceCount
// is Required, so a scan that has found nothing must still send the object.
#define ORBILUME_INTERFACE_DEVICE_SCAN_FIELDS(X)                                                   \
    X(bool, active, "active", Required)                                                            \
    X(qint64, foundDevices, "foundDevices", Required)                                              \
    X(QString, mode, "mode", Required)                                                             \
    X(qint64, progress, "progress", Required)                                                      \
    X(SpecificDeviceCount, specificDeviceCount, "specificDeviceCount", Required)                   \
    X(bool, doubleAddressingDetected, "doubleAddressingDetected", Required)                        \
    X(bool, doubleAddressingDetection, "doubleAddressingDetection", Required)
    ORBILUME_DTO(InterfaceDeviceScan, "InterfaceDeviceScan", ORBILUME_INTERFACE_DEVICE_SCAN_FIELDS)
#undef ORBILUME_INTERFACE_DEVICE_SCAN_FIELDS
};

/// One interface scan of the overview.
class Item
{
// busScanTime falls back to 0 when the key is missing, so a reader cannot tell an unreported time
// from a reported 0.
#define ORBILUME_ITEM_FIELDS(X)                                                                    \
    X(QString, id, "id", Required)                                                                 \
    X(bool, isStarted, "isStarted", Required)                                                      \
    X(qint64, progress, "progress", Required)                                                      \
    X(QString, url, "url", Required)                                                               \
    X(qint64, busScanTime, "busScanTime", Default, 0)
    ORBILUME_DTO(Item, "Item", ORBILUME_ITEM_FIELDS)
#undef ORBILUME_ITEM_FIELDS
};

/// The answer of "rest/devices/devicescan".
class DeviceScan
{
// itemCount is read from its own key and is not tied to the length of items, so take the list's
// size when indexing. unresolvedDoubleAddressingDetected has three states: true, false and not
// reported; testing only whether the optional holds a value would take a reported false for a
// detection.
#define ORBILUME_DEVICE_SCAN_FIELDS(X)                                                             \
    X(bool, active, "active", Required)                                                            \
    X(qint64, itemCount, "itemCount", Required)                                                    \
    X(QList<Item>, items, "items", Required)                                                       \
    X(QString, mode, "mode", Required)                                                             \
    X(QString, order, "order", Required)                                                           \
    X(SpecificDeviceCount, specificDeviceCount, "specificDeviceCount", Required)                   \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)                         \
    X(std::optional<bool>, unresolvedDoubleAddressingDetected,                                     \
      "unresolvedDoubleAddressingDetected", Optional)
    ORBILUME_DTO(DeviceScan, "DeviceScan", ORBILUME_DEVICE_SCAN_FIELDS)
#undef ORBILUME_DEVICE_SCAN_FIELDS
};

} // namespace orbilume::infrastructure::dto
