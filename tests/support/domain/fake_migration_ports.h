/*
 * Lets a test steer and observe the migration steps of two adapters through one shared script. The
 * scripted methods pass through enter, which logs the call, waits at the gate and then perhaps
 * throws, before they answer. Giving both adapters the same MigrationScript puts their calls into
 * one list, so their relative order can be checked.
 */
#pragma once

#include "core/completer.h"
#include "domain/documents/structure_database_migration.h"
#include "domain/orbilume_system/firmware_ports.h"

#include <QStringList>

#include <exception>
#include <memory>

namespace orbilume::test {

/// Scripted migration ports: they record their calls in `calls` ("required
/// migrations", "structure migration", "migrate", "export") and answer with
/// the given values; the call named `failingCall` throws `failure`. With
/// `gate` set each call waits for it first.
struct MigrationScript
{
    QStringList calls;
    QString failingCall;
    std::exception_ptr failure;
    std::shared_ptr<core::Completer<>> gate;

    QCoro::Task<> enter(QString call)
    {
        // Logged before the wait, so a test can see that a call has arrived while the gate still
        // holds it.
        calls.append(call);
        // The local copy keeps the completer alive during the wait even if the test replaces or
        // clears `gate`.
        if (auto held = gate) {
            auto waiting = held->wait();
            co_await waiting;
        }
        // Checked after the wait, so a failure set while the call is held still applies.
        if (failure && call == failingCall) {
            std::rethrow_exception(failure);
        }
    }
};

class FakeConfigurationMigrationAdapter final : public domain::ConfigurationMigrationAdapter
{
public:
    explicit FakeConfigurationMigrationAdapter(std::shared_ptr<MigrationScript> script)
        : m_script(std::move(script))
    {}

    QList<domain::MigrationRequireInformation> required;
    domain::MigrationRequireInformation structure =
        domain::MigrationRequireInformation::noMigrationRequired;

    QCoro::Task<QList<domain::MigrationRequireInformation>> getRequiredMigration() override
    {
        auto script = m_script;
        auto entering = script->enter(QStringLiteral("required migrations"));
        co_await entering;
        // Hands co_return a temporary copy, so `required` itself is not moved from and can answer
        // the next call too.
        co_return QList<domain::MigrationRequireInformation>(required);
    }
    QCoro::Task<domain::MigrationRequireInformation> getStructureMigrationRequired() override
    {
        auto script = m_script;
        auto entering = script->enter(QStringLiteral("structure migration"));
        co_await entering;
        co_return domain::MigrationRequireInformation(structure);
    }
    QCoro::Task<> executeMigration() override
    {
        // The copy lives in the coroutine frame, so the script outlasts the wait even if the
        // adapter is destroyed first.
        auto script = m_script;
        auto entering = script->enter(QStringLiteral("migrate"));
        co_await entering;
    }

private:
    std::shared_ptr<MigrationScript> m_script;
};

class FakeStructureDatabaseMigration final : public domain::StructureDatabaseMigration
{
public:
    explicit FakeStructureDatabaseMigration(std::shared_ptr<MigrationScript> script)
        : m_script(std::move(script))
    {}

    QCoro::Task<domain::MigrationRequireInformation> getRequiredMigration() override
    {
        // Answers without going through enter, so this query is neither logged nor held by the
        // gate.
        co_return domain::MigrationRequireInformation::noMigrationRequired;
    }
    QCoro::Task<> executeMigration() override { co_return; }
    QCoro::Task<> exportProjectAsJsonData() override
    {
        auto script = m_script;
        auto entering = script->enter(QStringLiteral("export"));
        co_await entering;
    }

private:
    std::shared_ptr<MigrationScript> m_script;
};

} // namespace orbilume::test
