#pragma once

#include "l10n/app_localizations.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace orbilume::l10n {

class LocaleSource;

/**
 * Holds the text table in force for the views: chosen from the preferred
 * locales of a LocaleSource when made, and chosen again whenever the source
 * reports a change. A new table is loaded only when another language results.
 */
class LocalizationScope : public QObject
{
    Q_OBJECT

public:
    explicit LocalizationScope(LocaleSource &source, QObject *parent = nullptr);

    /** The table in force; never null. */
    std::shared_ptr<AppLocalizations> localizations() const { return m_localizations; }

Q_SIGNALS:
    /** A table of another language has replaced the previous one. */
    void localizationsChanged();

private:
    void choose();

    QPointer<LocaleSource> m_source;
    std::shared_ptr<AppLocalizations> m_localizations;
};

} // namespace orbilume::l10n
