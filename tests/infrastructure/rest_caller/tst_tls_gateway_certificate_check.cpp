#include "infrastructure/rest_api/gateway_fixture.h"
#include "infrastructure/rest_api/rest_caller/tls_gateway_certificate_check.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;

// The certificate question before a login: the stand-in's self-signed
// certificate is reported with its fingerprint until the user trusts it,
// and then for that host only.
class TstTlsGatewayCertificateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void untrustedUntilTrustedForThatHost()
    {
        test::GatewayFixture f(tools::GatewayVariant::wifi, true, false);
        QVERIFY(f.started);
        infrastructure::TlsGatewayCertificateCheck check(f.trustStore, f.clock);
        const QByteArray digest = f.standIn->certificate().digest(QCryptographicHash::Sha256);

        const auto refused = test::runTask(check.untrustedCertificate(f.host));
        QVERIFY(refused);
        QCOMPARE(refused->host, f.host);
        QCOMPARE(refused->sha256, digest);
        // A SHA-256 digest has 32 bytes; two characters for each and one separator between
        // neighbours make 64 + 31 = 95.
        QCOMPARE(refused->fingerprint().size(), 32 * 3 - 1);

        check.trust(*refused);
        QVERIFY(f.trustStore->isTrusted(f.host, digest));
        QCOMPARE(test::runTask(check.untrustedCertificate(f.host)), std::nullopt);
        // Another host with the same certificate is still asked about.
        QVERIFY(!f.trustStore->isTrusted(test::nextStandInHost(), digest));
    }

    void nothingToAskAbout_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no gateway there") << test::nextStandInHost();
        QTest::newRow("not an address") << QStringLiteral("300.1.1.1");
    }

    void nothingToAskAbout()
    {
        QFETCH(QString, address);
        // The trust store starts empty, so a nullopt here cannot come from an earlier decision to
        // trust.
        infrastructure::TlsGatewayCertificateCheck check(
            std::make_shared<infrastructure::PreferencesCertificateTrustStore>(
                std::make_shared<core::MemorySharedPreferences>()),
            core::systemClock());
        QCOMPARE(test::runTask(check.untrustedCertificate(address)), std::nullopt);
    }

    void releasedWhileAsking()
    {
        test::GatewayFixture f(tools::GatewayVariant::wifi, true, false);
        QVERIFY(f.started);
        auto check =
            std::make_unique<infrastructure::TlsGatewayCertificateCheck>(f.trustStore, f.clock);
        // The task has to exist before the reset and be awaited after it: it then outlives its
        // check and must end in an error, not touch the destroyed object.
        auto asking = check->untrustedCertificate(f.host);
        check.reset();
        QCOMPARE(test::failureOf(std::move(asking)), QStringLiteral("ObjectReleasedError"));
    }
};

QTEST_GUILESS_MAIN(TstTlsGatewayCertificateCheck)
#include "tst_tls_gateway_certificate_check.moc"
