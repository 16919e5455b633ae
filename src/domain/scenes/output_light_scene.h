#pragma once

#include "core/ordered_set.h"
#include "domain/devices/device_enums.h"
#include "domain/entity.h"

namespace orbilume::domain {

/// The scenes of one output of a toggle-scene pushbutton, as the assignment
/// screen hands them on. Always id "emptyId" and the empty name; equal by
/// output and scene ids.
class OutputLightScene : public Entity
{
public:
    OutputLightScene(OutputSceneSetting outputSceneSetting, core::OrderedSet<QString> sceneIds)
        : Entity(emptyId(), Name::emptyName())
        , m_outputSceneSetting(outputSceneSetting)
        , m_sceneIds(std::move(sceneIds))
    {}

    OutputSceneSetting outputSceneSetting() const { return m_outputSceneSetting; }
    const core::OrderedSet<QString> &sceneIds() const { return m_sceneIds; }

    bool operator==(const OutputLightScene &other) const
    {
        return m_outputSceneSetting == other.m_outputSceneSetting && m_sceneIds == other.m_sceneIds;
    }

private:
    OutputSceneSetting m_outputSceneSetting;
    core::OrderedSet<QString> m_sceneIds;
};

} // namespace orbilume::domain
