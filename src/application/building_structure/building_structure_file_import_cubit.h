#pragma once

#include "building_structure_file_import_state.h"

#include "core/completer.h"
#include "core/factory_params.h"
#include "core/state_holder.h"

#include <QCoro/QCoroTask>

#include <atomic>
#include <memory>
#include <optional>

namespace orbilume::domain {
class BuildingRepository;
}

namespace orbilume::application {

class FilePicker;

/// Turns drawing files the user picks into one building ready for review:
/// finds the drawings among the files (also inside archives), lets the user
/// choose among several, has the chosen one read and builds the building for
/// the target (a new building, a new floor of a building, new rooms of a
/// floor). It writes nothing. Without a building repository (no session)
/// every import makes a new building.
class BuildingStructureFileImportCubit : public core::StateHolder<BuildingStructureFileImportState>
{
public:
    using FactoryParams = core::FactoryParams<std::shared_ptr<domain::BuildingRepository>>;

    BuildingStructureFileImportCubit(std::shared_ptr<domain::FileImportTaskScanner> scanner,
                                     std::shared_ptr<FilePicker> picker,
                                     std::shared_ptr<domain::BuildingRepository> buildings);

    /// `targetId`: a building or floor to import into; empty or unknown
    /// for a new building. A dismissed picker changes nothing.
    QCoro::Task<> pickFiles(QString targetId);
    QCoro::Task<> import(std::shared_ptr<const domain::ImportTask> task, QString targetId);
    /// Stops the running read, waits until its worker has let go, then
    /// returns to `initial`; the interrupted search or read reports nothing.
    QCoro::Task<> cancel();

    /// What importing `result` into the target makes: the building holding
    /// only the floor concerned (empty ids for what the gateway lacks).
    domain::Building buildingFor(const domain::ImportResult &result, const QString &targetId) const;

private:
    using Kind = BuildingStructureFileImportState::Kind;
    void emitKind(Kind kind);

    std::shared_ptr<domain::FileImportTaskScanner> m_scanner;
    std::shared_ptr<FilePicker> m_picker;
    std::shared_ptr<domain::BuildingRepository> m_buildings;
    /// Raised by every start and by `cancel`: an operation whose number is
    /// no longer current reports nothing.
    quint64 m_operation = 0;
    /// The running read: the flag that stops it, and what completes when its
    /// worker has ended.
    std::shared_ptr<std::atomic<bool>> m_readCancelled;
    std::optional<core::Completer<>> m_readEnded;
};

} // namespace orbilume::application
