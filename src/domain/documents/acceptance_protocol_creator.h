#pragma once

#include "acceptance_protocol_data.h"
#include "acceptance_protocol_meta_data.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// Writes the acceptance protocol as a document file.
class AcceptanceProtocolCreator
{
public:
    virtual ~AcceptanceProtocolCreator() = default;

    /// The full path of the written file. Fails when an asset cannot be
    /// loaded, the document cannot be built or the file cannot be written;
    /// then no file of that name is left half-written.
    virtual QCoro::Task<QString> createDocument(AcceptanceProtocolData data,
                                                AcceptanceProtocolMetaData metaData) = 0;
};

} // namespace orbilume::domain
