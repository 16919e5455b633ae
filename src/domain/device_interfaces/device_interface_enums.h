#pragma once

#include <QString>

#include <optional>

namespace orbilume::domain {

/// How a DALI line is attached to the gateway.
enum class DeviceInterfaceType
{
    daliUart,
    daliEthernet,
    unknown,
};

enum class DeviceInterfaceConnectionState
{
    connected,
    notConnected,
    reConnecting,
    unknown,
};

/// Kind of a bus scan.
enum class InterfaceScanType
{
    partial,
    full,
    unknown,
};

/// Error state of a line after a scan.
enum class InterfaceScanError
{
    none,
    shorted,
    unknown,
};

/// Bus power supply of a line; the wire texts are "On", "Off", "Auto".
enum class DaliBusPower
{
    on,
    off,
    auto_, // `auto` is a C++ keyword
};

/// The DALI line of an Ethernet coupler, with its port (0, 9001, 9002).
enum class DaliLane
{
    none,
    lane1,
    lane2,
};

/// What the interface adapter is busy with.
enum class DeviceInterfaceAdapterState
{
    idle,
    runningDeviceScan,
    runningGatewayUpdate,
};

/// "<Enum>.<member>" (`DaliBusPower.auto` for `auto_`).
QString toString(DeviceInterfaceType value);
QString toString(DeviceInterfaceConnectionState value);
QString toString(InterfaceScanType value);
QString toString(InterfaceScanError value);
QString toString(DaliBusPower value);
QString toString(DaliLane value);
QString toString(DeviceInterfaceAdapterState value);

/// "On", "Off" or "Auto".
QString wireText(DaliBusPower power);
/// The value whose wire text is exactly `text`; `auto_` for any other text.
DaliBusPower daliBusPowerByString(const QString &text);
/// The body that sets a line's power supply: {"daliBusPower":"<wire text>"}.
/// The wire texts are fixed, so no encoder is needed.
QString toJsonString(DaliBusPower power);

int port(DaliLane lane);
/// The first lane with the port; `none` for any other port.
DaliLane daliLaneByPort(int port);

} // namespace orbilume::domain
