#pragma once

#include <QString>

namespace orbilume::core {

/// Makes time-based (version 1) UUIDs in canonical lower-case text form.
class UuidService
{
public:
    virtual ~UuidService() = default;
    /// 36 characters: hexadecimal groups of 8-4-4-4-12 joined by "-".
    virtual QString getId() const;
    /// The first group of a new id: 8 hexadecimal characters.
    QString getShortId() const;
};

} // namespace orbilume::core
