#pragma once

#include "core/ordered_set.h"
#include "domain/threshold_switches/threshold_switch.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What a naming dialog of the automation screens asks; names are checked
/// by `Name::validate` and passed on as typed.
struct AutomationNamingRequest
{
    QString title;
    QString text;
    /// Stores the confirmed name; a failure is reported.
    std::function<QCoro::Task<>(QString)> write;
};

/// Opens the naming dialog (empty field, "Confirm") and writes the confirmed
/// name under the loading overlay. A refused write is reported and the
/// dialog opens again with the typed name, ready to be confirmed once more.
QCoro::Task<> showAutomationNamingDialog(QPointer<QWidget> context,
                                         const l10n::AppLocalizations &texts,
                                         AutomationNamingRequest request);

/// Asks whether to delete (`title`, `text`); on confirm starts `deletion`
/// without waiting for it, then calls `leave` (which closes the sheet or
/// page the deletion came from).
QCoro::Task<> showDeleteConfirmation(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                     QString title, QString text,
                                     std::function<QCoro::Task<>()> deletion,
                                     std::function<void()> leave);

/// `showDeleteConfirmation` for `switches` ("Delete twilight switch" /
/// "Delete twilight switches" with their number), asked alike from the
/// tab's delete sheet and from a switch's details page.
QCoro::Task<> showDeleteThresholdSwitchDialog(QPointer<QWidget> context,
                                              const l10n::AppLocalizations &texts,
                                              core::OrderedSet<domain::ThresholdSwitch> switches,
                                              std::function<QCoro::Task<>()> deletion,
                                              std::function<void()> leave);

/// The notice that a change could not be stored on the gateway (key
/// "WriteFailedDialog").
QCoro::Task<> showWriteFailure(QPointer<QWidget> context, const l10n::AppLocalizations &texts);

/// Awaits `write`; a failure is logged under `what` and reported with
/// `showWriteFailure`, unless the holder was released meanwhile.
QCoro::Task<> reportingFailure(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                               QString what, QCoro::Task<> write);

} // namespace orbilume::presentation
