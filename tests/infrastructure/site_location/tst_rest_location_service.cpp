// The site location against the stand-in: what is read and written, what is
// published, and a service released while its request is on its way.

#include "../rest_api/lighting_gateway.h"
#include "core/lifetime.h"
#include "domain/domain_error.h"
#include "domain/site_location/location_info_factory.h"
#include "infrastructure/site_location/rest_location_service.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::LocationCoords;
using domain::LocationInfo;
using test::runTask;
using Json = nlohmann::ordered_json;

// Lets coordinates travel in a QVariant, which the test table needs for a column of this type. The
// macro has to stand at global scope, hence the full name.
Q_DECLARE_METATYPE(orbilume::domain::LocationCoords)

namespace {

const QString kPath = u"rest/system/location"_s;

/// A zone one hour east of UTC everywhere, so that the expected times
/// follow from the coordinates alone.
class FixedZone final : public domain::TimezoneService
{
public:
    std::chrono::seconds getUtcOffsetByCoordinates(double, double) const override
    {
        return std::chrono::hours(1);
    }
};

LocationInfo expectedInfo(LocationCoords coords)
{
    // Goes through the same factory with the hour that FixedZone returns, so the comparisons test
    // which coordinates and offset reach the state and not the factory's arithmetic.
    return domain::createLocationInfo(coords, std::chrono::hours(1));
}

} // namespace

class TestRestLocationService : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LightingGateway> m_gateway;
    // Declared after the gateway and so destroyed before it, since it is built on the gateway's
    // systemApi.
    std::unique_ptr<infrastructure::RestLocationService> m_service;

private Q_SLOTS:
    void init()
    {
        m_gateway = std::make_unique<test::LightingGateway>();
        QVERIFY(m_gateway->started);
        m_service = std::make_unique<infrastructure::RestLocationService>(
            m_gateway->systemApi, std::make_shared<FixedZone>());
    }
    void cleanup()
    {
        // Same order as in destruction: the service goes before the gateway it uses. After
        // releasedMidOperation the pointer is already null, and resetting it again does nothing.
        m_service.reset();
        m_gateway.reset();
    }

    void reload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<LocationCoords>("coords");
        // Status 0 stands for no override. The other rows expect default coordinates and no error.
        QTest::newRow("stored location") << 0 << LocationCoords{48.2082, 16.3738};
        QTest::newRow("none stored (404)") << 404 << LocationCoords{};
        QTest::newRow("user may not read it (403)") << 403 << LocationCoords{};
    }
    void reload()
    {
        QFETCH(int, status);
        QFETCH(LocationCoords, coords);
        // Set in every row, also for 404 and 403, so that the overridden status alone decides the
        // outcome and not a lack of data.
        m_gateway->standIn->setResource(kPath, Json{{"latitude", 48.2082}, {"longitude", 16.3738}});
        if (status != 0) {
            m_gateway->standIn->setStatusOverride(kPath, status);
        }
        // An exception here would fail the test, so a refused or missing location has to end the
        // reload normally.
        runTask(m_service->reload());
        QCOMPARE(m_service->state(), expectedInfo(coords));
        // The whole log is compared: one reload sends one GET, without a retry.
        QCOMPARE(m_gateway->log(), QStringList{u"GET rest/system/location"_s});
    }

    void reloadingTheSamePositionPublishesOnce()
    {
        m_gateway->standIn->setResource(kPath, Json{{"latitude", 48.2082}, {"longitude", 16.3738}});
        // Attached before the first reload, so the count covers both. The second brings equal
        // coordinates and must add nothing.
        test::StreamRecorder<LocationInfo> published(m_service->stream());
        runTask(m_service->reload());
        runTask(m_service->reload());
        // Lets pending deliveries arrive first; a second publication still under way would
        // otherwise escape the count.
        test::flushEvents();
        QCOMPARE(published.values().size(), std::size_t(1));
    }

    void updateStoresAndPublishes()
    {
        // A site without a location: the write creates it.
        m_gateway->standIn->removeResource(kPath);
        QCOMPARE(m_gateway->resource(kPath), u"none"_s);
        runTask(m_service->update({-33.8688, 151.2093}));
        // The PUT is the only request: the service neither reads before writing nor reads back
        // afterwards, yet its state already holds the new position.
        QCOMPARE(m_gateway->log(),
                 QStringList{
                     u"PUT rest/system/location {\"latitude\":-33.8688,\"longitude\":151.2093}"_s});
        QCOMPARE(m_service->state(), expectedInfo({-33.8688, 151.2093}));
        m_gateway->clearLog();
        runTask(m_service->reload());
        QCOMPARE(m_service->state().coords, (LocationCoords{-33.8688, 151.2093}));
    }

    void refusedWriteKeepsTheValue_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<LocationCoords>("coords");
        QTest::newRow("gateway fails") << 500 << LocationCoords{10.0, 10.0};
        // 95 lies beyond the 90 degrees a latitude can reach, and with status 0 no failure is
        // forced on the gateway.
        QTest::newRow("latitude out of range") << 0 << LocationCoords{95.0, 10.0};
    }
    void refusedWriteKeepsTheValue()
    {
        QFETCH(int, status);
        QFETCH(LocationCoords, coords);
        m_gateway->standIn->setResource(kPath, Json{{"latitude", 48.2082}, {"longitude", 16.3738}});
        runTask(m_service->reload());
        const LocationInfo before = m_service->state();
        if (status != 0) {
            // Set after the first reload, which has to succeed to give the value that must
            // survive.
            m_gateway->standIn->setStatusOverride(kPath, status);
        }
        QVERIFY_THROWS_EXCEPTION(domain::DomainErrorException, runTask(m_service->update(coords)));
        QCOMPARE(m_service->state(), before);
        m_gateway->standIn->clearStatusOverrides();
        QCOMPARE(m_gateway->resource(kPath), u"{\"latitude\":48.2082,\"longitude\":16.3738}"_s);
    }

    void releasedMidOperation_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("reload") << false;
        QTest::newRow("update") << true;
    }
    void releasedMidOperation()
    {
        QFETCH(bool, writing);
        // Holds the answer back for 50 ms, so that the service is gone before a response can
        // complete the operation.
        m_gateway->standIn->setResponseDelay(std::chrono::milliseconds(50));
        auto task = writing ? m_service->update({1.0, 2.0}) : m_service->reload();
        // The task outlives its service here. It must end with ObjectReleasedError instead of
        // going on with the destroyed object.
        m_service.reset();
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, runTask(std::move(task)));
    }
};

QTEST_GUILESS_MAIN(TestRestLocationService)
#include "tst_rest_location_service.moc"
