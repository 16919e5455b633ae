#pragma once

#include "application/platform_interfaces/platform_info.h"

namespace orbilume::test {

/// Platform information with the values a test sets.
class FakePlatformInfo final : public application::PlatformInfo
{
public:
    QString version = QStringLiteral("1.2.3");
    QString buildNumber = QStringLiteral("42");
    QString timezone = QStringLiteral("CET");

    bool isDesktop() const override { return true; }
    bool isMobile() const override { return false; }
    QCoro::Task<QString> appVersion() override
    {
        co_return QString(version);
    } // copies: QCoro 0.8 moves from a returned lvalue
    QCoro::Task<QString> appBuildnumber() override { co_return QString(buildNumber); }
    QCoro::Task<QString> getLocalTimezone() override { co_return QString(timezone); }
};

} // namespace orbilume::test
