/*
 * Builds time-based UUID text from a time stamp, a clock sequence and a node id. The last two are
 * drawn once in the constructor, so ids from one instance differ by their time stamp alone, which
 * nextTimestamp advances under the mutex.
 */
#include "uuid_service.h"

#include <QRandomGenerator>

#include <chrono>

namespace orbilume::core {

namespace {

/// 100 ns steps from the start of the Gregorian calendar (1582-10-15) to the
/// Unix epoch.
constexpr std::uint64_t kGregorianToUnix = 0x01B21DD213814000ULL;
// Sixty bits leave the top four clear, the place where getId puts the version.
constexpr std::uint64_t kTimestampMask = (std::uint64_t(1) << 60) - 1;

std::uint64_t currentTimestamp()
{
    using Steps = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch =
        std::chrono::duration_cast<Steps>(std::chrono::system_clock::now().time_since_epoch());
    return (kGregorianToUnix + std::uint64_t(sinceEpoch.count())) & kTimestampMask;
}

void writeHex(char *out, std::uint64_t value, int digits)
{
    // Fills from the right, padding with zeros: value 0x2A with 4 digits gives "002a". No
    // terminator is written.
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kDigits[value & 0xF];
        value >>= 4;
    }
}

} // namespace

UuidService::UuidService()
{
    QRandomGenerator *random = QRandomGenerator::system();
    // Keeps 14 random bits and sets the top two to 10, giving 0x8000 to 0xBFFF.
    m_clockSequence = std::uint16_t((random->generate() & 0x3FFF) | 0x8000);
    const quint64 node = random->generate64();
    for (std::size_t i = 0; i < m_node.size(); ++i) {
        m_node[i] = std::uint8_t(node >> (8 * i));
    }
    // The multicast bit: the least significant bit of the first octet.
    m_node[0] |= 0x01;
}

std::uint64_t UuidService::nextTimestamp() const
{
    const std::uint64_t now = currentTimestamp();
    const std::lock_guard lock(m_mutex);
    // With 100 as the last stamp, a clock reading of 100 or 90 gives 101, while 105 is taken as it
    // is.
    m_lastTimestamp = now > m_lastTimestamp ? now : m_lastTimestamp + 1;
    return m_lastTimestamp;
}

QString UuidService::getId() const
{
    const std::uint64_t timestamp = nextTimestamp();
    char text[36];
    writeHex(text, timestamp & 0xFFFFFFFF, 8);
    text[8] = '-';
    writeHex(text + 9, (timestamp >> 32) & 0xFFFF, 4);
    text[13] = '-';
    writeHex(text + 14, 0x1000 | (timestamp >> 48), 4);
    text[18] = '-';
    writeHex(text + 19, m_clockSequence, 4);
    text[23] = '-';
    for (std::size_t i = 0; i < m_node.size(); ++i) {
        writeHex(text + 24 + 2 * i, m_node[i], 2);
    }
    return QString::fromLatin1(text, 36);
}

QString UuidService::getShortId() const
{
    // An override of getId decides this text too.
    return getId().left(8);
}

} // namespace orbilume::core
