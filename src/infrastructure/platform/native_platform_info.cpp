#include "native_platform_info.h"

#include "core/qv_logger.h"

#include <QDateTime>

#include <exception>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

NativePlatformInfo::NativePlatformInfo(PackageInfoReader readPackageInfo)
    : m_readPackageInfo(readPackageInfo ? std::move(readPackageInfo) : &builtPackageInfo)
{}

PackageInfo NativePlatformInfo::builtPackageInfo()
{
    return {QStringLiteral(ORBILUME_VERSION), QStringLiteral(ORBILUME_BUILD_NUMBER)};
}

QCoro::Task<QString> NativePlatformInfo::appVersion()
{
    co_return packageInfo().version;
}

QCoro::Task<QString> NativePlatformInfo::appBuildnumber()
{
    co_return packageInfo().buildNumber;
}

QCoro::Task<QString> NativePlatformInfo::getLocalTimezone()
{
    // The operating system's name for the zone the local time is in right
    // now (such as "CET" or "CEST"), not the zone's identifier.
    co_return QDateTime::currentDateTime().timeZoneAbbreviation();
}

const PackageInfo &NativePlatformInfo::packageInfo()
{
    if (!m_packageInfo) {
        try {
            m_packageInfo = m_readPackageInfo();
        } catch (const std::exception &error) {
            core::QvLogger::instance().logData(u"PackageInfo threw: "_s
                                                   + QString::fromUtf8(error.what()),
                                               core::LogLevel::exception);
            // Callers show or store the text, so an unreadable package gives
            // empty texts (kept, so the failure is logged once).
            m_packageInfo = PackageInfo{};
        }
    }
    return *m_packageInfo;
}

} // namespace orbilume::infrastructure
