#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace orbilume::application {

/// A stored value was read as a type it was not written as.
class PreferenceTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The program's key-value preferences (flags and texts; see `PreferenceKeys`).
///
/// `get<T>` and `set<T>` accept `bool` and `QString`, the two kinds of value the
/// store keeps; any other type is rejected when compiling.
class Preferences
{
public:
    virtual ~Preferences() = default;

    /// The value stored under `key`, or nothing when there is none. Throws
    /// `PreferenceTypeError` when the key holds a value that is not a `T`.
    template<typename T>
    std::optional<T> get(const QString &key) const
    {
        static_assert(isSupported<T>, "type not supported");
        if constexpr (std::is_same_v<T, bool>) {
            return getBool(key);
        } else {
            return getString(key);
        }
    }

    /// Stores `value` under `key`; completes with the store's success flag.
    template<typename T>
    QCoro::Task<bool> set(const QString &key, T value)
    {
        static_assert(isSupported<T>, "type not supported");
        if constexpr (std::is_same_v<T, bool>) {
            return setBool(key, value);
        } else {
            return setString(key, std::move(value));
        }
    }

protected:
    virtual std::optional<bool> getBool(const QString &key) const = 0;
    virtual std::optional<QString> getString(const QString &key) const = 0;
    virtual QCoro::Task<bool> setBool(QString key, bool value) = 0;
    virtual QCoro::Task<bool> setString(QString key, QString value) = 0;

private:
    template<typename T>
    static constexpr bool isSupported = std::is_same_v<T, bool> || std::is_same_v<T, QString>;
};

} // namespace orbilume::application
