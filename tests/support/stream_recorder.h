/*
 * Collects in a vector what a stream delivers from construction on; clearing the values leaves the
 * end flag as it is.
 */
#pragma once

#include "core/stream.h"

#include <vector>

namespace orbilume::test {

/// Records every element a stream delivers, and whether it ended.
template<typename T>
class StreamRecorder
{
public:
    explicit StreamRecorder(const core::Stream<T> &stream)
        : m_subscription(stream.listen([this](const T &value) { m_values.push_back(value); },
                                       [this] { m_done = true; }))
    {}

    const std::vector<T> &values() const { return m_values; }
    bool isDone() const { return m_done; }
    void clear() { m_values.clear(); }

private:
    std::vector<T> m_values;
    bool m_done = false;
    // Declared last: members initialise in this order, so the vector and flag exist before listen
    // can reach them.
    core::Subscription m_subscription;
};

} // namespace orbilume::test
