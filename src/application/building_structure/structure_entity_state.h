#pragma once

#include "domain/building_structure/building_repository.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orbilume::application {

/// The mark beside an entry of a structure selection tree.
enum class BadgeState
{
    none,
    added,
    updated,
};

/// The kind of control an entry shows.
enum class BackgroundType
{
    checkBox,
    radioButton,
};

/// One entry of a structure selection tree (the import's room choice, the
/// structure filter's floor or room choice) with its entries below.
struct StructureEntityState
{
    /// The selection of an entry: for an entry that stands for several rooms
    /// `all`, `partially` or `none`; for a single one `selected` or
    /// `deselected`; `invisible` shows no control.
    enum class SelectionState
    {
        all,
        partially,
        none,
        selected,
        deselected,
        invisible,
    };
    using Selection = std::function<SelectionState(domain::StructureType, const QString &)>;
    using Badge = std::function<BadgeState(domain::StructureType, const QString &)>;

    QString id;
    domain::StructureType type = domain::StructureType::building;
    QString name;
    BadgeState badge = BadgeState::none;
    BackgroundType backgroundType = BackgroundType::checkBox;
    SelectionState selectionState = SelectionState::deselected;
    std::vector<StructureEntityState> children;

    /// One entry per entity, in order; the children `depth` levels down.
    static std::vector<StructureEntityState>
    parse(const std::vector<domain::AnyStructureEntity> &entities, const Selection &selection,
          int depth, BackgroundType backgroundType = BackgroundType::checkBox,
          const Badge &getBadge = {});

    bool operator==(const StructureEntityState &) const = default;
};

} // namespace orbilume::application
