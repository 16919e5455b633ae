/*
 * Converts the DALI line enums to and from text and port numbers. The toString() overloads pick a
 * member name by the enum's numeric value, whereas wireText() and port() are explicit switches.
 * The two reverse lookups try each candidate through those switches, so a changed wire text or
 * port is followed in both directions.
 */
#include "device_interface_enums.h"

#include <array>

namespace orbilume::domain {

namespace {

template<size_t N>
QString qualified(const char *type, const std::array<const char *, N> &members, int index)
{
    // The index is not checked against N, so each name list must have one entry per enumerator, in
    // declaration order. For example, reConnecting has the value 2 and picks the third name; a new
    // enumerator placed in the middle needs its name at the same place.
    return QLatin1String(type) + QLatin1Char('.') + QLatin1String(members[size_t(index)]);
}

constexpr std::array<DaliLane, 3> kLanes{DaliLane::none, DaliLane::lane1, DaliLane::lane2};
constexpr std::array<DaliBusPower, 3> kPowers{DaliBusPower::on, DaliBusPower::off,
                                              DaliBusPower::auto_};

} // namespace

QString toString(DeviceInterfaceType value)
{
    return qualified("DeviceInterfaceType", std::array{"daliUart", "daliEthernet", "unknown"},
                     int(value));
}

QString toString(DeviceInterfaceConnectionState value)
{
    return qualified("DeviceInterfaceConnectionState",
                     std::array{"connected", "notConnected", "reConnecting", "unknown"},
                     int(value));
}

QString toString(InterfaceScanType value)
{
    return qualified("InterfaceScanType", std::array{"partial", "full", "unknown"}, int(value));
}

QString toString(InterfaceScanError value)
{
    return qualified("InterfaceScanError", std::array{"none", "shorted", "unknown"}, int(value));
}

QString toString(DaliBusPower value)
{
    return qualified("DaliBusPower", std::array{"on", "off", "auto"}, int(value));
}

QString toString(DaliLane value)
{
    return qualified("DaliLane", std::array{"none", "lane1", "lane2"}, int(value));
}

QString toString(DeviceInterfaceAdapterState value)
{
    return qualified("DeviceInterfaceAdapterState",
                     std::array{"idle", "runningDeviceScan", "runningGatewayUpdate"}, int(value));
}

QString wireText(DaliBusPower power)
{
    switch (power) {
    case DaliBusPower::on: return QStringLiteral("On");
    case DaliBusPower::off: return QStringLiteral("Off");
    case DaliBusPower::auto_: return QStringLiteral("Auto");
    }
    return QStringLiteral("Auto");
}

DaliBusPower daliBusPowerByString(const QString &text)
{
    // The comparison is case-sensitive: "Off" matches the second candidate, while "off" matches
    // none and ends as auto_. A caller cannot tell unknown text from a real "Auto" by the result.
    for (DaliBusPower power : kPowers) {
        if (wireText(power) == text) {
            return power;
        }
    }
    return DaliBusPower::auto_;
}

QString toJsonString(DaliBusPower power)
{
    return QStringLiteral("{\"daliBusPower\":\"") + wireText(power) + QStringLiteral("\"}");
}

int port(DaliLane lane)
{
    switch (lane) {
    case DaliLane::none: return 0;
    case DaliLane::lane1: return 9001;
    case DaliLane::lane2: return 9002;
    }
    return 0;
}

DaliLane daliLaneByPort(int portNumber)
{
    // For 9002 the loop passes none (0) and lane1 (9001) and returns lane2. Port 0 matches none,
    // the same result as an unknown port such as 9003.
    for (DaliLane lane : kLanes) {
        if (port(lane) == portNumber) {
            return lane;
        }
    }
    return DaliLane::none;
}

} // namespace orbilume::domain
