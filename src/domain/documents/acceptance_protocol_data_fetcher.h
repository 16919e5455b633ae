#pragma once

#include "acceptance_protocol_data.h"

#include "core/stream.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// Collects the acceptance protocol's data from the gateway.
class AcceptanceProtocolDataFetcher
{
public:
    virtual ~AcceptanceProtocolDataFetcher() = default;

    virtual QCoro::Task<AcceptanceProtocolData> fetchData() = 0;
    /// Marks the running collection as cancelled.
    virtual void cancel() = 0;
    /// Progress of the running collection in percent.
    virtual core::Stream<int> progress() const = 0;
};

} // namespace orbilume::domain
