/*
 * Checks what app start sets up: the service registry that configureEnvironment fills, the factory
 * password and the main window. The registry tests point a settings path into a temporary folder
 * and configure two registries in turn on it, so that the second plays the next program run. One
 * fake clock, a member of the test class, is handed to every environment by pointer. The password
 * test works on static state and puts it back at its end.
 */
#include "app_test_environment.h"

#include "app/environment.h"
#include "app/main_window.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/memory_shared_preferences.h"
#include "core/service_registry.h"
#include "core/shared_preferences_store.h"
#include "core/uuid_service.h"
#include "domain/orbilume_system/connection_constants.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using test::runTask;

class TestAppStart : public QObject
{
    Q_OBJECT

    test::FakeClock m_clock;

private Q_SLOTS:
    void rootScopeIsCompleteAfterConfiguration()
    {
        QTemporaryDir dir;
        core::ServiceRegistry registry;
        runTask(app::configureEnvironment(
            registry, test::testEnvironment(dir.filePath(u"prefs.ini"_s), &m_clock)));
        QVERIFY(registry.isRegistered<core::EventBus>());
        QVERIFY(registry.isRegistered<core::UuidService>());
        // Two lookups have to give the same object: with an event bus per lookup, a listener would
        // miss what others publish.
        QCOMPARE(registry.get<core::UuidService>(), registry.get<core::UuidService>());
        QCOMPARE(registry.get<core::EventBus>(), registry.get<core::EventBus>());
        QVERIFY(registry.isRegistered<core::Clock>());
        auto preferences = registry.get<core::SharedPreferencesStore>();
        QVERIFY(preferences->setString(u"LastManualConnectedAddress"_s, u"127.0.0.1"_s));

        // A second program run reads what the first stored.
        core::ServiceRegistry second;
        // The registries share just the path and the clock, so the address can reach the second
        // one only through the store behind that path.
        runTask(app::configureEnvironment(
            second, test::testEnvironment(dir.filePath(u"prefs.ini"_s), &m_clock)));
        QCOMPARE(
            second.get<core::SharedPreferencesStore>()->getString(u"LastManualConnectedAddress"_s),
            std::optional(u"127.0.0.1"_s));
    }

    void unreadablePreferencesFallBackToMemory()
    {
        QTemporaryDir dir;
        // A folder where the settings file should be: the store cannot be opened.
        const QString path = dir.filePath(u"prefs.ini"_s);
        QVERIFY(QDir().mkpath(path));
        core::ServiceRegistry registry;
        runTask(app::configureEnvironment(registry, test::testEnvironment(path, &m_clock)));
        auto preferences = registry.get<core::SharedPreferencesStore>();
        // A key never written gives an empty optional, not an empty string.
        QCOMPARE(preferences->getString(u"never written"_s), std::optional<QString>());
        QVERIFY(preferences->setString(u"key"_s, u"value"_s));
        QCOMPARE(preferences->getString(u"key"_s), std::optional(u"value"_s));

        // The same path again, still a folder: the value written above lived in memory and must be
        // gone.
        core::ServiceRegistry restarted;
        runTask(app::configureEnvironment(restarted, test::testEnvironment(path, &m_clock)));
        QCOMPARE(restarted.get<core::SharedPreferencesStore>()->getString(u"key"_s),
                 std::optional<QString>());
    }

    void factoryPasswordComesFromTheSettings()
    {
        core::MemorySharedPreferences preferences;
        // With no stored key the documented password stays in force.
        app::applyFactoryPasswordSetting(preferences);
        QCOMPARE(domain::ConnectionConstants::kDefaultPassword(),
                 domain::ConnectionConstants::documentedDefaultPassword());
        preferences.setString(QString::fromLatin1(app::factoryPasswordKey), u"installer-set"_s);
        app::applyFactoryPasswordSetting(preferences);
        QCOMPARE(domain::ConnectionConstants::kDefaultPassword().text(), u"installer-set"_s);
        domain::ConnectionConstants::setDefaultPassword(
            domain::ConnectionConstants::documentedDefaultPassword());
    }

    void windowOpensCentredWithItsSizes()
    {
        app::MainWindow window;
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(1280, 900));
        QCOMPARE(window.minimumSize(), QSize(640, 480));
        window.resize(300, 200);
        // Qt bounds a resize by the minimum size, so 300 x 200 ends as 640 x 480.
        QCOMPARE(window.size(), QSize(640, 480));
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
