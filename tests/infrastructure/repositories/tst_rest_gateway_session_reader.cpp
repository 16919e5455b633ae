/*
 * Checks, for both values, that the session reader returns the persistentSaving field of the
 * gateway's session resource as a bool, and that it does so with one GET.
 */
#include "infrastructure/repositories/rest_gateway_session_reader.h"
#include "infrastructure/rest_api/gateway_fixture.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume;
using namespace Qt::StringLiterals;

class TstRestGatewaySessionReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPersistentSaving_data()
    {
        QTest::addColumn<bool>("persistentSaving");
        QTest::newRow("fresh gateway") << false;
        QTest::newRow("configured gateway") << true;
    }
    void readsPersistentSaving()
    {
        QFETCH(bool, persistentSaving);
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setResource(u"rest/system/session"_s,
                               nlohmann::ordered_json{{"persistentSaving", persistentSaving}});
        infrastructure::RestGatewaySessionReader reader(f.systemApi);
        QCOMPARE(f.run(reader.isPersistentSavingEnabled()), persistentSaving);
        // Comparing the whole list also rules out a repeated read or a write.
        QCOMPARE(f.requests(), QStringList{u"GET rest/system/session"_s});
    }
};

QTEST_GUILESS_MAIN(TstRestGatewaySessionReader)
#include "tst_rest_gateway_session_reader.moc"
