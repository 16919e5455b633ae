#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <mutex>

namespace orbilume::core {

/// Makes time-based (version 1) UUIDs in canonical lower-case text form, in
/// process: a 60-bit time stamp in 100 ns steps since 1582-10-15 that never
/// repeats or goes back (two ids in one step take the next step), a random
/// clock sequence, and a random node id with the multicast bit set, which
/// marks it as no network card's address. Safe to use from several threads.
class UuidService
{
public:
    UuidService();
    virtual ~UuidService() = default;
    UuidService(const UuidService &) = delete;
    UuidService &operator=(const UuidService &) = delete;

    /// 36 characters: hexadecimal groups of 8-4-4-4-12 joined by "-".
    virtual QString getId() const;
    /// The first group of a new id: 8 hexadecimal characters.
    QString getShortId() const;

private:
    /// The next time stamp: the current time, or one step after the last
    /// one handed out when that is not earlier.
    std::uint64_t nextTimestamp() const;

    /// The clock sequence with the variant bits (10) in its top byte.
    std::uint16_t m_clockSequence;
    std::array<std::uint8_t, 6> m_node;
    mutable std::mutex m_mutex;
    mutable std::uint64_t m_lastTimestamp = 0;
};

} // namespace orbilume::core
