/*
 * Edits the shared floor-plan state by copying it, changing the copy and handing that to
 * updateState(). The single-field setters go through change(), while update() also decides whether
 * the view settings survive.
 */
#include "structure_notifier.h"

#include <QRandomGenerator>

namespace orbilume::application {

StructureNotifier::StructureNotifier()
    : core::ValueStateNotifier<StructureState>(StructureState())
{}

void StructureNotifier::setScale(double scale)
{
    change([&](StructureState &next) { next.scale = scale; });
}

void StructureNotifier::setOffset(QPointF offset)
{
    change([&](StructureState &next) { next.offset = offset; });
}

void StructureNotifier::setRotation(int rotation)
{
    change([&](StructureState &next) { next.rotation = rotation; });
}

void StructureNotifier::setFloorPlanMode(bool isFloorPlanMode)
{
    change([&](StructureState &next) { next.isFloorPlanMode = isFloorPlanMode; });
}

void StructureNotifier::setSelectedIds(core::OrderedSet<QString> ids)
{
    change([&](StructureState &next) { next.selectedIds = std::move(ids); });
}

void StructureNotifier::change(const std::function<void(StructureState &)> &edit)
{
    StructureState next = state();
    // The edit runs once and before this returns: the setters' lambdas refer to their arguments,
    // and setSelectedIds() moves its set out.
    edit(next);
    updateState(std::move(next));
}

void StructureNotifier::resetSelectedIds()
{
    // Seventeen significant digits tell any two doubles apart, so different random numbers give
    // different tokens.
    setSelectedIds({QString::number(QRandomGenerator::global()->generateDouble(), 'g', 17)});
}

void StructureNotifier::update(QString floorId, QString focusedId, bool isFloorPlanMode)
{
    StructureState next = state();
    if (floorId != next.floorId) {
        // Starting from a default state drops the highlight, zoom, pan and turn, which belong to
        // the floor left behind.
        next = StructureState();
    }
    next.floorId = std::move(floorId);
    next.focusedId = std::move(focusedId);
    next.isFloorPlanMode = isFloorPlanMode;
    updateState(std::move(next));
}

void StructureNotifier::reset()
{
    // The empty floor id differs from that of an open floor, so update() also drops the view
    // settings.
    update(QString(), QString(), false);
}

} // namespace orbilume::application
