/*
 * Takes the user from a file picker to a building made from one drawing, and publishes each step
 * as a state. pickFiles has the scanner search the chosen paths; a single drawing goes straight on
 * to import, several are published as a choice. import runs the reading task and gives its result
 * to buildingFor, which places the rooms in the target. m_operation ties the steps together: a
 * started search, a started read and cancel each raise it, and a search or read whose number is
 * outdated after its await ends without publishing.
 */
#include "building_structure_file_import_cubit.h"

#include "application/platform_interfaces/file_picker.h"
#include "domain/building_structure/building_repository.h"

namespace orbilume::application {

bool BuildingStructureFileImportState::operator==(
    const BuildingStructureFileImportState &other) const
{
    // The same pointer settles equality without comparing rooms and also covers two nulls. A null
    // on one side only makes the states unequal.
    const auto sameResult = [](const std::shared_ptr<const domain::ImportResult> &a,
                               const std::shared_ptr<const domain::ImportResult> &b) {
        if (a == b) {
            return true;
        }
        return a && b && a->source == b->source && a->metadata == b->metadata
               && a->rooms == b->rooms;
    };
    const auto sameBuilding = [](const std::shared_ptr<const domain::Building> &a,
                                 const std::shared_ptr<const domain::Building> &b) {
        return a == b || (a && b && *a == *b);
    };
    return kind == other.kind && tasks == other.tasks && parentId == other.parentId
           && sameResult(result, other.result) && sameBuilding(building, other.building)
           && warnings == other.warnings;
}

BuildingStructureFileImportCubit::BuildingStructureFileImportCubit(
    std::shared_ptr<domain::FileImportTaskScanner> scanner, std::shared_ptr<FilePicker> picker,
    std::shared_ptr<domain::BuildingRepository> buildings)
    : core::StateHolder<BuildingStructureFileImportState>(BuildingStructureFileImportState())
    , m_scanner(std::move(scanner))
    , m_picker(std::move(picker))
    , m_buildings(std::move(buildings))
{}

void BuildingStructureFileImportCubit::emitKind(Kind kind)
{
    // Starting from a default state drops what the previous step left: going from choice to
    // reading clears tasks and parentId too.
    BuildingStructureFileImportState next;
    next.kind = kind;
    emit(std::move(next));
}

QCoro::Task<> BuildingStructureFileImportCubit::pickFiles(QString targetId)
{
    // The cubit may be destroyed during an await, so the token is tested before any member is
    // touched again.
    auto alive = lifetime().token();
    auto picking = m_picker->openFiles();
    const QStringList paths = co_await picking;
    if (!alive || paths.isEmpty()) {
        co_return;
    }
    // Taken only after a real pick, so a dismissed picker leaves a running search or read current.
    // Example: this search holds 1, cancel raises m_operation to 2, and the search then ends
    // silently because 1 != 2.
    const quint64 operation = ++m_operation;
    emitKind(Kind::loading);
    domain::FileImportTaskScanner::Tasks tasks;
    try {
        auto searching = m_scanner->identifyImportTasksFromPaths(paths);
        tasks = co_await searching;
    } catch (...) {
        if (alive && operation == m_operation) {
            emitKind(Kind::generalError);
        }
        co_return;
    }
    if (!alive || operation != m_operation) {
        co_return;
    }
    if (tasks.size() == 1) {
        auto importing = import(tasks.front(), targetId);
        co_await importing;
    } else if (tasks.size() > 1) {
        BuildingStructureFileImportState next;
        next.kind = Kind::choice;
        next.tasks = std::move(tasks);
        // This coroutine ends here, so the target travels in the state for the later call of
        // import.
        next.parentId = std::move(targetId);
        emit(std::move(next));
    } else {
        emitKind(Kind::noFilesFound);
    }
}

QCoro::Task<>
BuildingStructureFileImportCubit::import(std::shared_ptr<const domain::ImportTask> task,
                                         QString targetId)
{
    auto alive = lifetime().token();
    const quint64 operation = ++m_operation;
    emitKind(Kind::reading);
    std::optional<domain::ImportResult> result;
    // The task, this coroutine and m_readCancelled share the flag, so cancel can raise it while
    // the read runs.
    const auto cancelled = std::make_shared<std::atomic<bool>>(false);
    core::Completer<> ended;
    m_readCancelled = cancelled;
    m_readEnded = ended;
    // A failed read is swallowed here: result stays empty, no building is made, and a read that is
    // still current ends as fileNotReadable.
    try {
        auto reading = task->run(cancelled);
        result = co_await reading;
    } catch (...) {
    }
    // Completed after success and failure alike, and before the early returns, because cancel
    // waits on it and would otherwise never resume.
    ended.complete();
    if (!alive) {
        co_return;
    }
    // Clear the members only while they belong to this read: a newer import may have stored its
    // own pair.
    if (m_readEnded && m_readEnded->sameAs(ended)) {
        m_readEnded.reset();
        m_readCancelled.reset();
    }
    if (operation != m_operation) {
        co_return;
    }
    std::optional<domain::Building> building;
    try {
        if (result) {
            building = buildingFor(*result, targetId);
        }
    } catch (...) {
        building.reset();
    }
    if (!building) {
        emitKind(Kind::fileNotReadable);
        co_return;
    }
    BuildingStructureFileImportState next;
    next.kind = Kind::success;
    // Must run before building is moved from below. The test for no floors guards front(). A
    // drawing without rooms is still a success and only gains a warning.
    if (building->floors().empty() || building->floors().front().rooms().empty()) {
        next.warnings.insert(ImportWarning::noRoomsFound);
    }
    // buildingFor has already copied the rooms, so result can give up its contents here.
    next.result = std::make_shared<const domain::ImportResult>(std::move(*result));
    next.building = std::make_shared<const domain::Building>(std::move(*building));
    emit(std::move(next));
}

QCoro::Task<> BuildingStructureFileImportCubit::cancel()
{
    auto alive = lifetime().token();
    // Raised first, so an interrupted search or read finds itself outdated whatever it returns.
    ++m_operation;
    if (m_readCancelled) {
        m_readCancelled->store(true);
        m_readCancelled.reset();
    }
    // Emptied before the wait, so the ending read no longer finds its own completer in the member.
    // With no read running there is nothing to wait for and initial follows at once.
    if (std::optional<core::Completer<>> reading = std::exchange(m_readEnded, std::nullopt)) {
        auto waiting = reading->wait();
        co_await waiting;
        if (!alive) {
            co_return;
        }
    }
    emitKind(Kind::initial);
}

domain::Building BuildingStructureFileImportCubit::buildingFor(const domain::ImportResult &result,
                                                               const QString &targetId) const
{
    // The rooms are copied once, into the one floor (a plan may hold thousands).
    const domain::ProjectMetaData &meta = result.metadata;
    // Moves the floor in. A braced list would copy it with all its rooms, since the elements of an
    // initializer list are const.
    const auto onlyFloor = [](domain::Floor floor) {
        std::vector<domain::Floor> floors;
        floors.push_back(std::move(floor));
        return floors;
    };
    const auto newFloor = [&] {
        return domain::Floor(QString(), domain::Name::withoutValidation(meta.floorName.trimmed()),
                             QString(), 0, result.rooms);
    };
    const std::optional<domain::AnyStructureEntity> target =
        m_buildings ? m_buildings->getStructure<domain::AnyStructureEntity>(targetId)
                    : std::nullopt;
    // A target that is neither a building nor a floor falls through to the new building at the
    // end.
    if (target) {
        if (const auto *building = std::get_if<domain::Building>(&*target)) {
            return domain::Building(building->id(), building->number(), building->name(),
                                    building->author(), building->description(),
                                    onlyFloor(newFloor()));
        }
        // The target floor keeps its id, name, background image and sort index, so the drawing's
        // floor name is ignored and only the rooms come from the drawing.
        if (const auto *floor = std::get_if<domain::Floor>(&*target)) {
            const std::optional<domain::Building> holder =
                m_buildings->getStructure<domain::Building>(targetId);
            return domain::Building(
                holder->id(), holder->number(), holder->name(), holder->author(),
                holder->description(),
                onlyFloor(domain::Floor(floor->id(), floor->name(), floor->backgroundImage(),
                                        floor->sortIndex(), result.rooms)));
        }
    }
    return domain::Building(QString(), meta.projectNumber,
                            domain::Name::withoutValidation(meta.projectName.trimmed()),
                            meta.author, meta.description, onlyFloor(newFloor()));
}

} // namespace orbilume::application
