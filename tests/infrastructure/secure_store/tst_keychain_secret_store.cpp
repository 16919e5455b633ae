/*
 * Writes, reads and removes one entry through KeychainSecretStore in the desktop's real secret
 * service. The D-Bus probe runs first, in initTestCase(), and decides whether the round trip takes
 * place at all.
 */
#include "infrastructure/secure_store/keychain_secret_store.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <QUuid>

using namespace orbilume;
using namespace orbilume::infrastructure;

namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

/// Whether a Secret Service answers on the session bus (running or
/// started on demand).
bool secretServiceAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    // A running service is found here; one that is installed but not yet started shows up only
    // among the activatable names below.
    if (bus.interface()->isServiceRegistered(kSecretService).value()) {
        return true;
    }
    return bus.interface()->activatableServiceNames().value().contains(kSecretService);
}

} // namespace

class TestKeychainSecretStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!secretServiceAvailable()) {
            // A skip in initTestCase() makes QTest skip the test functions of the class too, so a
            // machine without the service reports no failure.
            QSKIP("No Secret Service on the session bus: the platform's secure store cannot be "
                  "exercised here; the stored-record rules are tested against the in-memory "
                  "secret store in tst_qv_stored_credentials");
        }
    }

    void writeReadRemove()
    {
        // A service name of its own, so that no entry of the program is touched.
        KeychainSecretStore store(QStringLiteral("orbilume-test-")
                                  + QUuid::createUuid().toString(QUuid::WithoutBraces));
        const QString key = QStringLiteral("entry");
        test::runTask(store.write(key, QStringLiteral("value")));
        QCOMPARE(test::runTask(store.read(key)), std::optional(QStringLiteral("value")));
        test::runTask(store.remove(key));
        QCOMPARE(test::runTask(store.read(key)), std::nullopt);
        // The entry is already gone, so this second removal covers a missing key, which the store
        // has to accept.
        test::runTask(store.remove(key));
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecretStore)
#include "tst_keychain_secret_store.moc"
