/*
 * Makes the program's bundled files available through the registry: the default curve, the
 * changelog and the firmware licences. The curve and the asset bundle are created during
 * registration and shared from then on, while the adapters and cubits are built on request. Both
 * adapters read through the one bundle, so the folder chosen here applies to the changelog and the
 * licences alike.
 */
#include "assets_module.h"

#include "application/changelog/changelog_cubit.h"
#include "application/firmware/firmware_licenses_cubit.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/platform_interfaces/preferences.h"
#include "application/platform_interfaces/share.h"
#include "core/service_registry.h"
#include "infrastructure/files/asset_bundle.h"
#include "infrastructure/files/asset_changelog_adapter.h"
#include "infrastructure/files/data_asset_firmware_licenses_adapter.h"
#include "infrastructure/mappings/hcl_default_curve.h"

#include <QFile>
#include <QLocale>

namespace orbilume::app {

using core::ServiceRegistry;
using infrastructure::AssetBundle;

namespace {

// Reads the curve's JSON as UTF-8 text. A file that cannot be opened gives an empty string, not an
// error, so the receiver of the text has to cope with empty input.
QString defaultHclCurveText()
{
    // The ":/" prefix addresses Qt's compiled-in resources, so `assetsFolder` has no influence on
    // this file.
    QFile asset(QStringLiteral(":/assets/hcl/default.json"));
    if (!asset.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(asset.readAll());
}

} // namespace

void registerAssetsModule(ServiceRegistry &registry, const QString &assetsFolder,
                          const QString &documentsFolder)
{
    // One constant curve: every lookup gets the same object.
    const auto hclCurve = std::make_shared<infrastructure::HclDefaultCurve>(defaultHclCurveText);
    registry.registerFactory<infrastructure::HclDefaultCurve>(
        // NOLINTNEXTLINE(performance-no-automatic-move): every call hands out the one curve
        [hclCurve](ServiceRegistry &) { return hclCurve; });
    // An eager singleton: the bundle exists before either adapter below can ask for it.
    registry.registerSingleton<AssetBundle>(std::make_shared<AssetBundle>(assetsFolder));
    registry.registerFactory<application::ChangelogAdapter>([](ServiceRegistry &r) {
        // The locale name, such as "de_DE", is read each time an adapter is made. The bundle is
        // passed dereferenced, so it is the registry's singleton that keeps it alive.
        return std::make_shared<infrastructure::AssetChangelogAdapter>(*r.get<AssetBundle>(),
                                                                       QLocale::system().name());
    });
    registry.registerFactory<application::ChangelogCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::ChangelogCubit>(r.get<application::ChangelogAdapter>(),
                                                             r.get<application::PlatformInfo>(),
                                                             r.get<application::Preferences>());
    });
    // The capture copies the folder, which matters because the parameter is only a reference to
    // the caller's string.
    registry.registerLazySingleton<application::FirmwareLicensesAdapter>(
        [documentsFolder](ServiceRegistry &r) {
            return std::make_shared<infrastructure::DataAssetFirmwareLicensesAdapter>(
                *r.get<AssetBundle>(), documentsFolder);
        });
    registry.registerFactory<application::FirmwareLicensesCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::FirmwareLicensesCubit>(
            r.get<application::FirmwareLicensesAdapter>(), r.get<application::Share>());
    });
}

} // namespace orbilume::app
