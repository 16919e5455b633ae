#pragma once

#include <variant>

namespace orbilume::core {

/// The values that the registry's factory builds a product from, after the
/// collaborators its creation function looks up. A product declares them,
/// `using FactoryParams = core::FactoryParams<domain::Schedule>;`, and both
/// its registration and every lookup are checked against them when they
/// compile.
template<typename P1, typename P2 = std::monostate>
struct FactoryParams
{
    using First = P1;
    using Second = P2;
};

} // namespace orbilume::core
