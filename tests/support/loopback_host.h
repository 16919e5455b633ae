#pragma once

#include <QString>

#ifndef ORBILUME_TEST_INDEX
#error "test programs are built with orbilume_add_test, which numbers them"
#endif

namespace orbilume::test {

/// A fresh loopback address at every call: 127.0.N.M with N the test
/// program's own number, so that the gateway's fixed port stays and test
/// programs running in parallel never bind the same address.
inline QString nextLoopbackHost()
{
    static_assert(ORBILUME_TEST_INDEX > 0 && ORBILUME_TEST_INDEX < 235, "too many test programs");
    static int counter = 0;
    ++counter;
    return QStringLiteral("127.0.%1.%2").arg(20 + ORBILUME_TEST_INDEX).arg(counter);
}

} // namespace orbilume::test
