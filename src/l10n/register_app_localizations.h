#pragma once

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::l10n {

class AppLocalizations;

/**
 * Registers the table as the registry's singleton AppLocalizations unless one
 * is registered already. The first table stays for the rest of the run: code
 * without a view (report generator, backup save dialog) keeps the language
 * that was in force when it was registered.
 */
void registerAppLocalizationsOnce(core::ServiceRegistry &registry,
                                  std::shared_ptr<AppLocalizations> localizations);

} // namespace orbilume::l10n
