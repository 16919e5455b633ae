/*
 * Compares an imported building of one floor with the stored building of the same name and uploads
 * the rooms the user ticks. The state stores only the import, the target and the ticked ids; the
 * floor to show, the badges and the building to write are computed from these on each call. Floors
 * and rooms are matched by name, while ticks go by room id. The customization holder changes only
 * the ticks, and the upload holder writes a finished building and reports how that went.
 */
#include "building_structure_customization_cubit.h"

#include "domain/building_structure/building_repository.h"

#include <algorithm>

namespace orbilume::application {

namespace {

// Only the name counts here; ids and contents may differ.
bool hasNamesake(const std::vector<domain::Room> &rooms, const domain::Room &room)
{
    return std::any_of(rooms.begin(), rooms.end(),
                       [&](const domain::Room &other) { return other.name() == room.name(); });
}

} // namespace

std::optional<domain::Floor> BuildingStructureCustomizationState::existingFloor() const
{
    // The second test also keeps `front()` below off an empty list.
    if (!target || building.floors().empty()) {
        return std::nullopt;
    }
    const domain::Name &name = building.floors().front().name();
    for (const domain::Floor &floor : target->floors()) {
        if (floor.name() == name) {
            return floor;
        }
    }
    return std::nullopt;
}

// Requires an imported floor, since `front()` is read at once. If the import has rooms A, B and C
// and the existing floor holds the same A but a different B, the result keeps B and C. Without an
// existing floor all three stay.
domain::Floor BuildingStructureCustomizationState::importedFloor() const
{
    const domain::Floor &imported = building.floors().front();
    const std::optional<domain::Floor> existing = existingFloor();
    if (!existing) {
        return imported;
    }
    std::vector<domain::Room> changed;
    for (const domain::Room &room : imported.rooms()) {
        const domain::Room value = room.toValueObject();
        const bool same =
            std::any_of(existing->rooms().begin(), existing->rooms().end(),
                        [&](const domain::Room &old) { return old.toValueObject() == value; });
        if (!same) {
            changed.push_back(room);
        }
    }
    return imported.copyWith(std::nullopt, changed);
}

core::OrderedSet<QString> BuildingStructureCustomizationState::allImportedRoomIds() const
{
    core::OrderedSet<QString> ids;
    const domain::Floor imported = importedFloor();
    for (const domain::Room &room : imported.rooms()) {
        ids.insert(room.id());
    }
    return ids;
}

// The ticked ids can include rooms that `importedFloor` leaves out as unchanged, because the
// selection starts with every imported room. Filtering the shown rooms by the ticks, and not
// returning the ticks themselves, keeps those out of the upload.
std::vector<domain::Room> BuildingStructureCustomizationState::getSelectedRooms() const
{
    std::vector<domain::Room> rooms;
    const domain::Floor imported = importedFloor();
    for (const domain::Room &room : imported.rooms()) {
        if (selectedRoomIds.contains(room.id())) {
            rooms.push_back(room);
        }
    }
    return rooms;
}

// Comparing the counts is enough because the selected rooms are taken from the same list. With no
// rooms to show both counts are 0 and the answer is true, so a caller that needs a real selection
// must test for that too.
bool BuildingStructureCustomizationState::allRoomsSelected() const
{
    return getSelectedRooms().size() == importedFloor().rooms().size();
}

// The shown rooms that have a namesake on the existing floor. Without such a floor the list is
// empty and every room counts as new.
std::vector<domain::Room> BuildingStructureCustomizationState::roomsToUpdate() const
{
    const std::optional<domain::Floor> existing = existingFloor();
    std::vector<domain::Room> rooms;
    if (existing) {
        const domain::Floor imported = importedFloor();
        for (const domain::Room &room : imported.rooms()) {
            if (hasNamesake(existing->rooms(), room)) {
                rooms.push_back(room);
            }
        }
    }
    return rooms;
}

std::vector<StructureEntityState> BuildingStructureCustomizationState::entryStates() const
{
    using Selection = StructureEntityState::SelectionState;
    // These values are worked out once, before the parse, because each helper builds the imported
    // floor again and the callbacks below would repeat that for each entry.
    const bool withExisting = existingFloor().has_value();
    const std::vector<domain::Room> updated = roomsToUpdate();
    const std::vector<domain::Room> selected = getSelectedRooms();
    const bool all = allRoomsSelected();
    const core::OrderedSet<QString> chosen = selectedRoomIds;
    const domain::Floor floor = importedFloor();
    std::vector<domain::AnyStructureEntity> entities{floor};
    const auto roomName = [&floor](const QString &id) {
        const std::optional<domain::Room> room = floor.getRoom(id);
        return room ? room->name() : domain::Name();
    };
    return StructureEntityState::parse(
        entities,
        [&](domain::StructureType type, const QString &id) {
            if (type == domain::StructureType::floor) {
                // With three rooms shown, three ticks give `all`, one gives `partially` and none
                // gives `none`. The test for an empty selection matters when no rooms are shown:
                // `all` is then true, yet the floor must not appear ticked.
                return all && !selected.empty() ? Selection::all
                       : !selected.empty()      ? Selection::partially
                                                : Selection::none;
            }
            if (type == domain::StructureType::room) {
                return chosen.contains(id) ? Selection::selected : Selection::deselected;
            }
            return Selection::deselected;
        },
        1, BackgroundType::checkBox,
        [&](domain::StructureType type, const QString &id) {
            if (type == domain::StructureType::floor) {
                return withExisting ? BadgeState::updated : BadgeState::added;
            }
            if (type == domain::StructureType::room) {
                // `hasNamesake` reads nothing but the name, so a temporary room with the other
                // values left empty serves for the lookup.
                return hasNamesake(updated, domain::Room(QString(), roomName(id), {}, 0, {}))
                           ? BadgeState::updated
                           : BadgeState::added;
            }
            return BadgeState::none;
        });
}

domain::Building BuildingStructureCustomizationState::getBuildingToUpload() const
{
    const std::vector<domain::Room> selected = getSelectedRooms();
    if (!target) {
        const domain::Floor floor = building.floors().front().copyWith(std::nullopt, selected);
        return building.replaceFloors({floor});
    }
    const std::optional<domain::Floor> existing = existingFloor();
    if (!existing) {
        // Only the name and the ticked rooms come from the import; the other values start empty or
        // at 0.
        const domain::Floor floor(QString(), building.floors().front().name(), QString(), 0,
                                  selected);
        return target->addFloor(floor);
    }
    // If the floor holds A, B and C and the ticked rooms are B and D, the result is A, C, B, D: B
    // keeps its old id, takes the imported content and moves behind the untouched rooms. Existing
    // rooms without a ticked namesake stay as they are. The loop runs over the existing floor's
    // rooms, because `rooms` changes inside it.
    std::vector<domain::Room> rooms = existing->rooms();
    std::vector<domain::Room> unused = selected;
    for (const domain::Room &old : existing->rooms()) {
        const auto match = std::find_if(unused.begin(), unused.end(), [&](const domain::Room &r) {
            return r.name() == old.name();
        });
        if (match == unused.end()) {
            continue;
        }
        rooms.erase(std::find(rooms.begin(), rooms.end(), old));
        rooms.emplace_back(old.id(), match->name(), match->geometry(), match->sortIndex(),
                           match->devicePositions());
        // Comes last, since erasing invalidates `match`, which the new room above still reads. It
        // also means that one ticked room replaces at most one existing room.
        unused.erase(match);
    }
    // What remains replaced nothing and is added as it was imported.
    rooms.insert(rooms.end(), unused.begin(), unused.end());
    std::vector<domain::Floor> floors = target->floors();
    // `existing` is a copy, so the floor has to be found again by its id in the list that is
    // written back.
    for (domain::Floor &floor : floors) {
        if (floor.id() == existing->id()) {
            floor = floor.copyWith(std::nullopt, rooms);
        }
    }
    return target->replaceFloors(floors);
}

// The import result counts through its source, metadata and rooms; a field added there must be
// added here before a change to it makes two states differ.
bool BuildingStructureCustomizationState::operator==(
    const BuildingStructureCustomizationState &other) const
{
    return result.source == other.result.source && result.metadata == other.result.metadata
           && result.rooms == other.result.rooms && building == other.building
           && selectedRoomIds == other.selectedRoomIds && target == other.target;
}

BuildingStructureCustomizationCubit::BuildingStructureCustomizationCubit(
    std::shared_ptr<domain::BuildingRepository> buildings, domain::ImportResult result,
    domain::Building building)
    : core::StateHolder<BuildingStructureCustomizationState>([&] {
        // The base class needs its state at construction, so a lambda run on the spot builds it.
        // After the moves the parameters must not be read any more, hence the lookup and the loop
        // use `initial.building`. That building must have a floor, and all its rooms start ticked.
        BuildingStructureCustomizationState initial{
            std::move(result), std::move(building), {}, std::nullopt};
        initial.target = buildings->getByName(initial.building.name());
        for (const domain::Room &room : initial.building.floors().front().rooms()) {
            initial.selectedRoomIds.insert(room.id());
        }
        return initial;
    }())
{}

void BuildingStructureCustomizationCubit::toggle(domain::StructureType type, const QString &id)
{
    BuildingStructureCustomizationState next = state();
    core::OrderedSet<QString> concerned;
    if (type == domain::StructureType::room) {
        concerned.insert(id);
    } else {
        concerned = next.allImportedRoomIds();
    }
    // With A and B ticked out of A, B and C, toggling the floor ticks all three, and toggling it
    // again clears them. For an empty `concerned` this is true, but the loop below then keeps
    // every id, so nothing changes. Ticks of rooms not concerned are kept in both cases.
    const bool allSelected =
        std::all_of(concerned.begin(), concerned.end(),
                    [&](const QString &room) { return next.selectedRoomIds.contains(room); });
    core::OrderedSet<QString> ids;
    for (const QString &room : next.selectedRoomIds) {
        if (!allSelected || !concerned.contains(room)) {
            ids.insert(room);
        }
    }
    if (!allSelected) {
        ids.insertAll(concerned);
    }
    next.selectedRoomIds = std::move(ids);
    emit(std::move(next));
}

BuildingStructureUploadCubit::BuildingStructureUploadCubit(
    std::shared_ptr<domain::BuildingRepository> buildings)
    : core::StateHolder<BuildingStructureUploadState>(BuildingStructureUploadState::initial)
    , m_buildings(std::move(buildings))
{}

QCoro::Task<> BuildingStructureUploadCubit::upload(domain::Building building)
{
    auto alive = lifetime().token();
    emit(BuildingStructureUploadState::loading);
    bool failed = false;
    try {
        // The id is read before the building is moved into either call. An empty id goes straight
        // to creation without a lookup.
        if (!building.id().isEmpty() && m_buildings->hasId(building.id())) {
            auto updating = m_buildings->update(std::move(building));
            co_await updating;
        } else {
            auto creating = m_buildings->create(std::move(building));
            co_await creating;
        }
    } catch (const std::exception &) {
        // Any standard exception ends in `error`, not just domain errors. The flag lets one check
        // of the token below cover both outcomes; if the holder is gone, no final state is
        // emitted.
        failed = true;
    }
    if (alive) {
        emit(failed ? BuildingStructureUploadState::error : BuildingStructureUploadState::success);
    }
}

} // namespace orbilume::application
