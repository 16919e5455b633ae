/*
 * Keeps the view of the structure page: scale, offset, rotation, mode, selection and the floor
 * shown. Each change copies the state, alters it and publishes the copy through updateState. A
 * switch to another floor starts again from the defaults.
 */
#include "structure_notifier.h"

#include <QRandomGenerator>

namespace orbilume::application {

StructureNotifier::StructureNotifier()
    : core::ValueStateNotifier<StructureState>(StructureState())
{}

void StructureNotifier::setScale(double scale)
{
    StructureState next = state();
    next.scale = scale;
    updateState(std::move(next));
}

void StructureNotifier::setOffset(QPointF offset)
{
    StructureState next = state();
    next.offset = offset;
    updateState(std::move(next));
}

void StructureNotifier::setRotation(int rotation)
{
    StructureState next = state();
    next.rotation = rotation;
    updateState(std::move(next));
}

void StructureNotifier::setFloorPlanMode(bool isFloorPlanMode)
{
    StructureState next = state();
    next.isFloorPlanMode = isFloorPlanMode;
    updateState(std::move(next));
}

void StructureNotifier::setSelectedIds(core::OrderedSet<QString> ids)
{
    StructureState next = state();
    next.selectedIds = std::move(ids);
    updateState(std::move(next));
}

// Leaves one random number as the only id, not an empty set, so the selection practically always
// differs from the previous one.
void StructureNotifier::resetSelectedIds()
{
    setSelectedIds({QString::number(QRandomGenerator::global()->generateDouble(), 'g', 17)});
}

void StructureNotifier::update(QString floorId, QString focusedId, bool isFloorPlanMode)
{
    StructureState next = state();
    // Compared before floorId is moved from; on the same floor, scale, offset, rotation and
    // selection survive.
    if (floorId != next.floorId) {
        next = StructureState();
    }
    next.floorId = std::move(floorId);
    next.focusedId = std::move(focusedId);
    next.isFloorPlanMode = isFloorPlanMode;
    updateState(std::move(next));
}

void StructureNotifier::reset()
{
    update(QString(), QString(), false);
}

} // namespace orbilume::application
