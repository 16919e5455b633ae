#pragma once

#include "acceptance_protocol_data.h"

#include "core/stream.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// Collects the acceptance protocol's data from the gateway and the
/// session's repositories, one collection at a time.
class AcceptanceProtocolDataFetcher
{
public:
    virtual ~AcceptanceProtocolDataFetcher() = default;

    /// Runs one collection; afterwards `data` holds its result. Returns at
    /// once, changing nothing, while another collection runs. A failing read
    /// ends it with that error and no data; a cancelled one ends normally
    /// with no data.
    virtual QCoro::Task<> fetchData() = 0;
    /// The running collection stops at its next check and leaves no data.
    virtual QCoro::Task<> cancel() = 0;
    /// The current percentage first, then every one published afterwards.
    virtual core::Stream<int> progress() const = 0;
    /// The last complete collection; nothing after a cancelled, skipped or
    /// failed run.
    virtual const std::optional<AcceptanceProtocolData> &data() const = 0;
};

} // namespace orbilume::domain
