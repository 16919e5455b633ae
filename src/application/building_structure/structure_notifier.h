#pragma once

#include "structure_state.h"

#include "core/value_state_notifier.h"

#include <functional>

namespace orbilume::application {

/// The one shared structure state of the session. Every setter builds the
/// whole next state and publishes it only when it differs from the current
/// one; listeners hear of it after the calling code has run.
class StructureNotifier : public core::ValueStateNotifier<StructureState>
{
public:
    StructureNotifier();

    QString floorId() const { return state().floorId; }
    const core::OrderedSet<QString> &selectedIds() const { return state().selectedIds; }

    void setScale(double scale);
    void setOffset(QPointF offset);
    void setRotation(int rotation);
    void setFloorPlanMode(bool isFloorPlanMode);
    void setSelectedIds(core::OrderedSet<QString> ids);
    /// Replaces the highlight by one fresh random token that no position
    /// carries, so that the state always changes and every view is told.
    void resetSelectedIds();
    /// Another floor starts without highlight at the initial zoom, pan and
    /// turn; the same floor keeps them.
    void update(QString floorId, QString focusedId, bool isFloorPlanMode);
    void reset();

private:
    /// Publishes the current state changed by `edit`, when that changes it.
    void change(const std::function<void(StructureState &)> &edit);
};

} // namespace orbilume::application
