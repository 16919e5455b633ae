#pragma once

#include <QEvent>

class QWidget;

namespace orbilume::presentation {

/// Sent up the widget tree when the floor-plan toggle changes: carries
/// whether the floor plan is to be shown. The first ancestor that accepts it
/// (the structure-filter side sheet) ends its way up.
class StructureFilterNotification : public QEvent
{
public:
    explicit StructureFilterNotification(bool isFloorPlanVisible);

    static QEvent::Type eventType();
    bool isFloorPlanVisible() const { return m_isFloorPlanVisible; }

    /// Offers the notification to each ancestor of `origin` in turn, until one accepts it.
    static void dispatch(QWidget *origin, bool isFloorPlanVisible);

private:
    bool m_isFloorPlanVisible;
};

} // namespace orbilume::presentation
