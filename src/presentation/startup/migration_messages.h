#pragma once

#include "application/session/startup/configuration_migration_state.h"

#include <QString>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The texts of the migration failures.
struct MigrationMessages
{
    /// The failure of the structure export or the migration check.
    static QString checkFailure(std::optional<application::ExceptionType> type,
                                const l10n::AppLocalizations &texts);
    /// The failure of the migration itself.
    static QString migrationFailure(std::optional<application::ExceptionType> type,
                                    const l10n::AppLocalizations &texts);
};

} // namespace orbilume::presentation
