#pragma once

#include "presentation/kit/app_icons.h"
#include "presentation/startup/startup_environment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The alerts of the startup steps, none of which a press beside it closes.
struct StartupDialogs
{
    /// A failure with "Logout" and "Repeat": true when the user repeats.
    static QCoro::Task<bool> retryOrLogout(QPointer<QWidget> context,
                                           const l10n::AppLocalizations &texts, QString title,
                                           QString text);
    /// The check of a step failed: the unknown-error alert asks to repeat
    /// it or to log out. `retry` runs only while `element` still stands.
    static void offerRetryOrLogout(QWidget *element, StartupEnvironment environment,
                                   std::function<void()> retry);
    /// A warning with the default confirm button.
    static QCoro::Task<> warning(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                 QString title, QString text,
                                 std::optional<QString> buttonText = std::nullopt);

private:
    static QCoro::Task<> askRetryOrLogout(QPointer<QWidget> element, StartupEnvironment environment,
                                          std::function<void()> retry);
};

} // namespace orbilume::presentation
