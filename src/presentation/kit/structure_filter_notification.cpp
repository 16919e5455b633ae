/*
 * Walks a floor-plan toggle change up the parent chain synchronously, until one ancestor accepts
 * it.
 */
#include "presentation/kit/structure_filter_notification.h"

#include <QCoreApplication>
#include <QWidget>

namespace orbilume::presentation {

StructureFilterNotification::StructureFilterNotification(bool isFloorPlanVisible)
    : QEvent(eventType())
    , m_isFloorPlanVisible(isFloorPlanVisible)
{
    // A QEvent starts out accepted, so without this the first ancestor would end the walk even
    // when it ignored the notification.
    setAccepted(false);
}

QEvent::Type StructureFilterNotification::eventType()
{
    // Each registration reserves another number; the static keeps one for sender and receivers.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void StructureFilterNotification::dispatch(QWidget *origin, bool isFloorPlanVisible)
{
    for (QWidget *ancestor = origin ? origin->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget()) {
        StructureFilterNotification notification(isFloorPlanVisible);
        QCoreApplication::sendEvent(ancestor, &notification);
        if (notification.isAccepted()) {
            return;
        }
    }
}

} // namespace orbilume::presentation
