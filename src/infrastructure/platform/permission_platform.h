#pragma once

#include "application/platform_interfaces/permission_rationale_adapter.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

namespace orbilume::infrastructure {

/// A failure reported by a platform service, with the platform's code.
class PlatformException : public std::runtime_error
{
public:
    PlatformException(QString code, const QString &message)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
        , m_code(std::move(code))
    {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

/// What the operating system says about runtime permissions. The program
/// only reads it; it never asks the platform to grant a permission.
class PermissionPlatform
{
public:
    virtual ~PermissionPlatform() = default;
    virtual QCoro::Task<application::PermissionStatus>
    status(application::Permission permission) = 0;
    /// Whether the service behind the permission (location) is switched on.
    virtual QCoro::Task<bool> serviceEnabled(application::Permission permission) = 0;
    virtual QCoro::Task<bool> shouldShowRequestRationale(application::Permission permission) = 0;
};

/// The desktop: no runtime permissions exist, so every permission counts as
/// granted, the location service as on, and nothing needs explaining.
class DesktopPermissionPlatform final : public PermissionPlatform
{
public:
    QCoro::Task<application::PermissionStatus> status(application::Permission) override
    {
        co_return application::PermissionStatus::granted;
    }
    QCoro::Task<bool> serviceEnabled(application::Permission) override { co_return true; }
    QCoro::Task<bool> shouldShowRequestRationale(application::Permission) override
    {
        co_return false;
    }
};

} // namespace orbilume::infrastructure
