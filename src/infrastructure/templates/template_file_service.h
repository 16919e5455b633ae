#pragma once

#include "core/clock.h"
#include "domain/building_structure/building.h"
#include "domain/templates/template_service.h"

#include <memory>
#include <vector>

namespace orbilume::domain {
class BuildingRepository;
class GroupRepository;
class LightSceneRepository;
class ScheduleRepository;
class ThresholdSwitchRepository;
class UpdateAnnouncer;
} // namespace orbilume::domain

namespace orbilume::infrastructure {

class FileHandler;
class TemplateDto;

/// Templates over the session's repositories. The export reads what they
/// hold (the scenes from the gateway) and changes nothing. The import
/// creates every object of the file anew, one after the other, linking them
/// through the ids the gateway gives the new objects; it never changes or
/// deletes an existing object, and objects created before a failure stay.
class TemplateFileService final : public domain::TemplateService
{
public:
    struct Repositories
    {
        std::shared_ptr<domain::BuildingRepository> buildings;
        std::shared_ptr<domain::GroupRepository> groups;
        std::shared_ptr<domain::LightSceneRepository> scenes;
        std::shared_ptr<domain::ScheduleRepository> schedules;
        std::shared_ptr<domain::ThresholdSwitchRepository> thresholdSwitches;
    };

    /// `announcer` tells the group and scene lists to reload after an
    /// import; `clock` (which outlives the service) stamps the export.
    TemplateFileService(std::shared_ptr<FileHandler> files, Repositories repositories,
                        std::shared_ptr<domain::UpdateAnnouncer> announcer, core::Clock &clock);

    QCoro::Task<QString> export_() override;
    QCoro::Task<bool> import_(QString path) override;

    /// A name no building has: `name` itself, else the first free of
    /// "<name> Copy 0", "<name> Copy 1", ... (as many as there are
    /// buildings), else `name` again.
    static QString findName(const QString &name, const std::vector<domain::Building> &buildings);

private:
    static QCoro::Task<> create(TemplateDto document, Repositories repositories,
                                std::shared_ptr<domain::UpdateAnnouncer> announcer);

    std::shared_ptr<FileHandler> m_files;
    Repositories m_repositories;
    std::shared_ptr<domain::UpdateAnnouncer> m_announcer;
    core::Clock &m_clock;
};

} // namespace orbilume::infrastructure
