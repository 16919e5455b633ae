/*
 * Registers what the screens have in common. The theme manager, the dialog service, the locale
 * source and the localised texts are in place when the function returns, while the structure-file
 * importer is made by a recipe on request.
 */
#include "ui_module.h"

#include "core/service_registry.h"
#include "core/uuid_service.h"
#include "infrastructure/structure_import/dxf_building_structure_importer.h"
#include "l10n/locale_source.h"
#include "l10n/localization_scope.h"
#include "l10n/register_app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/theme_manager.h"

namespace orbilume::app {

using core::ServiceRegistry;

void registerUiModule(ServiceRegistry &registry)
{
    // The theme manager is the kit's own instance for the whole run.
    registry.registerSingleton<presentation::ThemeManager>(
        std::shared_ptr<presentation::ThemeManager>(&presentation::ThemeManager::instance(),
                                                    [](presentation::ThemeManager *) {}));
    registry.registerSingleton<presentation::QvDialogs>(
        std::make_shared<presentation::QvDialogs>());

    auto locales = std::make_shared<l10n::SystemLocaleSource>();
    // The scope is built on the locale source, so the source has to exist first.
    auto localization = std::make_shared<l10n::LocalizationScope>(*locales);
    registry.registerSingleton<l10n::LocaleSource>(locales);
    registry.registerSingleton<l10n::LocalizationScope>(localization);
    // Comes after the scope has been made, because it passes on the scope's own localizations
    // object.
    l10n::registerAppLocalizationsOnce(registry, localization->localizations());

    // Registered under the domain interface, so a requester never names the DXF class.
    registry.registerFactory<domain::FileImportTaskScanner>([](ServiceRegistry &r) {
        return std::make_shared<infrastructure::DxfBuildingStructureImporter>(
            r.get<core::UuidService>());
    });
}

} // namespace orbilume::app
