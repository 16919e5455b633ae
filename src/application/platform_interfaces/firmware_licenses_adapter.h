#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::application {

/// The licence archive delivered with the program.
class FirmwareLicensesAdapter
{
public:
    virtual ~FirmwareLicensesAdapter() = default;

    /// Writes the archive to a file the user can reach and answers its path.
    virtual QCoro::Task<QString> getFirmwareLicensesFile() = 0;
};

} // namespace orbilume::application
