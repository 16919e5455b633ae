#pragma once

#include "domain/building_structure/building_repository.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace orbilume::test {

/// A building repository whose "gateway" stores at once: every hook applies
/// its result to the store and records what it was asked to do.
class FakeBuildingRepository : public domain::BuildingRepository
{
public:
    /// Puts buildings into the store as a gateway read would.
    void store(const std::vector<domain::Building> &buildings)
    {
        updateMap(std::vector<QString>(), buildings);
    }
    void remove(const QString &id)
    {
        updateMap(std::vector<QString>{id}, std::vector<domain::Building>());
    }

    std::vector<domain::EntityChanges<domain::Building>> writes;
    bool failWrites = false;

protected:
    /// A building without id gets one, as the gateway gives it ("created-1", ...).
    QCoro::Task<QString> requestCreate(domain::Building building) override
    {
        if (building.id().isEmpty()) {
            building = domain::Building(QStringLiteral("created-") + QString::number(++m_created),
                                        building.number(), building.name(), building.author(),
                                        building.description(), building.floors());
        }
        store({building});
        co_return building.id();
    }
    QCoro::Task<> requestReads(core::OrderedSet<QString> ids) override
    {
        Q_UNUSED(ids);
        co_return;
    }
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::Building> changes) override
    {
        if (failWrites) {
            throw std::runtime_error("gateway refused");
        }
        writes.push_back(changes);
        std::vector<domain::Building> changed;
        for (const auto &change : changes) {
            changed.push_back(change.second);
        }
        store(changed);
        co_return;
    }
    QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) override
    {
        updateMap(ids, std::vector<domain::Building>());
        co_return;
    }

private:
    int m_created = 0;
};

} // namespace orbilume::test
