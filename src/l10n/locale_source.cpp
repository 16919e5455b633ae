/*
 * Reads the user's languages from the system and turns the application's locale-change event into
 * preferredLocalesChanged by means of an event filter.
 */
#include "l10n/locale_source.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace orbilume::l10n {

SystemLocaleSource::SystemLocaleSource(QObject *parent)
    : LocaleSource(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QStringList SystemLocaleSource::preferredLocales() const
{
    return QLocale::system().uiLanguages();
}

bool SystemLocaleSource::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees other objects' events too, hence the check of
    // watched.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        Q_EMIT preferredLocalesChanged();
    return LocaleSource::eventFilter(watched, event);
}

} // namespace orbilume::l10n
