#pragma once

#include "infrastructure/rest_api/dto/device_type_info_dto.h"
#include "infrastructure/rest_api/dto/structure_dto.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace orbilume::infrastructure {

/// The row operations that turn result rows of the legacy structure
/// database into the structure data objects. A row is a JSON object from
/// column name to value, in column order. The operations that read numbers
/// from texts throw `std::invalid_argument` for a text that is no number
/// (and `dto::JsonTypeError` where a text is required and another value
/// came).
class StructuresParsingUtil
{
public:
    using Row = nlohmann::ordered_json;

    /// The same keys in the same order; each key whose lower-case form
    /// contains one of `keys` (lower-case) gets its value as text: null as
    /// empty text, a number as its number text, a text unchanged, anything
    /// else as its JSON text.
    static Row convertValueToStrings(const Row &row, const QList<QString> &keys);
    /// "displayName" becomes "name"; everything else stays.
    static Row renameKey(const Row &row);
    /// The room's geometry: "baseareax", "baseareay", "height", "offsetx",
    /// "offsety", a text value read as a decimal number.
    static Row extractGeometryData(const Row &row);
    /// One outline corner: "x" and "y", a text value read as a decimal number.
    static Row extractRoomGeometryData(const Row &row);
    /// The device-position columns by their keys; "typesId" (a text) as
    /// device category, positions and rotations (texts) as numbers; the
    /// columns without a key are dropped.
    static Row mapDevicePositionData(const Row &row);
    /// A device-type record of the row: numbers that do not parse are 0,
    /// absent texts empty. "deviceCategory" is the row's "typesId" as it is.
    static dto::DeviceTypeInfo mapDeviceTypeInfo(const Row &row);
    /// The device position of a mapped row, with its devices' paths.
    static Row extractDevicePositionDataForDto(const Row &row, const QList<QString> &devices);
    /// In a list of projects (with their floors and rooms) in their JSON
    /// form: absent or blank names become "Generic Project 1", "Generic
    /// Floor 1" and "Generic Room 1"; the others stay as they are.
    static Row validateProjectData(Row projects);

    /// The device category of a legacy device type: 1 (sensor) is 2, 2
    /// (pushbutton) is 1, everything else 0 (light).
    static qint64 deviceCategoryOf(qint64 legacyType);
    /// The value's text form: a text as it is, a number as its number text,
    /// null as empty text, anything else as its JSON text.
    static QString textOf(const Row &value);
};

} // namespace orbilume::infrastructure
