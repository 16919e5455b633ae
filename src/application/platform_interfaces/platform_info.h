#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::application {

/// What the program knows about the platform it runs on and about itself.
class PlatformInfo
{
public:
    virtual ~PlatformInfo() = default;
    virtual bool isDesktop() const = 0;
    /// Always false in this build; no branch of the program is written for a mobile device.
    virtual bool isMobile() const = 0;
    virtual QCoro::Task<QString> appVersion() = 0;
    virtual QCoro::Task<QString> appBuildnumber() = 0;
    /// The operating system's name of the local time zone of the current
    /// local time (such as "CET", or "CEST" in summer).
    virtual QCoro::Task<QString> getLocalTimezone() = 0;
};

} // namespace orbilume::application
