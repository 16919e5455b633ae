#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <stdexcept>

namespace orbilume::l10n {

/** Raised by lookupAppLocalizations for a language without a text table. */
class UnsupportedLocaleError : public std::runtime_error
{
public:
    explicit UnsupportedLocaleError(const QString &locale);

    /** The locale in its text form, such as "ja" or "ja_JP". */
    const QString &locale() const { return m_locale; }

private:
    QString m_locale;
};

/**
 * The language codes of the text tables in resolution order: English first,
 * which makes it the fallback, then "cs", "de", "es", "fr", "it", "nl", "pl",
 * "pt", "ro".
 */
const QStringList &supportedLanguageCodes();

/**
 * The language code of a locale given as a BCP 47 tag or a locale name
 * ("de-AT", "pt_BR", "sr-Latn-RS"): the first subtag in lower case, with a
 * deprecated code replaced by its preferred value ("mo" -> "ro", "iw" -> "he").
 */
QString normalizedLanguageCode(QStringView locale);

/** The locale in its text form: normalised language code and further subtags joined by "_". */
QString localeText(QStringView locale);

/** True when the locale's normalised language code has a text table. */
bool isSupported(QStringView locale);

/**
 * Chooses the language for the user's preferred locales, most preferred first:
 * the first whose language has a table, else English.
 */
QString resolveLanguage(const QStringList &preferredLocales);

} // namespace orbilume::l10n
