#pragma once

#include "ordered_set.h"

#include <QColor>
#include <QTime>

#include <optional>

namespace orbilume::core {

/// The colour with the 32-bit ARGB value.
inline QColor toColor(quint32 argb)
{
    return QColor::fromRgba(argb);
}

/// Strictly later than hour:minute.
inline bool isAfter(QTime time, int hour, int minute)
{
    return time.hour() > hour || (time.hour() == hour && time.minute() > minute);
}

/// Strictly earlier than hour:minute.
inline bool isBefore(QTime time, int hour, int minute)
{
    return time.hour() < hour || (time.hour() == hour && time.minute() < minute);
}

/// The empty set for no value, else the one-element set.
template<typename T>
OrderedSet<T> toSet(const std::optional<T> &value)
{
    OrderedSet<T> result;
    if (value) {
        result.insert(*value);
    }
    return result;
}

/// No value when the two are equal, else the new one.
template<typename T>
std::optional<T> getChangedOrNull(const T &oldValue, const T &newValue)
{
    return oldValue == newValue ? std::nullopt : std::optional<T>(newValue);
}

/// The old value when the two are equal, else the new one.
template<typename T>
T getChangedOrDefault(const T &oldValue, const T &newValue)
{
    return oldValue == newValue ? oldValue : newValue;
}

} // namespace orbilume::core
