/*
 * Lets the user choose which rooms of an imported floor go into a building, and uploads the
 * outcome. `newImport()` compares the import once with the stored building of the same name and
 * keeps the findings in a `Review` that all later states share. A tick makes a new state with
 * another set of room ids over the same `Review`. `entryStates()` turns both into the list to
 * show, and `getBuildingToUpload()` merges the ticked rooms into the stored building. The upload
 * has its own state holder, which takes the building as an argument.
 */
#include "building_structure_customization_cubit.h"

#include "domain/building_structure/building_repository.h"

#include <QHash>

#include <algorithm>

namespace orbilume::application {

BuildingStructureCustomizationState
BuildingStructureCustomizationState::newImport(std::shared_ptr<const domain::ImportResult> result,
                                               std::shared_ptr<const domain::Building> building,
                                               std::optional<domain::Building> target)
{
    auto review = std::make_shared<Review>(Review{std::move(result),
                                                  std::move(building),
                                                  std::move(target),
                                                  std::nullopt,
                                                  std::nullopt,
                                                  {},
                                                  {}});
    // The import must have at least one floor; only its first is considered.
    const domain::Floor &imported = review->building->floors().front();
    // Floors are matched by name and the first match wins. Without a match `existingFloor` stays
    // empty and every room counts as new.
    if (review->target) {
        for (const domain::Floor &floor : review->target->floors()) {
            if (floor.name() == imported.name()) {
                review->existingFloor = floor;
                break;
            }
        }
    }
    // An unchanged room has the same name, so only namesakes are compared.
    QHash<QString, std::vector<const domain::Room *>> existingByName;
    // The map holds pointers to the rooms of `existingFloor`, so that floor must not change while
    // the map is in use.
    if (review->existingFloor) {
        for (const domain::Room &room : review->existingFloor->rooms()) {
            existingByName[room.name().text()].push_back(&room);
        }
    }
    std::vector<domain::Room> changed;
    core::OrderedSet<QString> everyRoom;
    // Example: the stored floor has Kitchen and Bath, the import an equal Kitchen, a different
    // Bath and a new Office. `everyRoom` gets all three ids, `updatedNames` gets Bath, and
    // `changed` and `importedIds` get Bath and Office.
    for (const domain::Room &room : imported.rooms()) {
        everyRoom.insert(room.id());
        const auto namesakes = existingByName.constFind(room.name().text());
        if (namesakes != existingByName.constEnd()) {
            const domain::Room value = room.toValueObject();
            if (std::any_of(namesakes->begin(), namesakes->end(), [&](const domain::Room *old) {
                    return old->toValueObject() == value;
                })) {
                continue;
            }
            review->updatedNames.insert(room.name().text());
        }
        if (review->existingFloor) {
            changed.push_back(room);
        }
        review->importedIds.insert(room.id());
    }
    // With an existing floor this is set even when no room changed; the floor then has no rooms,
    // which differs from having no `changedFloor` at all.
    if (review->existingFloor) {
        review->changedFloor = imported.copyWith(std::nullopt, changed);
    }
    // All rooms start ticked. The ids of unchanged rooms are among them, but have no effect where
    // rooms are taken from `importedFloor()`.
    return BuildingStructureCustomizationState(std::move(review), std::move(everyRoom));
}

BuildingStructureCustomizationState::BuildingStructureCustomizationState(
    std::shared_ptr<const Review> review, core::OrderedSet<QString> selectedRoomIds)
    : m_review(std::move(review))
    , m_selectedRoomIds(std::move(selectedRoomIds))
{}

const domain::Floor &BuildingStructureCustomizationState::importedFloor() const
{
    // The reference points into the shared `Review` and is valid as long as a state holds that.
    return m_review->changedFloor ? *m_review->changedFloor : m_review->building->floors().front();
}

BuildingStructureCustomizationState
BuildingStructureCustomizationState::withSelectedRoomIds(core::OrderedSet<QString> ids) const
{
    // Only the pointer to the `Review` is copied, so a tick does not repeat the comparison.
    return BuildingStructureCustomizationState(m_review, std::move(ids));
}

std::vector<domain::Room> BuildingStructureCustomizationState::getSelectedRooms() const
{
    std::vector<domain::Room> rooms;
    // Walks the floor and not the set, so the result has the floor's order, whatever the order of
    // ticking, and ids that are not on this floor drop out.
    for (const domain::Room &room : importedFloor().rooms()) {
        if (m_selectedRoomIds.contains(room.id())) {
            rooms.push_back(room);
        }
    }
    return rooms;
}

bool BuildingStructureCustomizationState::anyRoomSelected() const
{
    const core::OrderedSet<QString> &ids = allImportedRoomIds();
    return std::any_of(ids.begin(), ids.end(),
                       [this](const QString &id) { return m_selectedRoomIds.contains(id); });
}

bool BuildingStructureCustomizationState::allRoomsSelected() const
{
    const core::OrderedSet<QString> &ids = allImportedRoomIds();
    // True for an empty set of ids, where `anyRoomSelected()` is false.
    return std::all_of(ids.begin(), ids.end(),
                       [this](const QString &id) { return m_selectedRoomIds.contains(id); });
}

std::vector<StructureEntityState> BuildingStructureCustomizationState::entryStates() const
{
    // The entries `StructureEntityState::parse` makes of the floor with its
    // rooms, written out: parsing would copy every room with its positions
    // at each tick.
    using Selection = StructureEntityState::SelectionState;
    const domain::Floor &floor = importedFloor();
    StructureEntityState entry;
    entry.id = floor.id();
    entry.type = domain::StructureType::floor;
    entry.name = floor.name().text();
    entry.badge = existingFloor() ? BadgeState::updated : BadgeState::added;
    entry.backgroundType = BackgroundType::checkBox;
    int selected = 0;
    entry.children.reserve(floor.rooms().size());
    for (const domain::Room &room : floor.rooms()) {
        StructureEntityState child;
        child.id = room.id();
        child.type = domain::StructureType::room;
        child.name = room.name().text();
        // The badge goes by name: if one of two imported rooms called Bath differs from the stored
        // ones, both are shown as updated.
        child.badge =
            m_review->updatedNames.contains(child.name) ? BadgeState::updated : BadgeState::added;
        child.backgroundType = BackgroundType::checkBox;
        const bool ticked = m_selectedRoomIds.contains(child.id);
        selected += ticked ? 1 : 0;
        child.selectionState = ticked ? Selection::selected : Selection::deselected;
        entry.children.push_back(std::move(child));
    }
    const bool all = selected == int(floor.rooms().size());
    // Zero is tested first, because a floor without rooms also fulfils `all` (0 == 0) and should
    // read `none`. Two of three ticked rooms give `partially`.
    entry.selectionState = selected == 0 ? Selection::none
                           : all         ? Selection::all
                                         : Selection::partially;
    return {entry};
}

domain::Building BuildingStructureCustomizationState::getBuildingToUpload() const
{
    const std::vector<domain::Room> selected = getSelectedRooms();
    const domain::Building &imported = building();
    // No stored building of this name: the import itself is uploaded, with its first floor cut
    // down to the ticked rooms and as its only floor.
    if (!target()) {
        const domain::Floor floor = imported.floors().front().copyWith(std::nullopt, selected);
        return imported.replaceFloors({floor});
    }
    const std::optional<domain::Floor> &existing = existingFloor();
    // The building is stored but lacks this floor: a new floor takes just the name and the ticked
    // rooms from the import, and the stored floors stay.
    if (!existing) {
        const domain::Floor floor(QString(), imported.floors().front().name(), QString(), 0,
                                  selected);
        return target()->addFloor(floor);
    }
    // Each existing room takes the first ticked room of its name, keeping its
    // id, and moves behind the rooms left as they were; ticked rooms without
    // a namesake follow at the end.
    QHash<QString, std::vector<std::size_t>> selectedByName;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        selectedByName[selected[i].name().text()].push_back(i);
    }
    // Marks ticked rooms already taken, so that each is used once: with two stored rooms named
    // Office and one ticked, the first takes it and the second stays as it was.
    std::vector<bool> used(selected.size(), false);
    std::vector<domain::Room> rooms;
    std::vector<domain::Room> replaced;
    // Example: stored A, B, C and ticked B, D. A and C go to `rooms`, the new B with the old id to
    // `replaced`, and the result is A, C, B, D.
    for (const domain::Room &old : existing->rooms()) {
        auto match = selectedByName.find(old.name().text());
        std::optional<std::size_t> chosen;
        if (match != selectedByName.end()) {
            for (const std::size_t i : *match) {
                if (!used[i]) {
                    chosen = i;
                    break;
                }
            }
        }
        if (!chosen) {
            rooms.push_back(old);
            continue;
        }
        used[*chosen] = true;
        const domain::Room &room = selected[*chosen];
        // Apart from the id, everything comes from the import, so the old room's geometry and
        // device positions are replaced.
        replaced.emplace_back(old.id(), room.name(), room.geometry(), room.sortIndex(),
                              room.devicePositions());
    }
    rooms.insert(rooms.end(), replaced.begin(), replaced.end());
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (!used[i]) {
            rooms.push_back(selected[i]);
        }
    }
    std::vector<domain::Floor> floors = target()->floors();
    for (domain::Floor &floor : floors) {
        // Compared by id, so only the matched floor gets the merged rooms and the others are
        // passed on unchanged.
        if (floor.id() == existing->id()) {
            floor = floor.copyWith(std::nullopt, rooms);
        }
    }
    return target()->replaceFloors(floors);
}

bool BuildingStructureCustomizationState::operator==(
    const BuildingStructureCustomizationState &other) const
{
    if (m_selectedRoomIds != other.m_selectedRoomIds) {
        return false;
    }
    // States made by ticking share their `Review`, so comparing them ends here without looking at
    // the buildings.
    if (m_review == other.m_review) {
        return true;
    }
    // `result` is compared as a pointer, the buildings by value. The other fields of the `Review`
    // are derived from the building and the target, so they need no comparison.
    return m_review->result == other.m_review->result
           && *m_review->building == *other.m_review->building
           && m_review->target == other.m_review->target;
}

// The stored building is looked up once, here; later changes in the repository do not reach the
// state. `building` is copied and not moved, because the same call also reads its name and the
// order of evaluating arguments is not fixed.
BuildingStructureCustomizationCubit::BuildingStructureCustomizationCubit(
    std::shared_ptr<domain::BuildingRepository> buildings,
    std::shared_ptr<const domain::ImportResult> result,
    std::shared_ptr<const domain::Building> building)
    : core::StateHolder<BuildingStructureCustomizationState>(
        BuildingStructureCustomizationState::newImport(std::move(result), building,
                                                       buildings->getByName(building->name())))
{}

void BuildingStructureCustomizationCubit::toggle(domain::StructureType type, const QString &id)
{
    const BuildingStructureCustomizationState &current = state();
    core::OrderedSet<QString> concerned;
    // A room concerns only itself; for any other type the id is ignored and all imported rooms are
    // meant.
    if (type == domain::StructureType::room) {
        concerned.insert(id);
    } else {
        concerned = current.allImportedRoomIds();
    }
    const core::OrderedSet<QString> &selected = current.selectedRoomIds();
    // Ticks all unless all are ticked already. With imported rooms 1, 2, 3 and 1, 3 ticked,
    // toggling the floor adds 2; toggling it again removes all three. Ids not concerned stay in
    // the set either way.
    const bool allSelected =
        std::all_of(concerned.begin(), concerned.end(),
                    [&](const QString &room) { return selected.contains(room); });
    core::OrderedSet<QString> ids;
    for (const QString &room : selected) {
        if (!allSelected || !concerned.contains(room)) {
            ids.insert(room);
        }
    }
    if (!allSelected) {
        ids.insertAll(concerned);
    }
    emit(current.withSelectedRoomIds(std::move(ids)));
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
        // Updates only a building whose id the repository knows; one with an empty or unknown id
        // is created.
        if (!building.id().isEmpty() && m_buildings->hasId(building.id())) {
            auto updating = m_buildings->update(std::move(building));
            co_await updating;
        } else {
            auto creating = m_buildings->create(std::move(building));
            co_await creating;
        }
    } catch (const std::exception &) {
        // The exception ends here: the awaiting caller sees a normal return and learns of the
        // failure only from the state.
        failed = true;
    }
    // If the cubit was released during the await, the outcome is not published.
    if (alive) {
        emit(failed ? BuildingStructureUploadState::error : BuildingStructureUploadState::success);
    }
}

} // namespace orbilume::application
