#pragma once

// The gateway's device-type table ("rest/devices/types"): the kinds of
// device a structure's device positions are meant for, keyed by a number.

#include "dto_support.h"

namespace orbilume::infrastructure::dto {

/// One device type. "deviceCategory" is 0 for a light, 1 for a pushbutton
/// and 2 for a sensor.
class DeviceTypeInfo
{
#define ORBILUME_DEVICE_TYPE_INFO_FIELDS(X)                                                        \
    X(qint64, intId, "id", Required)                                                               \
    X(qint64, deviceCategory, "deviceCategory", Required)                                          \
    X(QString, manufacturer, "manufacturer", Required)                                             \
    X(QString, model, "model", Required)                                                           \
    X(QString, toc, "toc", Required)                                                               \
    X(double, height, "height", Required)                                                          \
    X(double, width, "width", Required)                                                            \
    X(double, depth, "depth", Required)
    ORBILUME_DTO(DeviceTypeInfo, "DeviceTypeInfo", ORBILUME_DEVICE_TYPE_INFO_FIELDS)
#undef ORBILUME_DEVICE_TYPE_INFO_FIELDS

    /// The number as decimal text, the key of the store.
    QString id() const
    {
        return QString::number(intId());
    }
};

/// The answer of "rest/devices/types", and the body that creates types.
class DeviceTypeInfoList
{
#define ORBILUME_DEVICE_TYPE_INFO_LIST_FIELDS(X) X(QList<DeviceTypeInfo>, types, "types", Required)
    ORBILUME_DTO(DeviceTypeInfoList, "DeviceTypeInfoList", ORBILUME_DEVICE_TYPE_INFO_LIST_FIELDS)
#undef ORBILUME_DEVICE_TYPE_INFO_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
