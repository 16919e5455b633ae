#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/building_structure/building.h"
#include "domain/groups/group.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The structure filter of the inputs page's floor plan: each building with
/// its floors and rooms (those without geometry dimmed and inert), under
/// each room the groups with a device in it, and at the end the groups in
/// no room ("Groups without a room"). A floor or room filters the page; a
/// group ("FilterGroupEntry") opens its floor-plan details.
class FilterAndGroupsSideSheet : public QWidget
{
    Q_OBJECT

public:
    using RoomGroups = core::OrderedMap<QString, core::OrderedSet<domain::Group>>;

    FilterAndGroupsSideSheet(const std::vector<domain::Building> &buildings,
                             const RoomGroups &roomGroups, const QString &selectedStructureId,
                             std::function<void(domain::StructureType, QString)> onStructure,
                             std::function<void(domain::Group)> onGroup,
                             const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
