#pragma once

#include "device_enums.h"

#include "domain/entity.h"

#include <QString>

namespace orbilume::domain {

/// One record of the gateway's device type table: the kind of device a floor
/// plan position is meant for. The id is the record's index in decimal, or
/// the empty text for a record not yet stored. Compares over all fields.
class DeviceTypeInfo : public IEntity
{
public:
    DeviceTypeInfo(DeviceType type, QString id, QString manufacturer, QString model, QString toc,
                   double height, double width, double depth);

    /// The record answered for an index that is not stored: a light with
    /// model "generic", everything else empty or 0.
    static DeviceTypeInfo defaultInfo();
    /// The record a position created in the system gets: the type, model
    /// "generic", everything else empty or 0.
    static DeviceTypeInfo generic(DeviceType type);

    DeviceType type() const { return m_type; }
    QString id() const override { return m_id; }
    /// A record has no name of its own.
    Name name() const override { return Name::emptyName(); }
    const QString &manufacturer() const { return m_manufacturer; }
    const QString &model() const { return m_model; }
    const QString &toc() const { return m_toc; }
    double height() const { return m_height; }
    double width() const { return m_width; }
    double depth() const { return m_depth; }

    DeviceTypeInfo copyWithId(QString id) const;

    /// Equal once both ids are set to the empty text.
    bool hasSameValuesAs(const DeviceTypeInfo &other) const;
    /// The id read as a decimal integer; `fallback` when it is none.
    int getIndex(int fallback = -1) const;

    /// "DeviceTypeInfo(type: ..., id: ..., ..., depth: ...)".
    QString toString() const;

    bool operator==(const DeviceTypeInfo &other) const;

private:
    DeviceType m_type;
    QString m_id;
    QString m_manufacturer;
    QString m_model;
    QString m_toc;
    double m_height;
    double m_width;
    double m_depth;
};

size_t qHash(const DeviceTypeInfo &info, size_t seed = 0);

} // namespace orbilume::domain
