/*
 * Puts a table into the registry only when it holds none, so a repeated call leaves the first one
 * in place.
 */
#include "l10n/register_app_localizations.h"

#include "core/service_registry.h"
#include "l10n/app_localizations.h"

namespace orbilume::l10n {

void registerAppLocalizationsOnce(core::ServiceRegistry &registry,
                                  std::shared_ptr<AppLocalizations> localizations)
{
    if (!registry.isRegistered<AppLocalizations>())
        registry.registerSingleton<AppLocalizations>(std::move(localizations));
}

} // namespace orbilume::l10n
