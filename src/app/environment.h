#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::core {
class ServiceRegistry;
class SharedPreferencesStore;
} // namespace orbilume::core

namespace orbilume::app {

/// Where the registration routines take their platform settings from.
struct EnvironmentOptions
{
    /// The preferences file; empty for the platform's default location.
    QString preferencesPath;
};

/// The preferences key of the gateway's factory password, for gateways whose
/// factory password differs from the documented one.
inline constexpr auto factoryPasswordKey = "FactoryPassword";

/// Takes the factory password from the preferences when one is set there.
void applyFactoryPasswordSetting(const core::SharedPreferencesStore &preferences);

/// Registers the root scope of `registry`; completes when it is complete.
QCoro::Task<> configureEnvironment(core::ServiceRegistry &registry,
                                   EnvironmentOptions options = {});

/// The root scope's registrations, for the environment `environment`.
QCoro::Task<> initRootScope(core::ServiceRegistry &registry, QString environment,
                            EnvironmentOptions options);

} // namespace orbilume::app
