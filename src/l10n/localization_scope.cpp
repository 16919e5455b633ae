/*
 * Keeps the loaded text table in step with the source's preferred locales; choose serves both the
 * first load and later changes.
 */
#include "l10n/localization_scope.h"

#include "l10n/language_selection.h"
#include "l10n/locale_source.h"

namespace orbilume::l10n {

LocalizationScope::LocalizationScope(LocaleSource &source, QObject *parent)
    : QObject(parent)
    , m_source(&source)
{
    connect(&source, &LocaleSource::preferredLocalesChanged, this, &LocalizationScope::choose);
    choose();
}

void LocalizationScope::choose()
{
    const QString language =
        resolveLanguage(m_source ? m_source->preferredLocales() : QStringList());
    if (m_localizations && m_localizations->localeName() == language)
        return;
    const bool replacing = m_localizations != nullptr;
    // The code comes from resolveLanguage, so it is a supported one, even with the source gone.
    m_localizations = lookupAppLocalizations(language);
    if (replacing)
        Q_EMIT localizationsChanged();
}

} // namespace orbilume::l10n
