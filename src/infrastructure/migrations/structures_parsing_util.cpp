/*
 * Reshapes rows of the legacy database, held as ordered JSON objects, into the keys and value
 * types that the structure data objects take. Device rows go through two steps:
 * mapDevicePositionData gives the columns their new keys and turns texts into numbers, and
 * extractDevicePositionDataForDto then picks from such a mapped row by the new keys. Numbers are
 * read in two ways: parseDecimal throws for a text that is no finite number, while the helpers
 * behind mapDeviceTypeInfo put 0 in its place. Nothing is kept between calls, and a caller's row
 * is never changed.
 */
#include "structures_parsing_util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using Row = StructuresParsingUtil::Row;

namespace {

/// The shortest text that reads back as the same number; an integral value
/// keeps a ".0", as the legacy tools wrote decimals.
QString decimalText(double value)
{
    // The shortest form of a double takes at most 24 characters, so the buffer is always large
    // enough and the error code needs no look.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // 3.0 arrives here as "3" and becomes "3.0"; 2.5 has its point and 1e+30 its exponent, so both
    // stay. Without the isfinite test "nan" and "inf" would get a ".0" too.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) {
        text += u".0"_s;
    }
    return text;
}

// Blanks around the number are dropped, but the rest must be a number as a whole: " 2.5 " gives
// 2.5, while an empty text and "2,5" throw. The decimal sign is a point whatever the user's
// locale.
double parseDecimal(const QString &text, std::string_view key)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) {
        throw std::invalid_argument(std::string(key)
                                    + " is no decimal number: " + text.toStdString());
    }
    // "nan" and "inf" read as numbers, but JSON has none: they would be
    // written as null, and the import would fail at every login.
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string(key)
                                    + " is no finite number: " + text.toStdString());
    }
    return value;
}

/// A text value read as a decimal number; any other value as it is.
Row decimalOrValue(const Row &row, const char *key)
{
    const auto found = row.find(key);
    // An absent key reads as null, so the geometry rows built from this hold their full set of
    // keys in any case.
    if (found == row.end()) {
        return nullptr;
    }
    if (found->is_string()) {
        return parseDecimal(QString::fromStdString(found->get<std::string>()), key);
    }
    return *found;
}

/// A value that must be a text, read as a decimal number.
double decimalFromText(const Row &row, const char *key)
{
    const auto found = row.find(key);
    // A JSON number is refused as well as null or an absent key: the text "1.5" passes, the number
    // 1.5 throws.
    if (found == row.end() || !found->is_string()) {
        throw dto::JsonTypeError(std::string(key) + " is not a text");
    }
    return parseDecimal(QString::fromStdString(found->get<std::string>()), key);
}

// Whole numbers only: "12" gives 12, while an empty text, "abc" and "2.0" all give 0.
qint64 integerOrZero(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// The lenient counterpart of parseDecimal: an unreadable measure becomes 0.0 and does not stop the
// whole record.
double decimalOrZero(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// An absent key and a null both give an empty text, which integerOrZero and decimalOrZero then
// turn into 0.
QString valueText(const Row &row, const char *key)
{
    const auto found = row.find(key);
    return found == row.end() ? QString() : StructuresParsingUtil::textOf(*found);
}

// A name that is null or a number counts as blank, like one of whitespace only. The type test has
// to come before get, which throws for a value that is no string.
bool blankName(const Row &object)
{
    const auto found = object.find("name");
    return found == object.end() || !found->is_string()
           || QString::fromStdString(found->get<std::string>()).trimmed().isEmpty();
}

// Changes the object in place: a missing name is added as its last key, an existing one keeps its
// position.
void nameIfBlank(Row &object, const char *name)
{
    if (blankName(object)) {
        object["name"] = name;
    }
}

/// The device-position columns and the keys they become.
constexpr std::array<std::pair<const char *, const char *>, 23> kDevicePositionKeys{{
    {"dv_id", "deviceId"},
    {"dv_type", "typesId"},
    {"dv_manufacturer", "manufacturer"},
    {"dv_model", "model"},
    {"dv_width", "width"},
    {"dv_height", "height"},
    {"dv_depth", "depth"},
    {"dv_toc", "toc"},
    {"dvp_id", "id"},
    {"dvp_roomid", "roomId"},
    {"dvp_deviceid", "deviceId"},
    {"dvp_positionx", "positionx"},
    {"dvp_positiony", "positiony"},
    {"dvp_positionz", "positionz"},
    {"dvp_rotationx", "rotationx"},
    {"dvp_rotationy", "rotationy"},
    {"dvp_rotationz", "rotationz"},
    {"dvp_uuid", "uuid"},
    {"dvp_interfaceid", "interfaceId"},
    {"dvp_serialnumber", "serialNumber"},
    {"dvp_uuid_emergencylight", "emergencyLightUuid"},
    {"dvp_interfaceid_emergencylight", "emergencyLightInterfaceId"},
    {"dvp_serialnumber_emergencylight", "emergencyLightSerialNumber"},
}};

// These are keys of the mapped row, not column names. Both device-position functions loop over
// this list, so a key added here becomes a required text in the first and part of the result in
// the second.
constexpr std::array kPlacementKeys{"positionx", "positiony", "positionz",
                                    "rotationx", "rotationy", "rotationz"};

} // namespace

QString StructuresParsingUtil::textOf(const Row &value)
{
    // Null has to be caught before the last line, where dump() would write it as the word "null".
    if (value.is_null()) {
        return QString();
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number_float()) {
        return decimalText(value.get<double>());
    }
    // Integers, booleans, arrays and objects end here: 7 gives "7" and true gives "true".
    return QString::fromStdString(value.dump());
}

Row StructuresParsingUtil::convertValueToStrings(const Row &row, const QList<QString> &keys)
{
    Row converted = Row::object();
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QString key = QString::fromStdString(it.key()).toLower();
        bool matches = false;
        for (const QString &wanted : keys) {
            // This looks for a part of the key, not for an equal key: "id" matches "dvp_roomid",
            // but also "dv_width".
            matches = matches || key.contains(wanted.toLower());
        }
        converted[it.key()] = matches ? Row(textOf(it.value()).toStdString()) : it.value();
    }
    return converted;
}

Row StructuresParsingUtil::renameKey(const Row &row)
{
    Row renamed = Row::object();
    for (auto it = row.begin(); it != row.end(); ++it) {
        // In a row with both "name" and "displayName" the two write to the same key, so the later
        // column's value wins.
        renamed[it.key() == "displayName" ? std::string("name") : it.key()] = it.value();
    }
    return renamed;
}

// The five keys are always in the result: a row with only a "height" of "2.50" gives 2.5 there and
// null for the other four.
Row StructuresParsingUtil::extractGeometryData(const Row &row)
{
    Row geometry = Row::object();
    for (const char *key : {"baseareax", "baseareay", "height", "offsetx", "offsety"}) {
        geometry[key] = decimalOrValue(row, key);
    }
    return geometry;
}

Row StructuresParsingUtil::extractRoomGeometryData(const Row &row)
{
    return Row{{"x", decimalOrValue(row, "x")}, {"y", decimalOrValue(row, "y")}};
}

Row StructuresParsingUtil::mapDevicePositionData(const Row &row)
{
    Row mapped = Row::object();
    for (auto it = row.begin(); it != row.end(); ++it) {
        for (const auto &[column, key] : kDevicePositionKeys) {
            if (it.key() == column) {
                // "dv_id" and "dvp_deviceid" both lead to "deviceId"; when a row has both, the one
                // that comes later in column order stays.
                mapped[key] = it.value();
            }
        }
    }
    const auto type = mapped.find("typesId");
    if (type == mapped.end() || !type->is_string()) {
        throw dto::JsonTypeError("typesId is not a text");
    }
    bool ok = false;
    const qint64 legacyType =
        QString::fromStdString(type->get<std::string>()).trimmed().toLongLong(&ok);
    if (!ok) {
        throw std::invalid_argument("typesId is no integer: " + type->get<std::string>());
    }
    // Replaces the text by a number, for example "1" by 2. A mapped row cannot be mapped again:
    // its keys match no column, so the second pass would throw for the missing "typesId".
    mapped["typesId"] = deviceCategoryOf(legacyType);
    // Each placement key must be there as a text; a single missing or unreadable one throws, so no
    // half-converted row is returned.
    for (const char *key : kPlacementKeys) {
        mapped[key] = decimalFromText(mapped, key);
    }
    return mapped;
}

// Each value is read by way of its text, so a number and its text count alike: a "typesId" of 2
// and one of "2" both give 2.
dto::DeviceTypeInfo StructuresParsingUtil::mapDeviceTypeInfo(const Row &row)
{
    return dto::DeviceTypeInfo({
        .intId = integerOrZero(valueText(row, "id")),
        .deviceCategory = integerOrZero(valueText(row, "typesId")),
        .manufacturer = valueText(row, "manufacturer"),
        .model = valueText(row, "model"),
        .toc = valueText(row, "toc"),
        .height = decimalOrZero(valueText(row, "height")),
        .width = decimalOrZero(valueText(row, "width")),
        .depth = decimalOrZero(valueText(row, "depth")),
    });
}

Row StructuresParsingUtil::extractDevicePositionDataForDto(const Row &row,
                                                           const QList<QString> &devices)
{
    Row paths = Row::array();
    for (const QString &device : devices) {
        paths.push_back(device.toStdString());
    }
    // Row() is null, which stands for an absent key. Indexing the const row directly is no
    // substitute, as that is undefined for a missing key.
    const auto value = [&row](const char *key) {
        const auto found = row.find(key);
        return found == row.end() ? Row() : *found;
    };
    Row position = Row::object();
    // The position is identified by its uuid; the row's own "id" value is not passed on.
    position["id"] = value("uuid");
    position["devices"] = std::move(paths);
    for (const char *key : kPlacementKeys) {
        position[key] = value(key);
    }
    position["typesId"] = value("typesId");
    return position;
}

Row StructuresParsingUtil::validateProjectData(Row projects)
{
    for (Row &project : projects) {
        nameIfBlank(project, "Generic Project 1");
        // Without this test, project["floors"] would add a null "floors" to a project that has
        // none. The same holds for "rooms" below.
        if (!project.contains("floors")) {
            continue;
        }
        for (Row &floor : project["floors"]) {
            // The names are not counted up: two nameless floors of one project are both called
            // "Generic Floor 1".
            nameIfBlank(floor, "Generic Floor 1");
            if (!floor.contains("rooms")) {
                continue;
            }
            for (Row &room : floor["rooms"]) {
                nameIfBlank(room, "Generic Room 1");
            }
        }
    }
    return projects;
}

// Must be applied exactly once to a value, because 1 and 2 trade places: a second pass would turn
// 1, now 2, back into 1.
qint64 StructuresParsingUtil::deviceCategoryOf(qint64 legacyType)
{
    switch (legacyType) {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

} // namespace orbilume::infrastructure
