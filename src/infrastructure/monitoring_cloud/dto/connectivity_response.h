/*
 * Describes the gateway's cloud settings as a tree of data objects with ConnectivityResponse at
 * its root. Each class lists its fields once in a macro, as type, accessor, JSON key and kind,
 * hands that list to ORBILUME_DTO and undefines it again. A class used as a field type has to be
 * declared first, so Auth stands before NetworkSettings and Interval before PushMode. Callers walk
 * down the tree through the accessors, as in networkSettings().auth().active().
 */
#pragma once

// The gateway's cloud connection settings ("rest/system/cloud"). Every key is
// required; the text forms never show the password.

#include "infrastructure/rest_api/dto/dto_support.h"

namespace orbilume::infrastructure::dto::cloud {

class EventSupport
{
#define ORBILUME_CLOUD_EVENT_SUPPORT_FIELDS(X) X(bool, active, "active", Required)
    ORBILUME_DTO(EventSupport, "EventSupport", ORBILUME_CLOUD_EVENT_SUPPORT_FIELDS)
#undef ORBILUME_CLOUD_EVENT_SUPPORT_FIELDS
};

/// The gateway's credentials towards the cloud, and whether pushing is on.
class Auth
{
// The Secret mark is what sets `password` apart; with Required in its place it would be treated
// like the user name.
#define ORBILUME_CLOUD_AUTH_FIELDS(X)                                                              \
    X(bool, active, "active", Required)                                                            \
    X(QString, password, "password", Secret)                                                       \
    X(QString, user, "user", Required)
    ORBILUME_DTO(Auth, "Auth", ORBILUME_CLOUD_AUTH_FIELDS)
#undef ORBILUME_CLOUD_AUTH_FIELDS
};

/// Where and how the gateway connects to the cloud (not the gateway's own
/// network settings).
class NetworkSettings
{
// MonitoringStateFactory decides by `address`, `mode` and the `active` of `auth`; port, protocol
// and last error have no part in the state.
#define ORBILUME_CLOUD_NETWORK_SETTINGS_FIELDS(X)                                                  \
    X(QString, address, "address", Required)                                                       \
    X(Auth, auth, "auth", Required)                                                                \
    X(QString, lastErrorCode, "lastErrorCode", Required)                                           \
    X(QString, mode, "mode", Required)                                                             \
    X(qint64, port, "port", Required)                                                              \
    X(QString, protocol, "protocol", Required)
    ORBILUME_DTO(NetworkSettings, "NetworkSettings", ORBILUME_CLOUD_NETWORK_SETTINGS_FIELDS)
#undef ORBILUME_CLOUD_NETWORK_SETTINGS_FIELDS
};

/// The push interval's bounds and value, in seconds.
class Interval
{
// The bounds are only read: the body that createJsonBodyForOrbiLume builds for the gateway sends
// "value" alone.
#define ORBILUME_CLOUD_INTERVAL_FIELDS(X)                                                          \
    X(qint64, maximum, "maximum", Required)                                                        \
    X(qint64, minimum, "minimum", Required)                                                        \
    X(qint64, value, "value", Required)
    ORBILUME_DTO(Interval, "Interval", ORBILUME_CLOUD_INTERVAL_FIELDS)
#undef ORBILUME_CLOUD_INTERVAL_FIELDS
};

class PushMode
{
// This `active` is a separate switch from the one in Auth. Switching monitoring off or on again
// changes Auth's, and the monitoring state is told from that one too.
#define ORBILUME_CLOUD_PUSH_MODE_FIELDS(X)                                                         \
    X(bool, active, "active", Required)                                                            \
    X(qint64, compressionLevel, "compressionLevel", Required)                                      \
    X(bool, differenceMode, "differenceMode", Required)                                            \
    X(Interval, interval, "interval", Required)                                                    \
    X(QString, lastPushSuccessTime, "lastPushSuccessTime", Required)                               \
    X(bool, lastPushSuccessful, "lastPushSuccessful", Required)
    ORBILUME_DTO(PushMode, "PushMode", ORBILUME_CLOUD_PUSH_MODE_FIELDS)
#undef ORBILUME_CLOUD_PUSH_MODE_FIELDS
};

// Read by getConnectivityStateToCloud, which gives no settings at all when reading fails. An
// answer without "eventSupport" thus ends as the error state, although the state does not depend
// on that field.
class ConnectivityResponse
{
#define ORBILUME_CONNECTIVITY_RESPONSE_FIELDS(X)                                                   \
    X(EventSupport, eventSupport, "eventSupport", Required)                                        \
    X(NetworkSettings, networkSettings, "networkSettings", Required)                               \
    X(PushMode, pushMode, "pushMode", Required)
    ORBILUME_DTO(ConnectivityResponse, "ConnectivityResponse",
                 ORBILUME_CONNECTIVITY_RESPONSE_FIELDS)
#undef ORBILUME_CONNECTIVITY_RESPONSE_FIELDS
};

} // namespace orbilume::infrastructure::dto::cloud
