/*
 * Checks how address suggestions and login credentials are kept, over fakes of the preference
 * store and the secure storage. StoredAutocompletePreferences works on top of the same
 * ConnectionPreferences object that handles the credentials, so one fixture serves both. Saving
 * options reads the stored JSON text, puts the default addresses first and keeps one further
 * address behind them; loading only reads. The last test makes each store fail in turn and expects
 * the error at the caller.
 */
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/platform_interfaces/preference_keys.h"
#include "support/domain/fake_secure_storage.h"
#include "support/failure_name.h"
#include "support/platform/fake_preferences.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::ConnectionPreferences;
using application::StoredAutocompletePreferences;
using application::PreferenceKeys::autoCompleteOptions;

namespace {

// Keeps both fakes reachable, so that tests can plant stored values, count writes and switch
// failures on.
struct Fixture
{
    std::shared_ptr<test::FakePreferences> store = std::make_shared<test::FakePreferences>();
    std::shared_ptr<test::FakeSecureStorage> secrets = std::make_shared<test::FakeSecureStorage>();
    std::shared_ptr<ConnectionPreferences> preferences =
        std::make_shared<ConnectionPreferences>(store, secrets);
    StoredAutocompletePreferences autocomplete{preferences};
};

// The rows compare the stored text exactly, so spacing and the order of the addresses count.
const QString kDefaults = uR"({"options":["192.168.42.10","192.168.193.1"]})"_s;

} // namespace

class TstConnectionPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void autocompletion_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("saved");
        QTest::newRow("nothing stored, a new address")
            << std::optional<QString>() << u"10.0.0.20"_s
            << uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.20"]})"_s;
        QTest::newRow("a default is not added")
            << std::optional<QString>() << u"192.168.193.1"_s << kDefaults;
        // Here an empty text is stored, unlike in the rows where the key is missing; both lead to
        // the defaults.
        QTest::newRow("an empty text is not added")
            << std::optional<QString>(u""_s) << QString() << kDefaults;
        QTest::newRow("the newest replaces the one remembered")
            << std::optional<QString>(
                   uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.20"]})"_s)
            << u"10.0.0.21"_s << uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.21"]})"_s;
        QTest::newRow("an address already offered stays")
            << std::optional<QString>(
                   uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.20"]})"_s)
            << u"10.0.0.20"_s << uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.20"]})"_s;
        QTest::newRow("a list without defaults gets them first")
            << std::optional<QString>(uR"({"options":["10.0.0.20"]})"_s) << QString()
            << uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.20"]})"_s;
        // Broken JSON is no error for the caller; the save replaces it with a valid list.
        QTest::newRow("unreadable text counts as an empty list")
            << std::optional<QString>(u"{not json"_s) << u"10.0.0.20"_s
            << uR"({"options":["192.168.42.10","192.168.193.1","10.0.0.20"]})"_s;
    }
    void autocompletion()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, address);
        Fixture f;
        // Without a value the key stays absent, which is not the same as an empty text.
        if (stored) {
            f.store->values.insert(autoCompleteOptions, *stored);
        }

        test::runTask(f.autocomplete.saveOptions(address));

        QTEST(f.store->values.value(autoCompleteOptions).toString(), "saved");
    }

    void loadingOffersTheDefaultsWithoutWriting()
    {
        Fixture f;
        QCOMPARE(test::runTask(f.autocomplete.loadOptions()).options,
                 StoredAutocompletePreferences::defaultOptions());
        QCOMPARE(f.store->writes, 0);
        // A stored list is returned as it is. The defaults are added when saving, not when
        // loading.
        f.store->values.insert(autoCompleteOptions, uR"({"options":["10.0.0.20"]})"_s);
        QCOMPARE(test::runTask(f.autocomplete.loadOptions()).options, QStringList{u"10.0.0.20"_s});
    }

    void credentialsAreKeptPerGateway()
    {
        Fixture f;
        // Without this, handleCredentials would not keep the password, as the second half of the
        // test shows.
        f.preferences->setSavePassword(true);
        test::runTask(f.preferences->handleCredentials(u"10.0.0.20"_s, u"Secr3t-pass"_s, u"SN-42"_s,
                                                       u"administrator"_s));

        // The credentials are found under the serial number that was given, not under the address.
        const domain::UserCredentials expected{u"administrator"_s, u"Secr3t-pass"_s};
        QCOMPARE(test::runTask(f.preferences->getCredentialsForKey(u"SN-42"_s)), expected);
        // The same gateway typed by address is another key.
        QVERIFY(!test::runTask(f.preferences->getCredentialsForKey(u"10.0.0.20"_s)));
        QCOMPARE(f.preferences->lastManualConnectedAddress(), u"10.0.0.20"_s);

        // Handling the same login again with saving switched off also removes what was stored
        // before.
        f.preferences->setSavePassword(false);
        test::runTask(f.preferences->handleCredentials(u"10.0.0.20"_s, u"Secr3t-pass"_s, u"SN-42"_s,
                                                       u"administrator"_s));
        QVERIFY(!test::runTask(f.preferences->getCredentialsForKey(u"SN-42"_s)));
    }

    void failuresOfTheStoresReachTheCaller()
    {
        Fixture f;
        f.store->failWrites = true;
        QCOMPARE(test::failureOf(f.preferences->setLastManualConnectedAddress(u"10.0.0.20"_s)),
                 u"PreferenceWriteError"_s);
        // Lets the preference store work again, so the next failure can come only from the secure
        // storage.
        f.store->failWrites = false;
        f.secrets->failWrites = true;
        QCOMPARE(test::failureOf(f.preferences->handleCredentials(u"10.0.0.20"_s, u"p"_s,
                                                                  std::nullopt, u"admin"_s)),
                 u"runtime_error"_s);
        // A value of another kind under the address key reads as none.
        f.store->values.insert(application::PreferenceKeys::lastManualConnectedAddress, true);
        // The key now holds a boolean, which must not be turned into a text such as "true".
        QVERIFY(!f.preferences->lastManualConnectedAddress());
    }
};

QTEST_GUILESS_MAIN(TstConnectionPreferences)
#include "tst_connection_preferences.moc"
