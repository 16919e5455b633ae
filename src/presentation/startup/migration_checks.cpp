/*
 * Two startup elements, one for the structure export and one for the migration check, each follow
 * a migration cubit handed in by the caller, and neither closes it. Each starts its query if the
 * cubit is idle at construction and otherwise just follows the stream. Success reaches the finish
 * callback, for the check with the list of required migrations. Failure in either goes to
 * showMigrationCheckFailure(), which ends the session. Both remember the previous kind to know
 * when the loader has to come down.
 */
#include "presentation/startup/migration_checks.h"

#include "application/session/startup/configuration_migration_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/startup/migration_messages.h"
#include "presentation/startup/startup_dialogs.h"
#include "presentation/utils/follow.h"

#include <QTimer>

namespace orbilume::presentation {

using Kind = application::ConfigurationMigrationState::Kind;

namespace {

void setLoaderShown(const QWidget *element, bool shown)
{
    // Without an overlay host the request is silently dropped.
    if (QvOverlayHost *host = QvOverlayHost::of(element)) {
        shown ? host->showLoader() : host->hideLoader();
    }
}

} // namespace

// The arguments are taken by value because the coroutine is detached and outlives its caller. The
// disconnect after the warning uses the copied environment and so does not depend on the element
// that reported the failure.
QCoro::Task<> showMigrationCheckFailure(QPointer<QWidget> context, StartupEnvironment environment,
                                        std::optional<application::ExceptionType> type)
{
    const l10n::AppLocalizations &texts = *environment.texts;
    auto showing = StartupDialogs::warning(context, texts, texts.migration_check_failure_title(),
                                           MigrationMessages::checkFailure(type, texts),
                                           texts.simple_text_constant_logout());
    co_await showing;
    environment.disconnect();
}

MigrationExport::MigrationExport(
    StartupEnvironment environment,
    std::shared_ptr<application::ConfigurationMigrationCubit> migration,
    std::function<void()> finish, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_migration(std::move(migration))
    , m_finish(std::move(finish))
    , m_previous(m_migration->state().kind)
{
    setObjectName(QStringLiteral("MigrationExport"));
    m_states = follow(this, m_migration->stream(), &MigrationExport::react);
    // m_previous holds the kind found at construction. If that is already checking, for example,
    // no second request is sent and the running one is followed.
    if (m_previous == Kind::idle) {
        QTimer::singleShot(0, this, [this] {
            if (const std::optional<domain::User> user = m_environment.userOrDisconnect()) {
                core::detach(m_migration->checkIfStructureExportIsRequired(*user),
                             QStringLiteral("Structure export check"));
            }
        });
    }
}

void MigrationExport::react(const application::ConfigurationMigrationState &state)
{
    // Going from checking to exporting leaves the loader up; going from exporting to exported
    // takes it down here, before m_finish() runs.
    if (m_previous == Kind::exporting) {
        setLoaderShown(this, false);
    }
    // Stored before the switch, so a state emitted from within one of its calls is compared with
    // this kind and not with the one before.
    m_previous = state.kind;
    switch (state.kind) {
    case Kind::checking:
    case Kind::exporting: setLoaderShown(this, true); break;
    case Kind::exported:
        m_finish();
        m_migration->reset();
        break;
    case Kind::failed:
        // Needed when the check itself fails: the previous kind is then checking, which the test
        // at the top does not cover.
        setLoaderShown(this, false);
        core::detach(showMigrationCheckFailure(this, m_environment, state.exceptionType),
                     QStringLiteral("Structure export failure"));
        break;
    default: break;
    }
}

MigrationCheck::MigrationCheck(StartupEnvironment environment,
                               std::shared_ptr<application::ConfigurationMigrationCubit> migration,
                               Finish finish, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_migration(std::move(migration))
    , m_finish(std::move(finish))
    , m_previous(m_migration->state().kind)
{
    setObjectName(QStringLiteral("MigrationCheck"));
    m_states = follow(this, m_migration->stream(), &MigrationCheck::react);
    if (m_previous == Kind::idle) {
        // Deferred to the event loop, with this widget as context, so the request is dropped if
        // the widget is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (const std::optional<domain::User> user = m_environment.userOrDisconnect()) {
                core::detach(m_migration->checkIfMigrationIsRequired(*user),
                             QStringLiteral("Migration check"));
            }
        });
    }
}

void MigrationCheck::react(const application::ConfigurationMigrationState &state)
{
    // This element does not show the loader for exporting, but the cubit it was given may have
    // been exporting at construction, so leaving that kind hides the loader too.
    if (m_previous == Kind::checking || m_previous == Kind::exporting) {
        setLoaderShown(this, false);
    }
    m_previous = state.kind;
    switch (state.kind) {
    case Kind::checking: setLoaderShown(this, true); break;
    case Kind::required: m_finish(state.migrationRequireInformation); break;
    // No migration needed is reported as an empty list through the same callback.
    case Kind::notRequired: m_finish({}); break;
    case Kind::failed:
        // Covers a failure that follows neither checking nor exporting, for example one straight
        // from idle.
        setLoaderShown(this, false);
        core::detach(showMigrationCheckFailure(this, m_environment, state.exceptionType),
                     QStringLiteral("Migration check failure"));
        break;
    default: break;
    }
}

} // namespace orbilume::presentation
