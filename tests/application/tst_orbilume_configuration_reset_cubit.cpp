/*
 * Drives the configuration reset through the cubit and a real management service, with fakes
 * standing in for the connection and for the management adapter. Each table row gets a new
 * Fixture, so the call log and the disconnect count start from zero. The entered password is
 * checked against the one of the connected Orbilume before the adapter is called, and the adapter
 * can then still refuse.
 */
#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "domain/domain_error.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume::application;
using namespace orbilume::domain;
using namespace Qt::StringLiterals;
using orbilume::test::FakeOrbilumeConnectionAdapter;
using orbilume::test::FakeOrbilumeManagementAdapter;
using orbilume::test::flushEvents;
using orbilume::test::runTask;
using orbilume::test::StreamRecorder;
using Kind = OrbilumeConfigurationResetState::Kind;

namespace {

const QString kSessionPassword = u"Sess10n-pass!"_s;

struct Fixture
{
    std::shared_ptr<FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<FakeOrbilumeConnectionAdapter>();
    std::shared_ptr<FakeOrbilumeManagementAdapter> management =
        std::make_shared<FakeOrbilumeManagementAdapter>();
    OrbilumeConfigurationResetCubit cubit{
        std::make_shared<OrbilumeManagementService>(connection, management)};

    Fixture()
    {
        // The entered password has to match this one: a row with Wr0ng-pass! ends in failed before
        // the adapter records a call.
        connection->orbilume =
            Orbilume(OrbilumeAddress(IP(u"127.0.0.1"_s), u"8443"_s), Username(u"administrator"_s),
                     Password(kSessionPassword, false), FirmwareVersion(), std::nullopt, {});
    }
};

} // namespace

class TstOrbilumeConfigurationResetCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reset_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("gatewayFails");
        QTest::addColumn<Kind>("outcome");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("session password resets")
            << kSessionPassword << false << Kind::executed << QStringList{u"reset"_s};
        QTest::newRow("wrong password sends nothing")
            << u"Wr0ng-pass!"_s << false << Kind::failed << QStringList{};
        QTest::newRow("refused reset fails")
            << kSessionPassword << true << Kind::failed << QStringList{u"reset"_s};
    }
    void reset()
    {
        QFETCH(QString, password);
        QFETCH(bool, gatewayFails);
        QFETCH(Kind, outcome);
        QFETCH(QStringList, sent);
        Fixture f;
        f.management->fail = gatewayFails;
        // Listening has to begin before the reset, or the validating state would be missed.
        StreamRecorder<OrbilumeConfigurationResetState> recorder(f.cubit.stream());

        runTask(f.cubit.resetOrbilume(password));
        flushEvents();

        // Even a rejected password passes through validating first, so each row yields that state
        // and then its outcome.
        QCOMPARE(recorder.values().size(), size_t(2));
        QVERIFY(recorder.values()[0].kind == Kind::validating);
        QVERIFY(f.cubit.state().kind == outcome);
        QCOMPARE(f.cubit.state().failure != nullptr, outcome == Kind::failed);
        // The refused reset still logs its call, which tells it apart from a wrong password with
        // an empty log.
        QCOMPARE(f.management->calls, sent);
        // Only an executed reset ends the connection; after a failure the session stays up.
        QCOMPARE(f.connection->disconnects, outcome == Kind::executed ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TstOrbilumeConfigurationResetCubit)
#include "tst_orbilume_configuration_reset_cubit.moc"
