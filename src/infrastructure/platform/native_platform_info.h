#pragma once

#include "application/platform_interfaces/platform_info.h"

#include <QString>

#include <functional>
#include <optional>

namespace orbilume::infrastructure {

/// The program's version and build number as the build set them.
struct PackageInfo
{
    QString version;
    QString buildNumber;
};

/// Platform information of the desktop build.
class NativePlatformInfo final : public application::PlatformInfo
{
public:
    using PackageInfoReader = std::function<PackageInfo()>;

    /// `readPackageInfo` defaults to the version and build number compiled in.
    explicit NativePlatformInfo(PackageInfoReader readPackageInfo = {});

    bool isDesktop() const override { return true; }
    bool isMobile() const override { return false; }
    QCoro::Task<QString> appVersion() override;
    QCoro::Task<QString> appBuildnumber() override;
    QCoro::Task<QString> getLocalTimezone() override;

    static PackageInfo builtPackageInfo();

private:
    const PackageInfo &packageInfo();

    PackageInfoReader m_readPackageInfo;
    std::optional<PackageInfo> m_packageInfo;
};

} // namespace orbilume::infrastructure
