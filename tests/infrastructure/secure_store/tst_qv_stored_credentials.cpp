/*
 * Checks how QvStoredCredentials turns credentials, tokens and user details into stored text and
 * back. The tests work on both sides of it: they call the storage's tasks, and they plant or
 * inspect raw text in the in-memory store beneath. Direct parsing reports a type error to its
 * caller, while reads through the storage give nullopt for unusable text and in some cases log one
 * line. A recognisable secret runs through the tests to show that neither log lines nor text forms
 * reveal it.
 */
#include "infrastructure/secure_store/qv_stored_credentials.h"
#include "infrastructure/secure_store/stored_records_json.h"
#include "support/failure_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QHash>
#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;
using namespace orbilume::infrastructure;

// Makes the type known to Qt's metatype system, through which QTest data columns hold their
// values. In the rows below an empty optional means that no entry is stored.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Planted as a password or token and then searched for in the output, so it must stay a text that
// no log line or text form would contain by chance.
const QString kSecret = QStringLiteral("Top-Secret-42");

/// An in-memory secret store: no secret service is needed, and the test can
/// plant any stored text.
class MemorySecretStore : public SecretStore
{
public:
    // Public so that a test can plant malformed text or look at the stored form without going
    // through QvStoredCredentials.
    QHash<QString, QString> entries;
    bool failReads = false;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (failReads) {
            // The co_return below makes this function a coroutine, so the exception is kept in the
            // task and reaches whoever awaits it, not the plain call.
            throw SecretStoreError("Secure store read failed: no secret service");
        }
        const auto found = entries.constFind(key);
        co_return found == entries.cend() ? std::nullopt : std::optional(*found);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        // An entry already stored under the key is replaced.
        entries.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        entries.remove(key);
        co_return;
    }
    bool isPersistent() const override { return persistent; }
    bool persistent = true;
};

struct Fixture
{
    // Must stay declared before storage: members are initialised in declaration order, and storage
    // is built from this pointer. Both then refer to the same store, so a test sees what the
    // storage wrote.
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    QvStoredCredentials storage{store};
};

} // namespace

class TestQvStoredCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whole texts are compared, so the field names, their order and the omission of an absent
    // refresh token are all fixed here. A change to any of them changes the form of the stored
    // records.
    void jsonForms()
    {
        QCOMPARE(toJsonText(OAuthTokens{QStringLiteral("a")}),
                 QStringLiteral(R"({"accessToken":"a"})"));
        QCOMPARE(toJsonText(OAuthTokens{QStringLiteral("a"), QStringLiteral("r")}),
                 QStringLiteral(R"({"accessToken":"a","refreshToken":"r"})"));
        QCOMPARE(toJsonText(UserCredentials{QStringLiteral("anna"), QStringLiteral("pw")}),
                 QStringLiteral(R"({"username":"anna","password":"pw"})"));
        QCOMPARE(toJsonText(QvOneUserDetails{QStringLiteral("A"), QStringLiteral("B"),
                                             QStringLiteral("a@b.example")}),
                 QStringLiteral(R"({"firstName":"A","lastName":"B","email":"a@b.example"})"));
        QCOMPARE(toJsonText(IpAutoCompleteOptions{{QStringLiteral("10.0.0.2")}}),
                 QStringLiteral(R"({"options":["10.0.0.2"]})"));
    }

    void autoCompleteOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("failure");
        QTest::newRow("two addresses")
            << QStringLiteral(R"({"options":["a","b"]})")
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("none");
        QTest::newRow("null options")
            << QStringLiteral(R"({"options":null})") << QStringList() << QStringLiteral("none");
        QTest::newRow("empty object")
            << QStringLiteral("{}") << QStringList() << QStringLiteral("none");
        // One wrong element fails the whole list: the valid "a" before the number is not kept.
        QTest::newRow("number in the list") << QStringLiteral(R"({"options":["a",1]})")
                                            << QStringList() << QStringLiteral("JsonTypeError");
    }
    void autoCompleteOptions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, options);
        IpAutoCompleteOptions read;
        // When parsing throws, the assignment never happens and read keeps its empty list, which
        // is why the failing row expects no options. QTEST compares the failure name with the
        // row's "failure" column.
        QTEST(test::failureOfCall([&] { read = ipAutoCompleteOptionsFromJsonText(text); }),
              "failure");
        QCOMPARE(read.options, options);
    }

    void lenientReads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("logged");
        const QString credentials = QStringLiteral("gateway-1");
        const QString tokens = SecureStorage::oauthTokensKey();
        const QString details = SecureStorage::qvOneUserDetailsKey();
        const QString none = QStringLiteral("none");
        QTest::newRow("credentials")
            << credentials
            << std::optional(QStringLiteral(R"({"username":"anna","password":"pw"})"))
            << QStringLiteral("UserCredentials(username: anna, password: ***)") << false;
        // Credentials lacking a field count as absent without a log line, whereas a token or user
        // details record lacking a required field is logged as an error.
        QTest::newRow("credentials without password")
            << credentials << std::optional(QStringLiteral(R"({"username":"anna"})")) << none
            << false;
        QTest::newRow("credentials that are no object")
            << credentials << std::optional(QStringLiteral("[1]")) << none << true;
        QTest::newRow("credentials missing")
            << credentials << std::optional<QString>() << none << false;
        QTest::newRow("tokens without refresh token")
            << tokens << std::optional(QStringLiteral(R"({"accessToken":"a"})"))
            << QStringLiteral("OAuthTokens(accessToken: ***, refreshToken: null)") << false;
        QTest::newRow("tokens with null refresh token")
            << tokens << std::optional(QStringLiteral(R"({"accessToken":"a","refreshToken":null})"))
            << QStringLiteral("OAuthTokens(accessToken: ***, refreshToken: null)") << false;
        QTest::newRow("tokens without access token")
            << tokens << std::optional(QStringLiteral(R"({"refreshToken":"r"})")) << none << true;
        // The secret sits inside the unparsable text, so a log message that quoted its input would
        // be caught by the check in lenientReads().
        QTest::newRow("tokens that are no JSON")
            << tokens << std::optional(QStringLiteral("not json ") + kSecret) << none << true;
        QTest::newRow("user details")
            << details
            << std::optional(QStringLiteral(R"({"firstName":"A","lastName":"B","email":"e"})"))
            << QStringLiteral("QvOneUserDetails(firstName: A, lastName: B, email: e)") << false;
        QTest::newRow("user details without email")
            << details << std::optional(QStringLiteral(R"({"firstName":"A","lastName":"B"})"))
            << none << true;
    }
    void lenientReads()
    {
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, expected);
        QFETCH(bool, logged);
        Fixture f;
        if (stored) {
            f.store->entries.insert(key, *stored);
        }
        // Capturing starts before the read, so that the lines it logs can be counted.
        test::LogCapture log;
        // Stays "none" when the getter returns nullopt, which lets one string column cover both
        // found and missing records.
        QString read = QStringLiteral("none");
        // The key picks the getter; a key that is neither of the two fixed ones, such as
        // "gateway-1", is read as credentials.
        if (key == SecureStorage::oauthTokensKey()) {
            if (const auto tokens = test::runTask(f.storage.getOAuthTokens())) {
                read = tokens->toString();
            }
        } else if (key == SecureStorage::qvOneUserDetailsKey()) {
            if (const auto details = test::runTask(f.storage.getQvOneUserDetails())) {
                read = details->toString();
            }
        } else if (const auto credentials = test::runTask(f.storage.getCredentialsForKey(key))) {
            read = credentials->toString();
        }
        QCOMPARE(read, expected);
        // A damaged record must give exactly one line, and an absent or readable one must give
        // none.
        QCOMPARE(log.lines.size(), logged ? 1 : 0);
        for (const QString &line : log.lines) {
            QVERIFY(line.startsWith(QStringLiteral("E: ")));
            QVERIFY2(!line.contains(kSecret), qPrintable(line));
        }
    }

    void roundTripsAndKeys()
    {
        Fixture f;
        const UserCredentials credentials{QStringLiteral("anna"), kSecret};
        // The refresh token gets an extra "r", making it "Top-Secret-42r", so that mixing up the
        // two tokens would break the comparison below.
        const OAuthTokens tokens{kSecret, kSecret + QLatin1Char('r')};
        test::runTask(f.storage.storeCredentialsForKey(credentials, QStringLiteral("gw")));
        test::runTask(f.storage.storeOAuthTokens(tokens));
        test::runTask(f.storage.storeMonitoringCloudToken(kSecret));
        QCOMPARE(test::runTask(f.storage.getCredentialsForKey(QStringLiteral("gw"))),
                 std::optional(credentials));
        QCOMPARE(test::runTask(f.storage.getOAuthTokens()), std::optional(tokens));
        // The entry is looked up in the store itself: this token is kept as plain text, not
        // wrapped in JSON.
        QCOMPARE(f.store->entries.value(QStringLiteral("MonitoringCloudToken")), kSecret);
        // The key is spelled out instead of taken from oauthTokensKey(), so renaming it fails
        // here; entries saved under the old name would no longer be found.
        QVERIFY(f.store->entries.contains(QStringLiteral("oauth2_tokens")));

        test::runTask(f.storage.removeOAuthTokens());
        test::runTask(f.storage.deleteCredentialsForKey(QStringLiteral("gw")));
        QCOMPARE(test::runTask(f.storage.getOAuthTokens()), std::nullopt);
        QCOMPARE(test::runTask(f.storage.getCredentialsForKey(QStringLiteral("gw"))), std::nullopt);
    }

    void unavailableStoreReadsAsNothing()
    {
        Fixture f;
        // The read now throws inside the store. The storage has to turn that into nullopt and log
        // the exception's text once, behind the "E: " prefix.
        f.store->failReads = true;
        test::LogCapture log;
        QCOMPARE(test::runTask(f.storage.getOAuthTokens()), std::nullopt);
        QCOMPARE(log.lines,
                 QStringList{QStringLiteral("E: Secure store read failed: no secret service")});
    }

    void textFormsHideSecrets()
    {
        // Both forms are joined so that one search covers the password, the access token and the
        // refresh token.
        const QString texts = UserCredentials{QStringLiteral("anna"), kSecret}.toString()
                              + OAuthTokens{kSecret, kSecret}.toString();
        QVERIFY(!texts.contains(kSecret));
    }
};

QTEST_GUILESS_MAIN(TestQvStoredCredentials)
#include "tst_qv_stored_credentials.moc"
