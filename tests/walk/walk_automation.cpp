// The automation area's steps: the site-location dialog, with a position
// inside the polar circle that shows its hint.

#include "area_walks.h"
#include "program_walk.h"
#include "walked_program.h"

#include "application/site_location/location_dialog_cubit.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "presentation/automation/location_dialog.h"

using namespace Qt::StringLiterals;

namespace orbilume::walk {

namespace {

QCoro::Task<> openLocationDialog(QPointer<QWidget> page,
                                 std::shared_ptr<l10n::AppLocalizations> texts,
                                 std::shared_ptr<application::LocationDialogCubit> cubit)
{
    auto showing = presentation::showLocationDialog(page, *texts, std::move(cubit));
    co_await showing;
}

} // namespace

void walkAutomation(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(WalkStep{
        .name = u"location-dialog"_s,
        .shows = u"LatTextFieldKey"_s,
        .action =
            [&] {
                core::ServiceRegistry &registry = program.registry();
                core::detach(openLocationDialog(program.require(u"DashboardEmptyState"_s),
                                                registry.get<l10n::AppLocalizations>(),
                                                registry.get<application::LocationDialogCubit>()),
                             u"site-location dialog"_s);
            },
        .note =
            u"opened by the walk: the dashboard menu's location entry comes with the menu bar"_s,
    });
    walk.step(u"location-dialog-polar"_s, u"LocationDialogPolarHint"_s,
              [&] { program.type(u"LatTextFieldKey"_s, u"70.5"_s); });
    walk.step(u"location-dialog-closed"_s, u"DashboardEmptyState"_s,
              [&] { program.closeDialog(); });
}

} // namespace orbilume::walk
