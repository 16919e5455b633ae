#pragma once

#include "application/platform_interfaces/preferences.h"

#include <memory>

namespace orbilume::core {
class SharedPreferencesStore;
}

namespace orbilume::infrastructure {

/// `Preferences` over the platform's preferences store (QSettings, or the
/// in-memory fallback when that cannot be opened).
class SharedPrefs final : public application::Preferences
{
public:
    explicit SharedPrefs(std::shared_ptr<core::SharedPreferencesStore> store);

protected:
    std::optional<bool> getBool(const QString &key) const override;
    std::optional<QString> getString(const QString &key) const override;
    QCoro::Task<bool> setBool(QString key, bool value) override;
    QCoro::Task<bool> setString(QString key, QString value) override;

private:
    std::shared_ptr<core::SharedPreferencesStore> m_store;
};

} // namespace orbilume::infrastructure
