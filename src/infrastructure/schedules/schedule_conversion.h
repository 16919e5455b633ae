#pragma once

#include "domain/schedules/schedule.h"
#include "infrastructure/rest_api/dto/eventing_dto.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"

#include <optional>

namespace orbilume::infrastructure {

/// The schedule a scene sequencer with absolute eventing stands for; nothing
/// for any other module. The gateway keeps one event per weekday, each with
/// the scene-sequence entry of its position; events that differ only in
/// their weekday and call the same scene become one entry again.
std::optional<domain::Schedule> scheduleFromTaskModule(const dto::TaskModule &module);

/// The body that writes the schedule's entries: one event and one scene path
/// per entry and weekday, sorted by weekday, then sunrise before sunset, then
/// time.
dto::SceneSequencerUpdateDto scheduleEntriesUpdate(const domain::Schedule &schedule);

} // namespace orbilume::infrastructure
