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

namespace detail {
/// The calls `nextLoopbackHost` has handed out and the last it may hand out.
struct LoopbackCalls
{
    int made = 0;
    int last = kMaxLoopbackHosts;
};

inline LoopbackCalls &loopbackCalls()
{
    static LoopbackCalls calls;
    return calls;
}
} // namespace detail

/// From here on `nextLoopbackHost` hands out the calls `first` to
/// `first + count - 1` only, so that one part of a program (a data row run
/// as a process of its own) takes the same addresses whether it runs alone
/// or after the others in one process.
inline void reserveLoopbackHosts(int first, int count)
{
    if (first < 1 || count < 1 || first + count - 1 > kMaxLoopbackHosts) {
        qFatal("loopback calls %d to %d do not fit into 1 to %d", first, first + count - 1,
               kMaxLoopbackHosts);
    }
    detail::loopbackCalls() = {.made = first - 1, .last = first + count - 1};
}

/// A fresh loopback address at every call (see `loopbackOctets`), so that
/// the gateway's fixed port stays and test programs running in parallel
/// never bind the same address.
inline QString nextLoopbackHost()
{
    detail::LoopbackCalls &calls = detail::loopbackCalls();
    ++calls.made;
    if (calls.made > calls.last) {
        qFatal("a test program asked for loopback call %d, beyond its last, %d", calls.made,
               calls.last);
    }
    const LoopbackOctets octets = loopbackOctets(ORBILUME_TEST_INDEX, calls.made);
    return QStringLiteral("127.%1.%2.%3").arg(octets.second).arg(octets.third).arg(octets.fourth);
}

} // namespace orbilume::test
