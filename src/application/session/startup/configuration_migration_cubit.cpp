/*
 * Runs the structure export, the migration check and the migration against the session's ports and
 * turns their results into states. Each coroutine takes a lifetime token, publishes a progress
 * state, awaits the ports and then publishes one closing state. Port failures are logged and
 * become `failed`, whereas a released object ends the coroutine with its exception and without a
 * closing state.
 */
#include "configuration_migration_cubit.h"

#include "core/qv_logger.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/orbilume_system/firmware_ports.h"
#include "domain/orbilume_system/gateway_session_reader.h"

using namespace Qt::StringLiterals;

namespace orbilume::application {

using Kind = ConfigurationMigrationState::Kind;
using domain::MigrationRequireInformation;

namespace {

// An exception that is no structure-migration failure gives no type; the state is still `failed`,
// just without a reason.
std::optional<ExceptionType> failureOf(const std::exception &error)
{
    core::QvLogger::instance().logData(u"Configuration migration failed: "_s
                                           + QString::fromUtf8(error.what()),
                                       core::LogLevel::warning);
    return exceptionTypeOf(error);
}

} // namespace

ConfigurationMigrationCubit::ConfigurationMigrationCubit(
    std::shared_ptr<domain::GatewaySessionReader> session,
    std::shared_ptr<domain::StructureDatabaseMigration> structure,
    std::shared_ptr<domain::ConfigurationMigrationAdapter> migrations)
    : StateHolder(ConfigurationMigrationState{})
    , m_session(std::move(session))
    , m_structure(std::move(structure))
    , m_migrations(std::move(migrations))
{}

QCoro::Task<> ConfigurationMigrationCubit::checkIfStructureExportIsRequired(domain::User user)
{
    // Other users get the closing state at once, without `checking` and without a request to the
    // gateway.
    if (user.role() != domain::UserRole::admin) {
        emit(ConfigurationMigrationState::of(Kind::exported));
        co_return;
    }
    auto alive = lifetime().token();
    emit(ConfigurationMigrationState::of(Kind::checking));
    // Local copies keep the ports alive across the awaits even when the holder and its members are
    // gone by then.
    auto migrations = m_migrations;
    auto structure = m_structure;
    std::optional<ConfigurationMigrationState> failure;
    try {
        auto asking = migrations->getStructureMigrationRequired();
        const MigrationRequireInformation answer = co_await asking;
        // Checked right after the await, since the next lines publish through the holder, which
        // may have been released meanwhile.
        alive.ensure();
        if (answer == MigrationRequireInformation::structureDatabaseMigrationExportRequired) {
            emit(ConfigurationMigrationState::of(Kind::exporting));
            auto exporting = structure->exportProjectAsJsonData();
            co_await exporting;
            alive.ensure();
        }
    } catch (const core::ObjectReleasedError &) {
        // Caught ahead of the general handler, so that a release is passed on to the caller
        // instead of being logged and published as `failed`.
        throw;
    } catch (const std::exception &error) {
        failure = ConfigurationMigrationState::failed(failureOf(error));
    }
    // A failing await jumps over the checks inside the try block, so the holder is checked once
    // more before the closing state.
    alive.ensure();
    // `exported` covers both a completed export and an answer that none was required.
    emit(failure.value_or(ConfigurationMigrationState::of(Kind::exported)));
}

QCoro::Task<> ConfigurationMigrationCubit::checkIfMigrationIsRequired(domain::User user)
{
    if (user.role() != domain::UserRole::admin) {
        emit(ConfigurationMigrationState::of(Kind::notRequired));
        co_return;
    }
    auto alive = lifetime().token();
    emit(ConfigurationMigrationState::of(Kind::checking));
    auto session = m_session;
    auto migrations = m_migrations;
    // Stays `notRequired` unless the adapter names a real migration or a call throws; enabling
    // persistent saving leaves it untouched.
    ConfigurationMigrationState outcome = ConfigurationMigrationState::of(Kind::notRequired);
    try {
        auto reading = session->isPersistentSavingEnabled();
        const bool persistentSaving = co_await reading;
        alive.ensure();
        if (!persistentSaving) {
            // A freshly set-up gateway: from now on it keeps its configuration.
            auto enabling = session->enablePersistentSaving();
            co_await enabling;
        } else {
            auto asking = migrations->getRequiredMigration();
            QList<MigrationRequireInformation> required = co_await asking;
            // The adapter's list may contain entries that mean no work. A list with only
            // `noMigrationRequired` becomes empty and ends in `notRequired`; with one other entry
            // beside it, `required` carries just that entry.
            required.removeAll(MigrationRequireInformation::noMigrationRequired);
            if (!required.isEmpty()) {
                outcome = ConfigurationMigrationState::required(std::move(required));
            }
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        outcome = ConfigurationMigrationState::failed(failureOf(error));
    }
    alive.ensure();
    emit(std::move(outcome));
}

QCoro::Task<> ConfigurationMigrationCubit::executeMigration()
{
    auto alive = lifetime().token();
    emit(ConfigurationMigrationState::of(Kind::migrating));
    auto migrations = m_migrations;
    ConfigurationMigrationState outcome = ConfigurationMigrationState::of(Kind::finished);
    try {
        auto migrating = migrations->executeMigration();
        co_await migrating;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        outcome = ConfigurationMigrationState::failed(failureOf(error));
    }
    // The one check needed here, as nothing between the await and this line touches the holder.
    alive.ensure();
    emit(std::move(outcome));
}

void ConfigurationMigrationCubit::userDeclinedMigration()
{
    emit(ConfigurationMigrationState::of(Kind::declined));
}

// Publishes a default state, so the list of migrations and the failure type of an earlier run are
// cleared along with the kind.
void ConfigurationMigrationCubit::reset()
{
    emit(ConfigurationMigrationState{});
}

} // namespace orbilume::application
