/*
 * Checks the input rules for login data and network addresses: which texts a value type accepts,
 * which reason a refused text gets, and what the accepted value then gives back. The table-driven
 * tests run in pairs, where a function ending in _data fills the rows and its namesake runs once
 * per row. Such a test first asks the static check for the reason, then builds the value and
 * expects either the stored text or an exception carrying that same reason. The two tests at the
 * end work without tables, on the combined check of address and user name and on the replaceable
 * default password, which is state shared by the whole process.
 */
#include "domain/connectivity/mac.h"
#include "domain/orbilume_system/connection_constants.h"
#include "domain/orbilume_system/credentials.h"
#include "domain/orbilume_system/hostname.h"
#include "domain/orbilume_system/orbilume_address.h"

#include <QTest>

using namespace orbilume::domain;
using Reason = InputErrorReason;

// QTest::addColumn and QFETCH move values through QVariant, so an enum used as a column type has
// to be a declared metatype.
Q_DECLARE_METATYPE(orbilume::domain::InputErrorReason)
Q_DECLARE_METATYPE(orbilume::domain::MacErrorReason)

class TestCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void username_data()
    {
        // The length limit is pinned from both sides: 15 letters pass and 16 give tooLong. Case,
        // digits and non-ASCII letters are separate rows, since a looser letter test could let one
        // of them through.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Reason>("expected");
        QTest::newRow("empty") << QString() << Reason::empty;
        QTest::newRow("15 letters") << QString(15, u'a') << Reason::none;
        QTest::newRow("16 letters") << QString(16, u'a') << Reason::tooLong;
        QTest::newRow("upper-case letter") << QStringLiteral("Admin") << Reason::invalid;
        QTest::newRow("digit") << QStringLiteral("admin1") << Reason::invalid;
        QTest::newRow("umlaut") << QStringLiteral("jürgen") << Reason::invalid;
        // In a regular expression a closing $ also matches just before a final line feed, so a
        // check built that way would let this text pass.
        QTest::newRow("trailing newline") << QStringLiteral("admin\n") << Reason::invalid;
        QTest::newRow("administrator") << QStringLiteral("administrator") << Reason::none;
    }
    void username()
    {
        QFETCH(QString, text);
        QFETCH(Reason, expected);
        // Comparing the texts instead of the enum values makes a failing row print both reasons.
        QCOMPARE(toString(Username::isValid(text)), toString(expected));
        if (expected == Reason::none) {
            QCOMPARE(Username(text).text(), text);
        } else {
            // The constructor must refuse what the static check refuses, and with the same reason,
            // so that callers can show either result.
            try {
                // The braces matter: Username(text); would declare a new variable called text
                // instead of building a value from the fetched one.
                Username{text};
                QFAIL("no InputError");
            } catch (const InputError &error) {
                QVERIFY(error == InputError::forUsername(expected));
            }
        }
    }

    void password_data()
    {
        // Length and character classes are separate reasons: tooShort and tooLong for the length,
        // invalid for a lacking class or a blank at either end.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Reason>("expected");
        QTest::newRow("empty") << QString() << Reason::empty;
        QTest::newRow("7 characters") << QStringLiteral("Abcde1!") << Reason::tooShort;
        // Breaks two rules at once, being too short and without a digit. The expected tooShort
        // fixes the order: length is judged before the character classes.
        QTest::newRow("5 characters lacking a digit")
            << QStringLiteral("Abcd!") << Reason::tooShort;
        QTest::newRow("8 characters") << QStringLiteral("Abcdef1!") << Reason::none;
        // The base text has 8 characters and holds the four classes, so the filler changes nothing
        // but the length: 8 + 32 = 40 passes, 8 + 33 = 41 is too long.
        QTest::newRow("40 characters")
            << (QStringLiteral("Abcdef1!") + QString(32, u'x')) << Reason::none;
        QTest::newRow("41 characters")
            << (QStringLiteral("Abcdef1!") + QString(33, u'x')) << Reason::tooLong;
        QTest::newRow("no upper-case letter") << QStringLiteral("abcdef1!") << Reason::invalid;
        QTest::newRow("no lower-case letter") << QStringLiteral("ABCDEF1!") << Reason::invalid;
        QTest::newRow("no digit") << QStringLiteral("Abcdefg!") << Reason::invalid;
        QTest::newRow("no special character") << QStringLiteral("Abcdefg1") << Reason::invalid;
        QTest::newRow("underscore is special") << QStringLiteral("Abcdef1_") << Reason::none;
        // The blank is the only character here that is neither letter nor digit, so the row passes
        // only if an inner blank counts as special. At the ends a blank is refused, as the next
        // rows show.
        QTest::newRow("inner blank is special") << QStringLiteral("Abc def1") << Reason::none;
        QTest::newRow("leading blank") << QStringLiteral(" Abcdef1!") << Reason::invalid;
        QTest::newRow("trailing blank") << QStringLiteral("Abcdef1! ") << Reason::invalid;
        QTest::newRow("trailing newline") << QStringLiteral("Abcdef1!\n") << Reason::invalid;
        // U+00A0 is white space outside ASCII; a check that looks for the plain blank alone would
        // miss it.
        QTest::newRow("trailing no-break space")
            << QStringLiteral("Abcdef1!\u00a0") << Reason::invalid;
        // Eleven characters, so the length is fine, and a digit is present, but behind the line
        // break. The text must still be refused.
        QTest::newRow("digit only after a line break")
            << QStringLiteral("Abcdefg!\n1x") << Reason::invalid;
        // Long enough with 8 characters, but without upper-case letter, digit or special
        // character. Such a password can be held only by building Password with validation
        // switched off.
        QTest::newRow("factory password") << QStringLiteral("pemartic") << Reason::invalid;
    }
    void password()
    {
        QFETCH(QString, text);
        QFETCH(Reason, expected);
        QCOMPARE(toString(Password::isValid(text)), toString(expected));
        // Accepted rows end with the static check; the constructor is exercised for refused texts,
        // once with validation and once without.
        if (expected != Reason::none) {
            try {
                Password{text};
                QFAIL("no InputError");
            } catch (const InputError &error) {
                QVERIFY(error == InputError::forPassword(expected));
            }
            // Without validation any text is taken as it is.
            QCOMPARE(Password(text, false).text(), text);
        }
    }

    void ip_data()
    {
        // The url column is read only for accepted addresses, so refused rows leave it empty.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Reason>("expected");
        QTest::addColumn<QString>("url");
        QTest::newRow("factory address") << QStringLiteral("192.168.193.1") << Reason::none
                                         << QStringLiteral("https://192.168.193.1:8443/");
        QTest::newRow("empty") << QString() << Reason::empty << QString();
        QTest::newRow("octet 255") << QStringLiteral("255.255.255.255") << Reason::none
                                   << QStringLiteral("https://255.255.255.255:8443/");
        QTest::newRow("octet 256")
            << QStringLiteral("192.168.1.256") << Reason::invalid << QString();
        QTest::newRow("octet 300") << QStringLiteral("300.1.1.1") << Reason::invalid << QString();
        // Some address parsers take a leading zero as octal, which would turn 010 into 8. Here it
        // must become 10.
        QTest::newRow("leading zero read as decimal")
            << QStringLiteral("010.0.0.010") << Reason::none
            << QStringLiteral("https://10.0.0.10:8443/");
        QTest::newRow("leading zeros 099") << QStringLiteral("127.000.000.099") << Reason::none
                                           << QStringLiteral("https://127.0.0.99:8443/");
        // As a number 0010 would be 10 and in range, so this row shows that an octet may have
        // three digits at most, not merely a value up to 255.
        QTest::newRow("four digits")
            << QStringLiteral("0010.1.1.1") << Reason::invalid << QString();
        QTest::newRow("three octets")
            << QStringLiteral("192.168.1") << Reason::invalid << QString();
        QTest::newRow("five octets") << QStringLiteral("1.2.3.4.5") << Reason::invalid << QString();
        QTest::newRow("leading blank")
            << QStringLiteral(" 192.168.1.1") << Reason::invalid << QString();
        QTest::newRow("trailing newline")
            << QStringLiteral("192.168.1.1\n") << Reason::invalid << QString();
        QTest::newRow("empty octet") << QStringLiteral("192..1.1") << Reason::invalid << QString();
        QTest::newRow("sign") << QStringLiteral("+1.1.1.1") << Reason::invalid << QString();
        // U+0661 is a decimal digit by its Unicode class, so a check that accepts Unicode digits
        // would pass it. Only ASCII digits may count.
        QTest::newRow("arabic-indic digit")
            << QStringLiteral("1.1.1.\u0661") << Reason::invalid << QString();
    }
    void ip()
    {
        QFETCH(QString, text);
        QFETCH(Reason, expected);
        QFETCH(QString, url);
        QCOMPARE(toString(IP::isIPValid(text)), toString(expected));
        if (expected == Reason::none) {
            const OrbilumeAddress address(IP(text), QStringLiteral("8443"));
            QCOMPARE(address.ip().text(), text); // kept as typed
            QCOMPARE(address.toUrlString(), url);
            // Both hosts have gone through QUrl, so the comparison does not depend on how QUrl
            // itself writes a host.
            QCOMPARE(address.toUrl().host(), QUrl(url).host());
            QVERIFY(address.toUrl().isValid());
        } else {
            try {
                IP{text};
                QFAIL("no InputError");
            } catch (const InputError &error) {
                QVERIFY(error == InputError::forAddress(expected));
            }
        }
    }

    void hostname_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Reason>("expected");
        // 63 characters is the longest label allowed; the same text one letter longer is refused
        // below.
        const QString label63(63, u'a');
        QTest::newRow("single letter") << QStringLiteral("a") << Reason::none;
        QTest::newRow("hyphen inside, final full stop")
            << QStringLiteral("my-gw.local.") << Reason::none;
        QTest::newRow("empty") << QString() << Reason::empty;
        QTest::newRow("label starts with hyphen") << QStringLiteral("-gw") << Reason::invalid;
        QTest::newRow("label ends with hyphen") << QStringLiteral("gw-.local") << Reason::invalid;
        QTest::newRow("two full stops") << QStringLiteral("gw..local") << Reason::invalid;
        QTest::newRow("only a full stop") << QStringLiteral(".") << Reason::invalid;
        QTest::newRow("label of 63") << label63 << Reason::none;
        QTest::newRow("label of 64") << QString(64, u'a') << Reason::invalid;
        QTest::newRow("underscore") << QStringLiteral("my_gw") << Reason::invalid;
        // Four labels of 63 and three full stops give 252 + 3 = 255, the longest name accepted,
        // with each label still within its own limit.
        const QString name255 =
            label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(63, u'b');
        QTest::newRow("255 characters") << name255 << Reason::none;
        // A final full stop is allowed in itself, as in my-gw.local., but it counts towards the
        // length: 255 + 1 = 256 is refused.
        QTest::newRow("256 characters") << (name255 + u'.') << Reason::invalid;
    }
    void hostname()
    {
        QFETCH(QString, text);
        QFETCH(Reason, expected);
        QCOMPARE(toString(Hostname::isHostnameValid(text)), toString(expected));
        if (expected != Reason::none) {
            try {
                Hostname{text};
                QFAIL("no InputError");
            } catch (const InputError &error) {
                QVERIFY(error == InputError::forHostname(expected));
            }
        }
    }

    void mac_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MacErrorReason>("expected");
        // The one accepted row is in lower case on purpose, since upper-case input could not show
        // whether the address is converted.
        QTest::newRow("lower case") << QStringLiteral("aa:bb:cc:dd:ee:0f") << MacErrorReason::none;
        QTest::newRow("empty") << QString() << MacErrorReason::empty;
        QTest::newRow("hyphens") << QStringLiteral("AA-BB-CC-DD-EE-FF") << MacErrorReason::invalid;
        QTest::newRow("five pairs") << QStringLiteral("AA:BB:CC:DD:EE") << MacErrorReason::invalid;
        QTest::newRow("not hex") << QStringLiteral("AA:BB:CC:DD:EE:FG") << MacErrorReason::invalid;
        QTest::newRow("trailing blank")
            << QStringLiteral("AA:BB:CC:DD:EE:FF ") << MacErrorReason::invalid;
    }
    void mac()
    {
        QFETCH(QString, text);
        QFETCH(MacErrorReason, expected);
        QCOMPARE(toString(MAC::isMacValid(text)), toString(expected));
        if (expected == MacErrorReason::none) {
            // The address is stored in upper case, so aa:bb:cc:dd:ee:0f reads back as
            // AA:BB:CC:DD:EE:0F. Skipping the validation still converts, unless the second
            // argument is true, which keeps the text as given.
            QCOMPARE(MAC(text).address(), text.toUpper());
            QVERIFY(MAC(text) == MAC::withoutValidation(text));
            QCOMPARE(MAC::withoutValidation(text, true).address(), text);
        } else {
            // Only the exception type is checked here; the reason was already compared through
            // isMacValid.
            QVERIFY_THROWS_EXCEPTION(MacValidationError, MAC{text});
        }
    }

    void credentialsValidation()
    {
        // One bad field must not colour the others: the capital letter spoils the user name while
        // the address stays none. No password is passed, and its reason is none as well.
        const auto check =
            CredentialsValidation::check(QStringLiteral("192.168.193.1"), QStringLiteral("Admin"));
        QVERIFY(!check.isValid());
        QVERIFY(check.usernameValidation == Reason::invalid);
        QVERIFY(check.addressValidation == Reason::none);
        QVERIFY(check.passwordValidation == Reason::none);
        // An IP made without a text is a placeholder. It can sit in an address, but validate()
        // reports it as empty.
        const OrbilumeAddress placeholder(IP::withoutValidation(), QStringLiteral("8443"));
        QVERIFY(placeholder.validate(QStringLiteral("admin")).addressValidation == Reason::empty);
        QVERIFY(CredentialsValidation::check(QStringLiteral("10.0.0.1"), QStringLiteral("admin"))
                    .isValid());
    }

    void factoryPasswordIsConfigurable()
    {
        QVERIFY(ConnectionConstants::kDefaultPassword().isNotEmpty());
        // Holds only as long as nothing in this process has set another default before.
        QVERIFY(ConnectionConstants::kDefaultPassword()
                == ConnectionConstants::documentedDefaultPassword());
        const Password other(QStringLiteral("Other-Secret1"));
        ConnectionConstants::setDefaultPassword(other);
        QVERIFY(ConnectionConstants::kDefaultPassword() == other);
        // The setter changes what later calls of kDefaultPassword() return, so the documented
        // value is put back for whatever runs afterwards.
        ConnectionConstants::setDefaultPassword(ConnectionConstants::documentedDefaultPassword());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
