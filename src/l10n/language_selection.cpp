/*
 * Reduces a locale such as "pt-BR" to its language code and matches that code with the languages
 * that have texts. normalizedLanguageCode does the reduction for the other functions, so the
 * support check, the choice of a language and the locale text agree on deprecated codes. Script
 * and region play no part in the choice.
 */
#include "l10n/language_selection.h"

#include <array>
#include <utility>

namespace orbilume::l10n {
namespace {

// Deprecated two-letter language subtags and their preferred values. The
// deprecated three-letter codes are not listed: none of them, nor any of
// these except "mo", leads to a language the tables speak.
constexpr std::array<std::pair<QStringView, QStringView>, 5> kDeprecatedLanguages{{
    {u"in", u"id"},
    {u"iw", u"he"},
    {u"ji", u"yi"},
    {u"jw", u"jv"},
    {u"mo", u"ro"},
}};

// BCP 47 tags separate subtags with "-", locale names with "_"; both are accepted.
QStringList subtags(QStringView locale)
{
    QString text = locale.toString();
    text.replace(u'-', u'_');
    // Empty parts are dropped, so "de__AT" and "de-AT-" both give "de" and "AT".
    return text.split(u'_', Qt::SkipEmptyParts);
}

} // namespace

UnsupportedLocaleError::UnsupportedLocaleError(const QString &locale)
    : std::runtime_error(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "This is likely an issue with the localizations generation tool. "
                       "Please report it together with a sample that shows the fault and the "
                       "configuration used to generate the text tables.")
            .arg(locale)
            .toStdString())
    , m_locale(locale)
{}

const QStringList &supportedLanguageCodes()
{
    static const QStringList codes{
        QStringLiteral("en"), QStringLiteral("cs"), QStringLiteral("de"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("nl"), QStringLiteral("pl"),
        QStringLiteral("pt"), QStringLiteral("ro"),
    };
    return codes;
}

QString normalizedLanguageCode(QStringView locale)
{
    // The scan stops at the first separator or at the end: "MO-MD" gives "mo", which the table
    // turns into "ro". An empty locale gives an empty code.
    qsizetype end = 0;
    while (end < locale.size() && locale[end] != u'-' && locale[end] != u'_')
        ++end;
    QString code = locale.left(end).toString().toLower();
    for (const auto &[deprecated, preferred] : kDeprecatedLanguages) {
        if (code == deprecated)
            return preferred.toString();
    }
    return code;
}

QString localeText(QStringView locale)
{
    QStringList parts = subtags(locale);
    if (parts.isEmpty())
        return QString();
    // Only the language part is rewritten; "IW-il" becomes "he_il".
    parts.first() = normalizedLanguageCode(parts.first());
    return parts.join(u'_');
}

bool isSupported(QStringView locale)
{
    return supportedLanguageCodes().contains(normalizedLanguageCode(locale));
}

QString resolveLanguage(const QStringList &preferredLocales)
{
    // For "ja-JP", "pt_BR", "de" the result is "pt": the first has no table, and the search ends
    // at the second.
    for (const QString &locale : preferredLocales) {
        if (isSupported(locale))
            return normalizedLanguageCode(locale);
    }
    return supportedLanguageCodes().first();
}

} // namespace orbilume::l10n
