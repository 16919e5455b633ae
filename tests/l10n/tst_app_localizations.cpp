/*
 * Checks the way from a list of preferred locales to a table of translated texts, and the wording
 * of those texts. A LocaleSource supplies the list, LocalizationScope picks the language and
 * signals a change, and lookupAppLocalizations makes a table straight from a code or throws. The
 * wording tests store a callable in a table column and run it on the table of one language or of
 * every supported one. The last test compares the compiled catalogue with keys.json, entry by
 * entry and in order.
 */
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_data_p.h"
#include "l10n/language_selection.h"
#include "l10n/locale_source.h"
#include "l10n/localization_scope.h"
#include "l10n/register_app_localizations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <type_traits>

using namespace orbilume::l10n;

namespace {

using Text = std::function<QString(const AppLocalizations &)>;

// Stands in for the system's locale settings, so that a test decides the preferred languages and
// the moment they change, whatever the machine is set to.
class ScriptedLocaleSource final : public LocaleSource
{
public:
    explicit ScriptedLocaleSource(QStringList locales)
        : m_locales(std::move(locales))
    {}
    QStringList preferredLocales() const override { return m_locales; }
    void change(QStringList locales)
    {
        // The new list is stored before the signal goes out, because a directly connected slot
        // runs inside the emit and may read preferredLocales() at once.
        m_locales = std::move(locales);
        Q_EMIT preferredLocalesChanged();
    }

private:
    QStringList m_locales;
};

// The caller owns the result. In `text(*table(language))` the temporary table lives until the end
// of the full expression, which is long enough because the callable returns a QString by value. A
// reference to the table must not be kept beyond that.
std::unique_ptr<AppLocalizations> table(const QString &code)
{
    return lookupAppLocalizations(code);
}

// The signatures follow the catalogue's parameter types and order.
static_assert(std::is_invocable_r_v<QString, decltype(&AppLocalizations::app_version),
                                    const AppLocalizations &, QString, QString>);
// is_invocable_r_v asks whether such a call compiles, with implicit conversions allowed. A count
// has to be accepted as qint64 and the result has to convert to QString.
static_assert(std::is_invocable_r_v<QString, decltype(&AppLocalizations::dialog_timeout_text),
                                    const AppLocalizations &, qint64>);
static_assert(
    std::is_invocable_r_v<QString, decltype(&AppLocalizations::simple_text_constant_switches),
                          const AppLocalizations &, qint64>);
// This text takes no argument, so giving it a required parameter stops the build here.
static_assert(
    std::is_invocable_r_v<
        QString, decltype(&AppLocalizations::impport_building_structure_status_dialog_room_corners),
        const AppLocalizations &>);

} // namespace

// Lets a std::function travel through a QTest column. The alias lives in the anonymous namespace,
// but the macro itself must be used at global scope.
Q_DECLARE_METATYPE(Text)

class TestAppLocalizations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs the slots in the order of declaration and calls a `_data` slot before the slot it
    // belongs to. The tests build their own sources, scopes and tables, so none depends on an
    // earlier one.
    void languageChoice_data();
    void languageChoice();
    void followsChangesOfThePreferredLanguages();
    void registryKeepsTheFirstTable();
    void systemSourceReportsLocaleChangeEvents();
    void lookupMakesTheTableOfTheLanguageCode_data();
    void lookupMakesTheTableOfTheLanguageCode();
    void lookupRejectsAnUnsupportedLanguage_data();
    void lookupRejectsAnUnsupportedLanguage();
    void discoveryStatusInEveryLanguage_data();
    void discoveryStatusInEveryLanguage();
    void pluralAndPlaceholderTexts_data();
    void pluralAndPlaceholderTexts();
    void languageNeutralTexts_data();
    void languageNeutralTexts();
    void situationCodesInEveryLanguage_data();
    void situationCodesInEveryLanguage();
    void frenchSpaceBeforeTheQuestionMark_data();
    void frenchSpaceBeforeTheQuestionMark();
    void colourTemperatureTitleOnTwoLines();
    void compiledTablesMatchTheCatalogue();
};

void TestAppLocalizations::languageChoice_data()
{
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("language");

    // The region is dropped and the first supported entry wins: de-AT becomes de, and the English
    // entry after it is not reached.
    QTest::newRow("Austrian German, then English")
        << QStringList{u"de-AT"_qs, u"en"_qs} << u"de"_qs;
    QTest::newRow("Brazilian Portuguese") << QStringList{u"pt-BR"_qs} << u"pt"_qs;
    // The old code mo is mapped to ro before the check for support, with or without a region.
    QTest::newRow("Moldavian takes Romanian") << QStringList{u"mo"_qs} << u"ro"_qs;
    QTest::newRow("Moldavian with region") << QStringList{u"mo-MD"_qs} << u"ro"_qs;
    QTest::newRow("Japanese alone falls back to English") << QStringList{u"ja"_qs} << u"en"_qs;
    // An unsupported entry is skipped rather than ending the search. English comes in when no
    // entry of the list is supported, or when the list is empty.
    QTest::newRow("Serbian, then French") << QStringList{u"sr"_qs, u"fr"_qs} << u"fr"_qs;
    QTest::newRow("no preferred language") << QStringList{} << u"en"_qs;
    // Underscores separate subtags just as hyphens do. zh and sr are passed over, then nl_BE gives
    // nl.
    QTest::newRow("locale name with script and underscore")
        << QStringList{u"zh_Hans_CN"_qs, u"sr_Latn_RS"_qs, u"nl_BE"_qs} << u"nl"_qs;
    QTest::newRow("upper-case language subtag") << QStringList{u"PL"_qs} << u"pl"_qs;
    // iw stands for he, which has no table either, so the search moves on to it-CH and ends at it.
    QTest::newRow("Hebrew under its old code is still unsupported")
        << QStringList{u"iw"_qs, u"it-CH"_qs} << u"it"_qs;
}

void TestAppLocalizations::languageChoice()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, language);

    // The source is declared first so that it outlives the scope built on it. The scope must have
    // chosen its language on construction, since no change is signalled before the check.
    ScriptedLocaleSource source(preferred);
    LocalizationScope scope(source);
    QCOMPARE(scope.localizations()->localeName(), language);
}

void TestAppLocalizations::followsChangesOfThePreferredLanguages()
{
    ScriptedLocaleSource source({u"de-DE"_qs});
    LocalizationScope scope(source);
    QSignalSpy changed(&scope, &LocalizationScope::localizationsChanged);
    // Held across both changes below, for the check at the end.
    const auto german = scope.localizations();
    QCOMPARE(german->localeName(), u"de"_qs);

    // French now comes first, so the German entry behind it must not keep the old table in place.
    source.change({u"fr-FR"_qs, u"de-DE"_qs});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scope.localizations()->localeName(), u"fr"_qs);
    // Compares a text as well as the name, so a table that merely reports fr would not pass.
    QCOMPARE(scope.localizations()->simple_text_constant_error_occurred(),
             table(u"fr"_qs)->simple_text_constant_error_occurred());

    // Another French region resolves to the same language: the table stays.
    const auto french = scope.localizations();
    source.change({u"fr-CA"_qs});
    QCOMPARE(changed.count(), 1);
    // Compares the pointers, not the texts: a newly made French table with equal wording would
    // fail here.
    QCOMPARE(scope.localizations(), french);

    // A table handed out before the change is unaffected by it.
    QCOMPARE(german->localeName(), u"de"_qs);
}

void TestAppLocalizations::registryKeepsTheFirstTable()
{
    orbilume::core::ServiceRegistry registry;
    ScriptedLocaleSource source({u"de"_qs});
    LocalizationScope scope(source);

    // The first call registers the German table. The second, made after the switch to French, must
    // leave it in place, so the scope and the registry deliberately end up with different
    // languages.
    registerAppLocalizationsOnce(registry, scope.localizations());
    source.change({u"fr"_qs});
    registerAppLocalizationsOnce(registry, scope.localizations());

    QCOMPARE(scope.localizations()->localeName(), u"fr"_qs);
    QCOMPARE(registry.get<AppLocalizations>()->localeName(), u"de"_qs);
}

void TestAppLocalizations::systemSourceReportsLocaleChangeEvents()
{
    // The source has to exist before the events are sent, as it learns of them through the
    // application object.
    SystemLocaleSource source;
    QSignalSpy changed(&source, &LocaleSource::preferredLocalesChanged);

    // A LanguageChange event is a different event from LocaleChange and must not be reported as a
    // change of the preferred locales.
    QEvent other(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
    QCOMPARE(changed.count(), 0);

    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent delivers the event before it returns, so the spy can be read on the next line
    // without running an event loop.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &localeChange);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!source.preferredLocales().isEmpty());
}

void TestAppLocalizations::lookupMakesTheTableOfTheLanguageCode_data()
{
    // `locale` is what the caller asks for, `localeName` what the table reports, and `type` the
    // class expected behind the base pointer. For de-CH these are de-CH, de and
    // AppLocalizationsDe.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("type");

    QTest::newRow("Czech") << u"cs"_qs << u"cs"_qs << u"AppLocalizationsCs"_qs;
    QTest::newRow("Swiss German") << u"de-CH"_qs << u"de"_qs << u"AppLocalizationsDe"_qs;
    QTest::newRow("English") << u"en-GB"_qs << u"en"_qs << u"AppLocalizationsEn"_qs;
    QTest::newRow("Spanish") << u"es"_qs << u"es"_qs << u"AppLocalizationsEs"_qs;
    QTest::newRow("French") << u"fr"_qs << u"fr"_qs << u"AppLocalizationsFr"_qs;
    QTest::newRow("Italian") << u"it"_qs << u"it"_qs << u"AppLocalizationsIt"_qs;
    QTest::newRow("Dutch") << u"nl"_qs << u"nl"_qs << u"AppLocalizationsNl"_qs;
    QTest::newRow("Polish") << u"pl"_qs << u"pl"_qs << u"AppLocalizationsPl"_qs;
    QTest::newRow("European Portuguese") << u"pt-PT"_qs << u"pt"_qs << u"AppLocalizationsPt"_qs;
    QTest::newRow("Moldavian") << u"mo"_qs << u"ro"_qs << u"AppLocalizationsRo"_qs;
}

void TestAppLocalizations::lookupMakesTheTableOfTheLanguageCode()
{
    QFETCH(QString, locale);
    QFETCH(QString, localeName);
    QFETCH(QString, type);

    const auto made = lookupAppLocalizations(locale);
    QCOMPARE(made->localeName(), localeName);
    // typeid applied to a reference to a polymorphic object gives its dynamic type, here the class
    // of the language. Applied to the pointer it would give the pointer type.
    const auto &localizations = *made;
    const QString actualType = QString::fromLatin1(typeid(localizations).name());
    // The string from typeid().name() depends on the compiler and is often mangled, so the class
    // name is searched for within it instead of being compared as a whole.
    QVERIFY2(actualType.contains(type), qPrintable(actualType));
}

void TestAppLocalizations::lookupRejectsAnUnsupportedLanguage_data()
{
    QTest::addColumn<QString>("locale");
    // The locale as the error names it, in normalised form: ja-JP is reported as ja_JP, and the
    // old code iw as he.
    QTest::addColumn<QString>("named");

    QTest::newRow("Japanese") << u"ja"_qs << u"ja"_qs;
    QTest::newRow("Japanese in Japan") << u"ja-JP"_qs << u"ja_JP"_qs;
    QTest::newRow("Hebrew under its old code") << u"iw"_qs << u"he"_qs;
}

void TestAppLocalizations::lookupRejectsAnUnsupportedLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, named);

    try {
        // A direct lookup does not fall back to English as LocalizationScope does: ja gives
        // English there and an exception here. Without an exception, QFAIL ends the test as
        // failed.
        lookupAppLocalizations(locale);
        QFAIL("no error raised");
    } catch (const UnsupportedLocaleError &error) {
        QCOMPARE(error.locale(), named);
        const QString message = QString::fromStdString(error.what());
        // Only the beginning of the message is fixed, with the normalised locale between the
        // quotes. What follows may change without breaking this test.
        const QString start = u"AppLocalizations.delegate failed to load unsupported locale \""_qs
                              + named
                              + u"\". This is likely an issue with the localizations generation "
                                u"tool. "_qs;
        QVERIFY2(message.startsWith(start), qPrintable(message));
    }
}

void TestAppLocalizations::discoveryStatusInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");

    // The two wordings from which the expected text for any count is built.
    struct Forms
    {
        QString language;
        QString one;   // as shown for the count 1 (French and Portuguese also for 0)
        QString other; // with "#" for the count
    };
    // The French and Portuguese `one` forms hold "#" instead of a written 1, because they also
    // serve the count 0: French 0 gives "0 système trouvé...".
    const QList<Forms> forms{
        {u"cs"_qs, u"Nalezen 1 systém ..."_qs, u"Nalezeno # systémů..."_qs},
        {u"de"_qs, u"1 System gefunden..."_qs, u"# Systeme gefunden..."_qs},
        {u"en"_qs, u"1 system found..."_qs, u"# systems found..."_qs},
        {u"es"_qs, u"1 sistema encontrado..."_qs, u"# sistemas encontrados..."_qs},
        {u"fr"_qs, u"# système trouvé..."_qs, u"# systèmes trouvés..."_qs},
        {u"it"_qs, u"1 sistema trovato..."_qs, u"# sistemi trovati..."_qs},
        {u"nl"_qs, u"1 systeem gevonden..."_qs, u"# systemen gevonden..."_qs},
        {u"pl"_qs, u"Znaleziono 1 system..."_qs, u"Znaleziono # systemy..."_qs},
        {u"pt"_qs, u"# sistema encontrado..."_qs, u"# de sistemas encontrados..."_qs},
        {u"ro"_qs, u"1 sistem găsit..."_qs, u"# sisteme găsite..."_qs},
    };
    for (const Forms &f : forms) {
        // CLDR: French and Portuguese put 0 and 1 into the category one; the
        // others only 1. Czech 2-4, Romanian 2-19 and the millions of the
        // Romance languages fall into few or many, which take the other form.
        const bool zeroIsOne = f.language == u"fr" || f.language == u"pt";
        // 0 and 1 test the border of the category one. 2, 3, 5, 19 and 22 reach the few and other
        // categories of the various languages, and 1000000 also shows that digits are not grouped.
        for (const qint64 count : {0LL, 1LL, 2LL, 3LL, 5LL, 19LL, 22LL, 1000000LL}) {
            // For the count 0, Czech takes `other` and gives "Nalezeno 0 systémů...", while
            // Portuguese takes `one` and gives "0 sistema encontrado...".
            const bool one = count == 1 || (count == 0 && zeroIsOne);
            QString expected = one ? f.one : f.other;
            // Does nothing to a `one` form that already spells out its 1. QString::number writes
            // plain digits, so a million is expected as 1000000.
            expected.replace(u'#', QString::number(count));
            // The count is part of the row name, as in "fr 0", so that a failure names both the
            // language and the number.
            QTest::addRow("%s %lld", qPrintable(f.language), count)
                << f.language << count << expected;
        }
    }
}

void TestAppLocalizations::discoveryStatusInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(qint64, count);
    QFETCH(QString, expected);

    QCOMPARE(table(language)->connection_discovery_status(count), expected);
}

// Collects single cases in which plural choice, argument order or special characters could go
// wrong. The callables are created here but run later, in the test slot.
void TestAppLocalizations::pluralAndPlaceholderTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Text>("text");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char16_t *language, Text text, QString expected) {
        QTest::newRow(name) << QString::fromUtf16(language) << text << expected;
    };
    // These helpers capture their arguments by value, because the callable outlives this function.
    const auto deleteGroups = [](qint64 n) {
        return Text([n](const AppLocalizations &l) { return l.delete_group_dialog_text(n); });
    };
    const auto switches = [](qint64 n) {
        return Text([n](const AppLocalizations &l) { return l.simple_text_constant_switches(n); });
    };
    const auto groups = [](qint64 n) {
        return Text([n](const AppLocalizations &l) { return l.simple_text_constant_groups(n); });
    };
    // The arguments go in as build, then version, although the texts show the version first.
    // Swapping them for the Czech row would give "Verze: 42 - Build: 1.2.0".
    const auto version = [](QString build, QString ver) {
        return Text([=](const AppLocalizations &l) { return l.app_version(build, ver); });
    };
    const auto timeout = [](qint64 n) {
        return Text([n](const AppLocalizations &l) { return l.dialog_timeout_text(n); });
    };

    // The form for 1 may leave the count out altogether, so a plural text need not contain its
    // placeholder.
    row("delete one group names no number", u"en", deleteGroups(1),
        u"Are you sure you want to delete the group?"_qs);
    row("delete three groups", u"en", deleteGroups(3),
        u"Are you sure you want to delete 3 groups?"_qs);
    row("delete a million groups, no grouping", u"en", deleteGroups(1000000),
        u"Are you sure you want to delete 1000000 groups?"_qs);
    // In Polish, 22 belongs to the CLDR category few, which takes the same form as the larger
    // counts here.
    row("Polish deletion puts the count last", u"pl", deleteGroups(22),
        u"Czy na pewno chcesz usunąć następującą liczbę grup: 22?"_qs);
    row("Romanian few takes the other form", u"ro", deleteGroups(5),
        u"Sunteți sigur că doriți să ștergeți grupurile 5?"_qs);
    row("German plural label equal to its singular", u"de", switches(2), u"Taster"_qs);
    row("English plural label with 2", u"en", switches(2), u"Pushbuttons"_qs);
    row("plural label with 1", u"en", groups(1), u"Group"_qs);
    row("plural label with 0", u"en", groups(0), u"Groups"_qs);
    // French counts 0 as one, unlike English, where groups(0) above gives the plural.
    row("French plural label with 0 takes the one form", u"fr",
        Text([](const AppLocalizations &l) { return l.simple_text_constant_lights(0); }),
        u"Luminaire"_qs);
    // CLDR puts a French million into the category many, which has no form of its own here and
    // takes the other form.
    row("French plural label for a million takes the other form", u"fr",
        Text([](const AppLocalizations &l) { return l.simple_text_constant_lights(1000000); }),
        u"Luminaires"_qs);
    row("Czech version before build", u"cs", version(u"42"_qs, u"1.2.0"_qs),
        u"Verze: 1.2.0 - Build: 42"_qs);
    row("Romanian version before build", u"ro", version(u"42"_qs, u"1.2.0"_qs),
        u"Versiunea: 1.2.0 - Build: 42"_qs);
    // Placeholders must be filled in a single pass. Replacing {version} first and {build}
    // afterwards would also replace the inserted "{build}" and end in "Version: {version} - Build:
    // {version}".
    row("inserted value holding a placeholder stays as it is", u"en",
        version(u"{version}"_qs, u"{build}"_qs), u"Version: {build} - Build: {version}"_qs);
    // This text takes a number but has no plural forms, so 1 is inserted into the same sentence as
    // any other value.
    row("timeout keeps its wording for 1", u"en", timeout(1),
        u"Several login attempts have failed. The login is blocked for 1 seconds."_qs);
    row("negative integer keeps its sign", u"en", timeout(-5),
        u"Several login attempts have failed. The login is blocked for -5 seconds."_qs);
    row("Czech timeout names both plural forms", u"cs", timeout(1000),
        u"Několik pokusů o přihlášení se nezdařilo. Přihlášení bude zablokováno na 1000 "
        u"sekundy/sekund."_qs);
    // A percent sign passed as a value must come out unchanged and must not be taken for a format
    // marker.
    row("brightness unit percent", u"en", Text([](const AppLocalizations &l) {
            return l.simple_text_constant_brightness_unit(u"%"_qs);
        }),
        u"Brightness (%)"_qs);
    row("brightness unit DALI", u"en", Text([](const AppLocalizations &l) {
            return l.simple_text_constant_brightness_unit(u"DALI"_qs);
        }),
        u"Brightness (DALI)"_qs);
    row("Polish subtitle with typographic quotes", u"pl",
        Text([](const AppLocalizations &l) { return l.connection_modal_subtitle(u"QV-7"_qs); }),
        u"Podaj nazwę użytkownika i hasło do systemu OrbiLume „QV-7”."_qs);
    row("German subtitle ends after the value", u"de",
        Text([](const AppLocalizations &l) { return l.connection_modal_subtitle(u"QV-7"_qs); }),
        u"Bitte geben Sie Benutzername und Passwort für das OrbiLume System \"QV-7\" ein."_qs);
    // Outer spaces and inner quotes belong to the value and are neither trimmed nor escaped, so
    // the result has quotes within quotes.
    row("text argument inserted untrimmed", u"en", Text([](const AppLocalizations &l) {
            return l.wifi_password_dialog_text(u" my \"net\" "_qs);
        }),
        u"Please enter the password for \" my \"net\" \"."_qs);
    row("French no-break space before the question mark", u"fr",
        Text([](const AppLocalizations &l) { return l.delete_schedule_dialog_text(2); }),
        u"Voulez-vous vraiment supprimer 2 programmes horaires\u00a0?"_qs);
    // The two backslashes at the end of the literal are one character in the text.
    row("text ending in one backslash", u"en", Text([](const AppLocalizations &l) {
            return l.simple_text_constant_forbidden_special_characters();
        }),
        u"Special characters are not permitted. Permitted characters: * . - \\"_qs);
    // The hyphen and the line break are both part of the translation; nothing is wrapped at run
    // time.
    row("German column title breaks inside the word", u"de", Text([](const AppLocalizations &l) {
            return l.acceptance_protocol_pdf_section_scenes_colortemp();
        }),
        u"Farbtempe-\nratur"_qs);
    row("lower-case English text kept", u"en",
        Text([](const AppLocalizations &l) { return l.simple_text_constant_loading(); }),
        u"is being loaded"_qs);
}

void TestAppLocalizations::pluralAndPlaceholderTexts()
{
    QFETCH(QString, language);
    QFETCH(Text, text);
    QFETCH(QString, expected);

    QCOMPARE(text(*table(language)), expected);
}

// Texts that must read the same in every supported language. A translation of one of them makes
// its row fail.
void TestAppLocalizations::languageNeutralTexts_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<QString>("expected");

    // std::function can hold a pointer to a const member function and calls it on the table it is
    // given. This works directly because these texts take no arguments.
    QTest::newRow("broadcast") << Text(&AppLocalizations::simple_text_constant_broadcast)
                               << u"Broadcast"_qs;
    QTest::newRow("DALI") << Text(&AppLocalizations::simple_text_constant_dali) << u"DALI"_qs;
    QTest::newRow("exclamation") << Text(&AppLocalizations::simple_text_constant_exclamation)
                                 << u"!"_qs;
    QTest::newRow("ONE") << Text(&AppLocalizations::simple_text_constant_one) << u"ONE"_qs;
    QTest::newRow("OFFLINE") << Text(&AppLocalizations::simple_text_constant_offline)
                             << u"OFFLINE"_qs;
    QTest::newRow("maker") << Text(&AppLocalizations::simple_text_constant_quenta) << u"QUENTA"_qs;
    QTest::newRow("edition") << Text(&AppLocalizations::simple_text_constant_quenta_orbilume_one)
                             << u"Orbilume ONE"_qs;
    QTest::newRow("tunable white")
        << Text(&AppLocalizations::simple_text_constant_wwcw_light_initials) << u"TW"_qs;
    QTest::newRow("bus ok") << Text(&AppLocalizations::device_management_bus_ok) << u"BUS:OK"_qs;
    QTest::newRow("SSID") << Text(&AppLocalizations::acceptance_protocol_pdf_section_network_ssid)
                          << u"SSID"_qs;
    QTest::newRow("IP") << Text(&AppLocalizations::acceptance_protocol_pdf_section_network_ip)
                        << u"IP"_qs;
    QTest::newRow("emergency light initial")
        << Text(&AppLocalizations::simple_text_constant_emergency_light_initials) << u"E"_qs;
    QTest::newRow("ID") << Text(&AppLocalizations::simple_text_constant_id) << u"ID"_qs;
    QTest::newRow("ONLINE") << Text(&AppLocalizations::simple_text_constant_online) << u"ONLINE"_qs;
    QTest::newRow("Premium") << Text(&AppLocalizations::simple_text_constant_premium)
                             << u"Premium"_qs;
    QTest::newRow("ZigBee") << Text(&AppLocalizations::simple_text_constant_zigbee) << u"ZigBee"_qs;
}

void TestAppLocalizations::languageNeutralTexts()
{
    QFETCH(Text, text);
    QFETCH(QString, expected);

    // Takes the list of languages from the library, so a newly supported language is covered
    // without a change here. The first mismatch ends the row.
    for (const QString &language : supportedLanguageCodes())
        QCOMPARE(text(*table(language)), expected);
}

void TestAppLocalizations::situationCodesInEveryLanguage_data()
{
    // The codes in this table are all different, so each one points to a single situation.
    QTest::addColumn<Text>("text");
    QTest::addColumn<QString>("code");

    // Users quote these codes when they report a problem, so every language
    // ends the title with the same one.
    QTest::newRow("required update")
        << Text(&AppLocalizations::dashboard_fw_update_title_mandatory) << u"(F1)"_qs;
    QTest::newRow("failed update")
        << Text(&AppLocalizations::dashboard_fw_update_failure_title) << u"(F2)"_qs;
    QTest::newRow("network problem")
        << Text(&AppLocalizations::page_container_network_error_title) << u"(N1)"_qs;
    QTest::newRow("gateway crashed")
        << Text(&AppLocalizations::error_dialog_title_orbilume_crashed) << u"(C1)"_qs;
    QTest::newRow("no answer") << Text(&AppLocalizations::error_dialog_title_no_answer)
                               << u"(C2)"_qs;
    QTest::newRow("invalid answer")
        << Text(&AppLocalizations::error_dialog_title_answer_incorrect) << u"(C3)"_qs;
    QTest::newRow("missing information")
        << Text(&AppLocalizations::error_dialog_title_request_argument_incorrect) << u"(C4)"_qs;
    QTest::newRow("bad request") << Text(&AppLocalizations::error_dialog_title_request_incorrect)
                                 << u"(C5)"_qs;
    QTest::newRow("configuration forbidden")
        << Text(&AppLocalizations::error_dialog_title_configuration_incorrect) << u"(C6)"_qs;
    QTest::newRow("foreign configuration")
        << Text(&AppLocalizations::error_snackbar_title_foreign_configuration) << u"(C7)"_qs;
    QTest::newRow("unknown error")
        << Text(&AppLocalizations::error_dialog_title_unknown_error) << u"(U1)"_qs;
}

void TestAppLocalizations::situationCodesInEveryLanguage()
{
    QFETCH(Text, text);
    QFETCH(QString, code);

    for (const QString &language : supportedLanguageCodes()) {
        const QString title = text(*table(language));
        // The code has to be the very end of the title, with no full stop or space after it. The
        // message adds the language, since one row covers them all.
        QVERIFY2(title.endsWith(code), qPrintable(language + u": "_qs + title));
    }
}

void TestAppLocalizations::frenchSpaceBeforeTheQuestionMark_data()
{
    QTest::addColumn<Text>("text");
    // True where the question mark follows a no-break space, false where it follows the last word
    // directly. The French texts differ in this, and the table fixes which does what.
    QTest::addColumn<bool>("noBreakSpace");

    // Takes a pointer to a plural text and calls it with 1 and 2, which select the one and the
    // other form in French. Joining them lets one Text callable carry both.
    const auto both = [](QString (AppLocalizations::*text)(qint64) const) {
        return Text(
            [text](const AppLocalizations &l) { return (l.*text)(1) + u'|' + (l.*text)(2); });
    };
    QTest::newRow("device interfaces")
        << both(&AppLocalizations::delete_device_interface_dialog_text) << true;
    QTest::newRow("scene groups") << both(&AppLocalizations::delete_scene_group_dialog_text)
                                  << true;
    QTest::newRow("schedules") << both(&AppLocalizations::delete_schedule_dialog_text) << true;
    QTest::newRow("twilight switches")
        << both(&AppLocalizations::delete_threshold_switch_dialog_text) << true;
    QTest::newRow("groups") << both(&AppLocalizations::delete_group_dialog_text) << false;
    QTest::newRow("scenes") << both(&AppLocalizations::delete_scene_dialog_text) << false;
}

void TestAppLocalizations::frenchSpaceBeforeTheQuestionMark()
{
    QFETCH(Text, text);
    QFETCH(bool, noBreakSpace);

    // Both forms, joined by "|".
    const QStringList forms = text(*table(u"fr"_qs)).split(u'|');
    // Makes sure the split gave exactly the two forms. A "|" inside a translation would produce
    // more pieces.
    QCOMPARE(forms.size(), 2);
    for (const QString &form : forms) {
        QVERIFY2(form.endsWith(u'?'), qPrintable(form));
        // The check above has shown that the last character is the question mark, so size() - 2 is
        // the position just before it.
        const QChar before = form.at(form.size() - 2);
        // isSpace() is also true for U+00A0, so the second branch rejects a no-break space as well
        // as an ordinary one.
        if (noBreakSpace)
            QVERIFY2(before == QChar(0x00A0), qPrintable(form));
        else
            QVERIFY2(!before.isSpace(), qPrintable(form));
    }
}

void TestAppLocalizations::colourTemperatureTitleOnTwoLines()
{
    // The scene table of the report has no room for the title on one line.
    for (const QString &language : supportedLanguageCodes()) {
        const QString title = table(language)->acceptance_protocol_pdf_section_scenes_colortemp();
        // One line break that is neither first nor last leaves text on both lines. German, for
        // example, gives "Farbtempe-" and "ratur".
        QVERIFY2(title.count(u'\n') == 1, qPrintable(language));
        QVERIFY2(!title.startsWith(u'\n') && !title.endsWith(u'\n'), qPrintable(language));
    }
}

void TestAppLocalizations::compiledTablesMatchTheCatalogue()
{
    // L10N_DATA_DIR must be defined by the build as a string literal, since it is joined to the
    // file name at compile time. The file is read when the test runs.
    QFile file(QStringLiteral(L10N_DATA_DIR "/keys.json"));
    // Opening the file inside the check is fine, because QVERIFY evaluates its argument in every
    // build, unlike an assert that can be compiled out.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray catalogue = QJsonDocument::fromJson(file.readAll()).array();
    // Invalid JSON gives an empty array and fails here. Adding or removing a key means changing
    // this number, and possibly the two totals at the end.
    QCOMPARE(catalogue.size(), 768);

    const auto compiled = detail::keyCatalogue();
    // Equal sizes are required before the loop, which uses one index for both lists.
    QCOMPARE(qsizetype(compiled.size()), catalogue.size());
    int withParameters = 0;
    int plural = 0;
    // Matches a name in braces and captures it without them, so "{version}" yields "version". A
    // name may not begin with a digit.
    const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const QJsonObject entry = catalogue[i].toObject();
        const detail::KeyInfo &key = compiled[std::size_t(i)];
        const QString name = entry[u"key"].toString();
        // Entries are compared by position, so the compiled catalogue must keep the order of the
        // file; the same keys in another order fail.
        QCOMPARE(key.name, QStringView(name));
        QStringList parameters;
        for (const QJsonValue &p : entry[u"params"].toArray())
            parameters << p[u"name"].toString();
        // The names are compared as one comma-separated string, which makes their order count too:
        // "a,b" is not "b,a". A key without parameters has an empty string.
        QCOMPARE(QStringView(key.parameters).toString(), parameters.join(u','));
        QCOMPARE(key.plural, entry[u"plural"].toBool());
        // Counts keys, not parameters: a text with two parameters adds 1.
        withParameters += parameters.isEmpty() ? 0 : 1;
        plural += key.plural ? 1 : 0;

        // Sets, because a translation may place the parameters in another order or repeat one.
        const QSet<QString> expected(parameters.cbegin(), parameters.cend());
        for (const detail::LanguageData &language : detail::languageData()) {
            // A plural key owns two neighbouring slots, key.slot and key.slot + 1, and any other
            // key owns one. The same slot numbers apply to every language.
            for (int form = 0; form < (key.plural ? 2 : 1); ++form) {
                const QString text = QStringView(language.slots[key.slot + form]).toString();
                // A missing translation shows up here as an empty text.
                QVERIFY2(!text.isEmpty(), qPrintable(name));
                QSet<QString> found;
                for (const auto &match : placeholder.globalMatch(text))
                    found << match.captured(1);
                const QString where = QStringView(language.code).toString() + u' ' + name;
                // A plural form may omit a parameter, as "delete the group?" does for 1, but must
                // not use an unknown one. Other texts must use exactly the declared names.
                // subtract() changes `found`, which is built anew for the next form.
                if (key.plural)
                    QVERIFY2(found.subtract(expected).isEmpty(), qPrintable(where));
                else
                    QVERIFY2(found == expected, qPrintable(where));
            }
        }
    }
    // The loop only shows that file and compiled data agree. These totals also catch a change made
    // to both, such as a key that loses its plural flag.
    QCOMPARE(withParameters, 57);
    QCOMPARE(plural, 47);
}

// A QCoreApplication is enough, as no window is shown, but it has to exist: the locale event test
// sends its events to the application instance.
QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
