#pragma once

#include "application/utils/update_state.h"
#include "domain/groups/group.h"

namespace orbilume::application {

/// The finished states of the group changes; receivers tell them apart by
/// their class (a rename or a move reloads a group's lights, a recolour
/// does not).
class CreateGroupFinished : public UpdateFinished<domain::Group>
{
public:
    explicit CreateGroupFinished(domain::Group created)
        : UpdateFinished({std::move(created)})
    {}
};

class RenameGroupFinished : public UpdateFinished<domain::Group>
{
public:
    explicit RenameGroupFinished(domain::Group renamed)
        : UpdateFinished({std::move(renamed)})
    {}
};

/// Deletions affect all data: the lists reload everything.
class DeleteGroupFinished : public UpdateFinished<domain::Group>
{
public:
    DeleteGroupFinished()
        : UpdateFinished({}, true)
    {}
};

class MoveLightsToGroupFinished : public UpdateFinished<domain::Group>
{
public:
    explicit MoveLightsToGroupFinished(core::OrderedSet<domain::Group> groups)
        : UpdateFinished(std::move(groups))
    {}
};

} // namespace orbilume::application
