/*
 * Offers a custom event to a widget and then to its parents by hand, as Qt passes only certain
 * built-in event types up the widget tree. The event starts out ignored, so the first receiver
 * that accepts it ends the walk.
 */
#include "import_structure_notification.h"

#include <QCoreApplication>
#include <QWidget>

namespace orbilume::presentation {

ImportStructureNotification::ImportStructureNotification(QString targetId)
    : QEvent(eventType())
    , m_targetId(std::move(targetId))
{
    // A QEvent starts out accepted, which would end dispatch() at the origin.
    setAccepted(false);
}

QEvent::Type ImportStructureNotification::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ImportStructureNotification::dispatch(QWidget *origin, const QString &targetId)
{
    for (QWidget *widget = origin; widget != nullptr; widget = widget->parentWidget()) {
        ImportStructureNotification notification(targetId);
        QCoreApplication::sendEvent(widget, &notification);
        if (notification.isAccepted()) {
            return;
        }
    }
}

} // namespace orbilume::presentation
