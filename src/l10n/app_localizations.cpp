#include "l10n/app_localizations.h"

#include "l10n/app_localizations_data_p.h"
#include "l10n/language_selection.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <array>
#include <utility>

namespace orbilume::l10n {
namespace {

using detail::languageCount;
using detail::languageData;

QString slotText(int language, int slot)
{
    const std::u16string_view text = languageData()[std::size_t(language)].slots[slot];
    // The texts are static data of the program: hand them out without copying.
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()),
                                qsizetype(text.size()));
}

// One CLDR plural rule set per table language, made at first use and shared.
// Null when ICU cannot make one; then only the count 1 takes the one form.
const icu::PluralRules *pluralRules(int language)
{
    static const auto rules = [] {
        std::array<std::unique_ptr<icu::PluralRules>, languageCount> all;
        for (int i = 0; i < languageCount; ++i) {
            const std::u16string_view code = languageData()[std::size_t(i)].code;
            const std::string name(code.begin(), code.end());
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::PluralRules> made(
                icu::PluralRules::forLocale(icu::Locale(name.c_str()), status));
            if (U_SUCCESS(status))
                all[std::size_t(i)] = std::move(made);
        }
        return all;
    }();
    return rules[std::size_t(language)].get();
}

bool takesOneForm(int language, qint64 count)
{
    if (count == 1)
        return true;
    const icu::PluralRules *rules = pluralRules(language);
    if (!rules)
        return false;
    // Counts are whole numbers without visible fraction digits; the one
    // category of the ten languages is decided by the integer digits alone.
    return rules->select(double(count)) == icu::UnicodeString(u"one");
}

} // namespace

AppLocalizations::AppLocalizations(int language, QString localeName)
    : m_language(language)
    , m_localeName(std::move(localeName))
{}

AppLocalizations::~AppLocalizations() = default;

QString AppLocalizations::text(int slot) const
{
    return slotText(m_language, slot);
}

QString AppLocalizations::format(int slot, std::initializer_list<Argument> arguments) const
{
    // One pass over the text: each placeholder is replaced where it stands, so
    // an inserted value is never searched for placeholders itself.
    const QString pattern = slotText(m_language, slot);
    QString result;
    result.reserve(pattern.size());
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == u'{') {
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView name = QStringView(pattern).mid(i + 1, close - i - 1);
                const Argument *match = nullptr;
                for (const Argument &argument : arguments) {
                    if (argument.name == name)
                        match = &argument;
                }
                if (match) {
                    result += match->value;
                    i = close + 1;
                    continue;
                }
            }
        }
        result += pattern[i];
        ++i;
    }
    return result;
}

QString AppLocalizations::formatPlural(int slot, qint64 count,
                                       std::initializer_list<Argument> arguments) const
{
    return format(takesOneForm(m_language, count) ? slot : slot + 1, arguments);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(QStringView locale)
{
    const QString code = normalizedLanguageCode(locale);
    if (code == u"cs")
        return std::make_unique<AppLocalizationsCs>();
    if (code == u"de")
        return std::make_unique<AppLocalizationsDe>();
    if (code == u"en")
        return std::make_unique<AppLocalizationsEn>();
    if (code == u"es")
        return std::make_unique<AppLocalizationsEs>();
    if (code == u"fr")
        return std::make_unique<AppLocalizationsFr>();
    if (code == u"it")
        return std::make_unique<AppLocalizationsIt>();
    if (code == u"nl")
        return std::make_unique<AppLocalizationsNl>();
    if (code == u"pl")
        return std::make_unique<AppLocalizationsPl>();
    if (code == u"pt")
        return std::make_unique<AppLocalizationsPt>();
    if (code == u"ro")
        return std::make_unique<AppLocalizationsRo>();
    throw UnsupportedLocaleError(localeText(locale));
}

} // namespace orbilume::l10n
