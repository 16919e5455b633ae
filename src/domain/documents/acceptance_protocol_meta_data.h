#pragma once

#include <QString>

namespace orbilume::domain {

/// What the user types for one acceptance protocol.
struct AcceptanceProtocolMetaData
{
    /// The building name or reference number; it also begins the version
    /// string and so the file name.
    QString name = {};
    /// Who carried out the commissioning.
    QString engineer = {};
    /// Who accepts the installation.
    QString accepter = {};
    /// May be empty.
    QString comment = {};

    bool operator==(const AcceptanceProtocolMetaData &) const = default;
};

} // namespace orbilume::domain
