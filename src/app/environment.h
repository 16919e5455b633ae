#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// Where the registration routines take their platform settings from.
struct EnvironmentOptions
{
    /// The preferences file; empty for the platform's default location.
    QString preferencesPath;
};

/// Registers the root scope of `registry`; completes when it is complete.
QCoro::Task<> configureEnvironment(core::ServiceRegistry &registry, EnvironmentOptions options = {});

/// The root scope's registrations, for the environment `environment`.
QCoro::Task<> initRootScope(core::ServiceRegistry &registry, QString environment,
                            EnvironmentOptions options);

} // namespace orbilume::app
