#pragma once

#include <QString>

#ifndef ORBILUME_TEST_INDEX
#error "test programs are built with orbilume_add_test, which numbers them"
#endif

namespace orbilume::test {

/// The last three octets of a test program's loopback addresses: the
/// program's number spread over the second and third octet (the second
/// starting at 20, so 127.0.x.x stays free for everything else), the call
/// number in the fourth. Distinct programs never share an address.
struct LoopbackOctets
{
    int second = 0;
    int third = 0;
    int fourth = 0;
};

inline constexpr int kFirstProgramOctet = 20;
inline constexpr int kMaxTestPrograms = (256 - kFirstProgramOctet) * 256 - 1;
/// Calls per program: the fourth octet runs from 1 to 254.
inline constexpr int kMaxLoopbackHosts = 254;

constexpr LoopbackOctets loopbackOctets(int program, int call)
{
    return {kFirstProgramOctet + program / 256, program % 256, call};
}

/// Every program number maps to its own second and third octet inside
/// 127.20.0.0 - 127.255.255.0, and the mapping reads back.
constexpr bool loopbackMappingIsDisjoint()
{
    for (int program = 1; program <= kMaxTestPrograms; ++program) {
        const LoopbackOctets first = loopbackOctets(program, 1);
        const LoopbackOctets last = loopbackOctets(program, kMaxLoopbackHosts);
        if (first.second < kFirstProgramOctet || first.second > 255 || first.third < 0
            || first.third > 255 || last.fourth > 254
            || (first.second - kFirstProgramOctet) * 256 + first.third != program
            || last.second != first.second || last.third != first.third) {
            return false;
        }
    }
    return true;
}
static_assert(loopbackMappingIsDisjoint());
static_assert(ORBILUME_TEST_INDEX > 0 && ORBILUME_TEST_INDEX <= kMaxTestPrograms,
              "more test programs than the loopback scheme has room for");

/// A fresh loopback address at every call (see `loopbackOctets`), so that
/// the gateway's fixed port stays and test programs running in parallel
/// never bind the same address.
inline QString nextLoopbackHost()
{
    static int counter = 0;
    ++counter;
    if (counter > kMaxLoopbackHosts) {
        qFatal("a test program asked for more than %d loopback hosts", kMaxLoopbackHosts);
    }
    const LoopbackOctets octets = loopbackOctets(ORBILUME_TEST_INDEX, counter);
    return QStringLiteral("127.%1.%2.%3").arg(octets.second).arg(octets.third).arg(octets.fourth);
}

} // namespace orbilume::test
