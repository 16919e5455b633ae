#pragma once

#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace orbilume::infrastructure {

class PermissionPlatform;

/// What `PermissionInvoker::request` calls by the permission's status.
struct PermissionCallbacks
{
    std::function<void()> onDenied = {};
    /// Receives whether the permission's service is switched on.
    std::function<void(bool serviceEnabled)> onGranted = {};
    std::function<void()> onPermanentlyDenied = {};
};

/// Reads one permission for one user of it and, at most once per object,
/// asks the screens to explain it.
class PermissionInvoker
{
public:
    using Callbacks = PermissionCallbacks;

    PermissionInvoker(application::Permission permission,
                      application::PermissionRationaleAdapter &rationaleAdapter,
                      PermissionPlatform &platform);
    virtual ~PermissionInvoker() = default;

    /// True when the permission counts as granted. Never asks the platform to
    /// grant it; the current status decides. An invoker released while the
    /// platform answers ends the call with `core::ObjectReleasedError`.
    virtual QCoro::Task<bool> request(Callbacks callbacks = {});

    QCoro::Task<application::PermissionStatus> getPermissionStatus();
    QCoro::Task<bool> getServiceEnabled();
    QCoro::Task<bool> getShouldShowRequestRationale();

    application::Permission permission() const { return m_permission; }

protected:
    bool m_rationaleShown = false;
    application::Permission m_permission;
    application::PermissionRationaleAdapter &m_rationaleAdapter;
    PermissionPlatform &m_platform;

private:
    core::Lifetime m_lifetime;
};

/// The location permission while in use, whose location service can be off;
/// the platform wants it before it reveals a Wi-Fi network's name.
class LocationPermissionInvoker : public PermissionInvoker
{
public:
    LocationPermissionInvoker(application::PermissionRationaleAdapter &rationaleAdapter,
                              PermissionPlatform &platform)
        : PermissionInvoker(application::Permission::locationWhenInUse, rationaleAdapter, platform)
    {}
};

/// The storage permission, which the desktop never reports; the invoker only
/// explains it once when a file dialog reports it refused.
class DummyStoragePermissionInvoker
{
public:
    explicit DummyStoragePermissionInvoker(
        application::PermissionRationaleAdapter &rationaleAdapter)
        : m_rationaleAdapter(rationaleAdapter)
    {}

    void onPermissionDenied();

private:
    application::PermissionRationaleAdapter &m_rationaleAdapter;
    bool m_rationaleShown = false;
};

} // namespace orbilume::infrastructure
