#pragma once

#include "shared_preferences_store.h"

#include <QHash>
#include <QVariant>

namespace orbilume::core {

/// The fallback store when the platform's cannot be opened: values live in
/// memory until the program ends and never reach the disk.
class MemorySharedPreferences final : public SharedPreferencesStore
{
public:
    std::optional<bool> getBool(const QString &key) const override;
    std::optional<QString> getString(const QString &key) const override;
    bool setBool(const QString &key, bool value) override;
    bool setString(const QString &key, const QString &value) override;

private:
    QHash<QString, QVariant> m_values;
};

} // namespace orbilume::core
