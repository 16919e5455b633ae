/*
 * Converts single schedule entries between the domain and the two template events, astro and
 * absolute time. Export stores only the id of the entry's output. Import looks that id up in a map
 * supplied by the caller, which therefore has to hold the scenes and scene groups before any entry
 * is converted.
 */
#include "schedule_entry_template_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_UNION_DEFINE(ScheduleEntryTemplateDto)

ScheduleEntryTemplateDto
ScheduleEntryTemplateDto::fromScheduleEntry(const domain::ScheduleEntry &entry)
{
    const QString outputId = entry.output.id;
    // Both lambdas spell out the union as return type, because the two event templates they build
    // are different types.
    return entry.event.map(
        [&outputId](const domain::ScheduleEvent::Astro &astro) -> ScheduleEntryTemplateDto {
            return AstroEventTemplate({.weekdays = astro.weekdays,
                                       .type = astro.type,
                                       .maxTime = TimeTemplateDto::create(astro.maxTime),
                                       .minTime = TimeTemplateDto::create(astro.minTime),
                                       .offset = astro.offset,
                                       .outputId = outputId});
        },
        [&outputId](
            const domain::ScheduleEvent::AbsoluteTime &absolute) -> ScheduleEntryTemplateDto {
            return AbsoluteTimeEventTemplate({.weekdays = absolute.weekdays,
                                              .time = TimeTemplateDto::create(absolute.time),
                                              .outputId = outputId});
        });
}

std::optional<domain::ScheduleEntry> ScheduleEntryTemplateDto::convertToScheduleEntry(
    const core::OrderedMap<QString, domain::LightScene> &scenes) const
{
    // Both event templates have an outputId, so one generic lambda serves either case.
    const QString outputId = visit([](const auto &template_) { return template_.outputId(); });
    const std::optional<domain::LightScene> scene = scenes.value(outputId);
    if (!scene) {
        return std::nullopt;
    }
    // The output takes the id of the scene found, not the one used as key: if key "a1" leads to a
    // scene with id "77", the entry calls "77". The scene's type restores the choice between scene
    // and scene group, which the template does not hold.
    const domain::ScheduleOutput output =
        scene->type() == domain::LightSceneType::scenegroup
            ? domain::ScheduleOutput::sceneGroup(scene->id(), scene->name().text())
            : domain::ScheduleOutput::singleScene(scene->id(), scene->name().text());
    const domain::ScheduleEvent event = visit([](const auto &template_) -> domain::ScheduleEvent {
        using Case = std::decay_t<decltype(template_)>;
        // The decay above strips const and reference so that the comparison can match. if
        // constexpr is needed because an astro template has no time() and the other branch would
        // not compile for it.
        if constexpr (std::is_same_v<Case, AstroEventTemplate>) {
            return domain::ScheduleEvent::Astro{.type = template_.type(),
                                                .maxTime = template_.maxTime().toTime(),
                                                .minTime = template_.minTime().toTime(),
                                                .offset = template_.offset(),
                                                .weekdays = template_.weekdays()};
        } else {
            return domain::ScheduleEvent::AbsoluteTime{.time = template_.time().toTime(),
                                                       .weekdays = template_.weekdays()};
        }
    });
    return domain::ScheduleEntry{event, output};
}

} // namespace orbilume::infrastructure
