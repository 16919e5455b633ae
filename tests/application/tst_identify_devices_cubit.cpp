// The identify holder over in-memory devices on the virtual clock.

#include "application/device_management/identify_devices_cubit.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "support/domain/device_samples.h"
#include "support/domain/fake_logical_device_adapter.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::IdentifyDevicesCubit;

// Drives IdentifyDevicesCubit over a recording adapter and a fake repository, with time moved by
// hand. Both tests store one light, start identification and then compare the recorded adapter
// calls in order. One ends the blinking by an explicit stop after a renewal, the other by dropping
// the registry scope that owns the holder.
class TestIdentifyDevicesCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A light renamed while it blinks is renewed as itself: stopping it
    // leaves nothing listed as identifying.
    void aDeviceChangedWhileIdentifyingStopsForGood()
    {
        test::FakeClock clock;
        core::EventBus bus;
        auto adapter = std::make_shared<test::FakeLogicalDeviceAdapter>();
        auto devices = std::make_shared<test::FakeLogicalDeviceRepository>();
        const domain::AnyLogicalDevice before = test::light(u"41"_s);
        devices->store({before});
        IdentifyDevicesCubit identify(adapter, devices, bus, clock);

        // The first list names the lights to start, the second those to stop.
        test::runTask(identify.identifyLogicalDevices({before}, {}));
        const domain::AnyLogicalDevice renamed = domain::Light(
            u"41"_s, domain::Name::withoutValidation(u"Hall"_s), domain::LightType::dimmableLight);
        // The renamed light keeps id 41, so after the renewal the list must hold one entry, not an
        // old and a new one.
        devices->store({renamed});
        clock.advance(IdentifyDevicesCubit::renewalPeriod);
        // Lets the work set off by the clock run before the list is read.
        test::flushEvents();
        QCOMPARE(identify.identifyingDevices().size(), 1);

        test::runTask(identify.identifyLogicalDevices({}, {renamed}));
        QVERIFY(identify.identifyingDevices().isEmpty());
        // One identify comes from the start, the other from the single renewal period that passed.
        QCOMPARE(adapter->calls, (QStringList{u"identify"_s, u"identify"_s, u"stopIdentify"_s}));
        test::runTask(identify.close());
    }

    // The end of the scope that holds the holder stops what still blinks.
    void droppingItsScopeStopsIdentification()
    {
        test::FakeClock clock;
        core::EventBus bus;
        auto adapter = std::make_shared<test::FakeLogicalDeviceAdapter>();
        auto devices = std::make_shared<test::FakeLogicalDeviceRepository>();
        const domain::AnyLogicalDevice light = test::light(u"41"_s);
        devices->store({light});
        core::ServiceRegistry registry;
        registry.pushScope(u"loggedIn"_s);
        // The factory runs at the first get() below. It captures by reference, so the clock, the
        // bus and the fakes must outlive the registry, which is declared last and therefore
        // destroyed first.
        registry.registerLazySingleton<IdentifyDevicesCubit>([&](core::ServiceRegistry &) {
            return std::make_shared<IdentifyDevicesCubit>(adapter, devices, bus, clock);
        });
        test::runTask(registry.get<IdentifyDevicesCubit>()->identifyLogicalDevices({light}, {}));

        test::runTask(registry.dropScope());
        QCOMPARE(adapter->calls, (QStringList{u"identify"_s, u"stopIdentify"_s}));
    }
};

QTEST_GUILESS_MAIN(TestIdentifyDevicesCubit)
#include "tst_identify_devices_cubit.moc"
