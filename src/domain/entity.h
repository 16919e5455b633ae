#pragma once

#include "name.h"

#include "core/i_id.h"

#include <QString>

namespace orbilume::domain {

/// An identified object that carries a display name.
class IEntity : public core::IId
{
public:
    virtual Name name() const = 0;

protected:
    IEntity() = default;
    IEntity(const IEntity &) = default;
    IEntity &operator=(const IEntity &) = default;
};

/// Value base of the objects the gateway holds (groups, scenes, devices).
/// The id is the gateway's resource path, or `emptyId()` until the gateway
/// has stored the object. Subclasses add their fields to the equality.
class Entity : public IEntity
{
public:
    /// The id of an object not yet created on the gateway.
    static QString emptyId() { return QStringLiteral("emptyId"); }

    QString id() const override { return m_id; }
    Name name() const override { return m_name; }

    /// Equal names (exact text) order by id, code unit by code unit;
    /// otherwise by `Name::compareTo`. Negative, zero or positive.
    int compareTo(const Entity &other) const;
    /// The ids only, code unit by code unit.
    int compareIdTo(const Entity &other) const;

    /// Id and name; public so that subclasses can default their own
    /// equality, which then adds their fields.
    bool operator==(const Entity &other) const
    {
        return m_id == other.m_id && m_name == other.m_name;
    }

protected:
    Entity(QString id, Name name)
        : m_id(std::move(id))
        , m_name(std::move(name))
    {}
    Entity(const Entity &) = default;
    Entity &operator=(const Entity &) = default;

private:
    QString m_id;
    Name m_name;
};

/// A strict weak "less" for sorting entities by `Entity::compareTo`.
struct EntityLess
{
    bool operator()(const Entity &a, const Entity &b) const { return a.compareTo(b) < 0; }
};

} // namespace orbilume::domain
