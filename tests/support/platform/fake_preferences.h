#pragma once

#include "application/platform_interfaces/preferences.h"

#include <QHash>
#include <QVariant>

namespace orbilume::test {

/// Preferences in memory. Reading a key as another type than it was written
/// with throws, as the real store does; `failWrites` makes every write
/// report failure (and store nothing).
class FakePreferences final : public application::Preferences
{
public:
    QHash<QString, QVariant> values;
    bool failWrites = false;
    int writes = 0;

protected:
    std::optional<bool> getBool(const QString &key) const override
    {
        return read<bool>(key, QMetaType::Bool);
    }
    std::optional<QString> getString(const QString &key) const override
    {
        return read<QString>(key, QMetaType::QString);
    }
    QCoro::Task<bool> setBool(QString key, bool value) override { co_return write(key, value); }
    QCoro::Task<bool> setString(QString key, QString value) override
    {
        co_return write(key, value);
    }

private:
    template<typename T>
    std::optional<T> read(const QString &key, QMetaType::Type type) const
    {
        const auto it = values.find(key);
        if (it == values.end()) {
            return std::nullopt;
        }
        if (it->typeId() != type) {
            throw application::PreferenceTypeError("preference " + key.toStdString()
                                                   + " has another type");
        }
        return it->value<T>();
    }
    bool write(const QString &key, const QVariant &value)
    {
        ++writes;
        if (failWrites) {
            return false;
        }
        values.insert(key, value);
        return true;
    }
};

} // namespace orbilume::test
