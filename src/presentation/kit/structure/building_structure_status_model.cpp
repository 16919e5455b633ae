/*
 * Presents an import result as a one-column tree without building a node for any entry. Each index
 * carries its kind, room and item packed into its internal id. index() packs them, parent()
 * unpacks them to find the way back up, rowCount() sizes each level, and data() unpacks them and
 * hands the entry with its row to title() and value(). A change to the order or number of entries
 * must therefore be made in index(), parent() and rowCount() together, and a change to the rows of
 * a block in title() and value() together.
 */
#include "building_structure_status_model.h"

#include "left_out_room_text.h"
#include "linear_dimension_unit_text.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

namespace {

// Also the size of the arrays in title() and value(), whose entries must keep the same order.
constexpr int kMetadataRows = 7;
/// A room: its name, height and position, then the corners and the positions.
constexpr int kRoomRows = 3;
// Five entries: rows 0 to 2 are plain values, row 3 holds the corners and row 4 the device
// positions.
constexpr int kRoomEntries = kRoomRows + 2;
/// A device position: its id, point, height and device type.
constexpr int kPositionRows = 4;
/// A room left out: its reason, layer, position and handle.
constexpr int kLeftOutRows = 4;

const domain::DevicePosition &positionAt(const domain::Room &room, int index)
{
    return room.devicePositions().toVector()[std::size_t(index)];
}

} // namespace

BuildingStructureStatusModel::BuildingStructureStatusModel(
    std::shared_ptr<const domain::ImportResult> result, const l10n::AppLocalizations &texts,
    QObject *parent)
    : QAbstractItemModel(parent)
    , m_result(std::move(result))
    , m_texts(texts)
{}

// Two decimals with a point as separator whatever the user's locale: (1.5, 2) gives "x: 1.50" and
// "y: 2.00" with a tab between them.
QString BuildingStructureStatusModel::pointText(domain::Point point)
{
    return QStringLiteral("x: ") + QString::number(point.x, 'f', 2) + QStringLiteral(" \t y: ")
           + QString::number(point.y, 'f', 2);
}

// The shortest text that still stands for the same number, made to look like a decimal: 3 becomes
// "3.0", 2.75 stays as it is.
QString BuildingStructureStatusModel::decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The test for "n" catches "nan" and "inf", which like a number with an exponent must not get
    // ".0" appended.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n')) {
        text += QStringLiteral(".0");
    }
    return text;
}

// The kind lies from bit 56 up, the room in bits 28 to 55 and the item in bits 0 to 27. Room and
// item must each stay below 2^28, or they would spill into the field above, and quintptr must have
// 64 bits. Room 2 with item 5 gives 2 * 2^28 + 5 below the kind.
quintptr BuildingStructureStatusModel::encode(Entry entry)
{
    return (quintptr(entry.kind) << 56) | (quintptr(quint32(entry.room)) << 28)
           | quintptr(quint32(entry.item));
}

// The reverse of encode(): shifting by 28 and masking drops the kind above the room, and the mask
// alone leaves the item.
BuildingStructureStatusModel::Entry BuildingStructureStatusModel::decode(quintptr id)
{
    constexpr quintptr mask = (quintptr(1) << 28) - 1;
    return Entry{Kind(id >> 56), int((id >> 28) & mask), int(id & mask)};
}

QModelIndex BuildingStructureStatusModel::index(int row, int column,
                                                const QModelIndex &parent) const
{
    // rowCount() is 0 for rows with a value, so a request for children of such a row ends here and
    // the switch below sees only kinds that have children.
    if (row < 0 || column != 0 || row >= rowCount(parent)) {
        return {};
    }
    if (!parent.isValid()) {
        // This order fixes the section rows 0, 1 and 2 that parent() returns.
        constexpr Kind sections[] = {Kind::metadata, Kind::rooms, Kind::leftOut};
        return createIndex(row, 0, encode({sections[row]}));
    }
    const Entry above = decode(parent.internalId());
    switch (above.kind) {
    // These rows share one id and are told apart by their row alone, which is why title() and
    // value() take the row as well.
    case Kind::metadata: return createIndex(row, 0, encode({Kind::metadataRow}));
    case Kind::rooms: return createIndex(row, 0, encode({Kind::room, row}));
    case Kind::room: {
        const Kind kind = row < kRoomRows    ? Kind::roomRow
                          : row == kRoomRows ? Kind::corners
                                             : Kind::positions;
        return createIndex(row, 0, encode({kind, above.room}));
    }
    // A corner or position keeps its row as the item, since its own row is needed again to find
    // the data and, for a position, to lead back from its children.
    case Kind::corners: return createIndex(row, 0, encode({Kind::corner, above.room, row}));
    case Kind::positions: return createIndex(row, 0, encode({Kind::position, above.room, row}));
    case Kind::position:
        return createIndex(row, 0, encode({Kind::positionRow, above.room, above.item}));
    // From here down, room is an index into leftOutRooms, not into rooms.
    case Kind::leftOut: return createIndex(row, 0, encode({Kind::leftOutRoom, row}));
    case Kind::leftOutRoom: return createIndex(row, 0, encode({Kind::leftOutRow, above.room}));
    default: return {};
    }
}

// Rebuilds the parent with the same row and id that index() gave it, as views compare indexes by
// both. For a value row of position 4 in room 2 the way up is the position at row 4, the positions
// at row 4 of the room, the room at row 2 and the rooms section at row 1.
QModelIndex BuildingStructureStatusModel::parent(const QModelIndex &child) const
{
    if (!child.isValid()) {
        return {};
    }
    const Entry entry = decode(child.internalId());
    switch (entry.kind) {
    case Kind::metadata:
    case Kind::rooms:
    case Kind::leftOut: return {};
    case Kind::metadataRow: return createIndex(0, 0, encode({Kind::metadata}));
    case Kind::room: return createIndex(1, 0, encode({Kind::rooms}));
    case Kind::roomRow:
    case Kind::corners:
    case Kind::positions: return createIndex(entry.room, 0, encode({Kind::room, entry.room}));
    // The corners follow directly after the plain rows of a room, so they sit at row 3 and the
    // positions at row 4.
    case Kind::corner: return createIndex(kRoomRows, 0, encode({Kind::corners, entry.room}));
    case Kind::position:
        return createIndex(kRoomRows + 1, 0, encode({Kind::positions, entry.room}));
    case Kind::positionRow:
        return createIndex(entry.item, 0, encode({Kind::position, entry.room, entry.item}));
    case Kind::leftOutRoom: return createIndex(2, 0, encode({Kind::leftOut}));
    case Kind::leftOutRow:
        return createIndex(entry.room, 0, encode({Kind::leftOutRoom, entry.room}));
    }
    return {};
}

int BuildingStructureStatusModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        // The left-out section comes last, so dropping it when it is empty moves no other section.
        return m_result->leftOutRooms.empty() ? 2 : 3;
    }
    // The counts are read from the result on each call. The result is const and shared, so they
    // stay the same while a view is showing it.
    const Entry entry = decode(parent.internalId());
    switch (entry.kind) {
    case Kind::metadata: return kMetadataRows;
    case Kind::rooms: return int(m_result->rooms.size());
    case Kind::room: return kRoomEntries;
    case Kind::corners:
        return int(m_result->rooms[std::size_t(entry.room)].geometry().corners().size());
    case Kind::positions:
        return int(m_result->rooms[std::size_t(entry.room)].devicePositions().size());
    case Kind::position: return kPositionRows;
    case Kind::leftOut: return int(m_result->leftOutRooms.size());
    case Kind::leftOutRoom: return kLeftOutRows;
    // Kinds without children, such as a corner or a value row.
    default: return 0;
    }
}

int BuildingStructureStatusModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant BuildingStructureStatusModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const Entry entry = decode(index.internalId());
    // Every kind that can have children. The delegate draws these as headings and the dialog
    // toggles them on a click, so a new kind with children has to be added here too.
    const bool section = entry.kind == Kind::metadata || entry.kind == Kind::rooms
                         || entry.kind == Kind::room || entry.kind == Kind::corners
                         || entry.kind == Kind::positions || entry.kind == Kind::position
                         || entry.kind == Kind::leftOut || entry.kind == Kind::leftOutRoom;
    switch (role) {
    case Qt::DisplayRole: return title(entry, index.row());
    // value() handles just the kinds that are not sections, so sections are answered with an empty
    // variant instead.
    case valueRole: return section ? QVariant() : QVariant(value(entry, index.row()));
    case Qt::ToolTipRole: return section ? QVariant() : QVariant(value(entry, index.row()));
    case sectionRole: return section;
    // Only the first row of a left-out room, its reason, carries this flag; its layer, position
    // and handle are ordinary values.
    case leftOutRole: return entry.kind == Kind::leftOutRow && index.row() == 0;
    case keyRole:
        switch (entry.kind) {
        case Kind::metadata: return QStringLiteral("MetaDataSection");
        case Kind::rooms: return QStringLiteral("RoomsSection");
        case Kind::corners: return QStringLiteral("CornersSection");
        case Kind::positions: return QStringLiteral("DevicePositionSection");
        case Kind::leftOut: return QStringLiteral("LeftOutRoomsSection");
        // Single rooms, positions and left-out rooms share one key, and all value rows share
        // another.
        default:
            return section ? QStringLiteral("DialogExpansionTile")
                           : QStringLiteral("StatusListTile");
        }
    default: return {};
    }
}

QString BuildingStructureStatusModel::title(Entry entry, int row) const
{
    switch (entry.kind) {
    case Kind::metadata: return m_texts.simple_text_constant_project_meta_data();
    case Kind::rooms: return m_texts.simple_text_constant_room(2);
    case Kind::metadataRow: {
        // Row i here names values[i] in value(). The row comes from index(), which has already
        // checked it against the same constant.
        const QString titles[kMetadataRows] = {
            m_texts.simple_text_constant_project_name(),
            m_texts.simple_text_constant_project_number(),
            m_texts.simple_text_constant_author(1),
            m_texts.simple_text_constant_unit(1),
            m_texts.simple_text_constant_floor(1),
            m_texts.simple_text_constant_description(),
            m_texts.simple_text_constant_dxf_version(),
        };
        return titles[row];
    }
    case Kind::room: return m_result->rooms[std::size_t(entry.room)].name().text();
    case Kind::roomRow: {
        const QString titles[kRoomRows] = {m_texts.simple_text_constant_room_name(),
                                           m_texts.simple_text_constant_room_height(),
                                           m_texts.simple_text_constant_position(1)};
        return titles[row];
    }
    case Kind::corners: return m_texts.impport_building_structure_status_dialog_room_corners();
    case Kind::corner: return m_texts.simple_text_constant_coordinate(1);
    case Kind::positions: return m_texts.simple_text_constant_device_positions(2);
    case Kind::position: return m_texts.simple_text_constant_position(1);
    case Kind::positionRow: {
        const QString titles[kPositionRows] = {
            m_texts.simple_text_constant_id(), m_texts.simple_text_constant_coordinate(2),
            m_texts.simple_text_constant_height(), m_texts.simple_text_constant_device_type(1)};
        return titles[row];
    }
    case Kind::leftOut: return m_texts.structure_import_left_out_rooms();
    case Kind::leftOutRoom: {
        // Without a name, a room is known by where it lies.
        const domain::LeftOutRoom &room = m_result->leftOutRooms[std::size_t(entry.room)];
        // A nameless room at (1, 2) on layer "A" is titled "A, x: 1.00", followed by its y.
        return room.name.isEmpty() ? room.layer + QStringLiteral(", ") + pointText(room.position)
                                   : room.name;
    }
    case Kind::leftOutRow: {
        const QString titles[kLeftOutRows] = {
            m_texts.structure_import_left_out_reason(), m_texts.structure_import_left_out_layer(),
            m_texts.simple_text_constant_position(1), m_texts.structure_import_left_out_handle()};
        return titles[row];
    }
    }
    return {};
}

// Takes the kinds that do not belong to a room in rooms first, then looks up the room for the
// rest.
QString BuildingStructureStatusModel::value(Entry entry, int row) const
{
    if (entry.kind == Kind::metadataRow) {
        const domain::ProjectMetaData &meta = m_result->metadata;
        // In the order of the titles in title(): name, number, author, unit, floor, description,
        // version.
        const QString values[kMetadataRows] = {
            meta.projectName, meta.projectNumber,
            meta.author,      getUnitTranslation(meta.unit, m_texts),
            meta.floorName,   meta.description,
            meta.version,
        };
        return values[row];
    }
    if (entry.kind == Kind::leftOutRow) {
        const domain::LeftOutRoom &room = m_result->leftOutRooms[std::size_t(entry.room)];
        const QString values[kLeftOutRows] = {leftOutReasonText(room.reason, m_texts), room.layer,
                                              pointText(room.position), room.handle};
        return values[row];
    }
    // This lookup must stay below the two returns above: a left-out row's room counts in another
    // list, and a metadata row has no room, so either could reach past the end of rooms.
    const domain::Room &room = m_result->rooms[std::size_t(entry.room)];
    switch (entry.kind) {
    case Kind::roomRow:
        switch (row) {
        case 0: return room.name().text();
        case 1: return decimalText(room.geometry().height());
        // Row 2, the last of the plain rows.
        default: return pointText(room.geometry().offset());
        }
    case Kind::corner: return pointText(room.geometry().corners()[std::size_t(entry.item)]);
    case Kind::positionRow: {
        const domain::DevicePosition &position = positionAt(room, entry.item);
        switch (row) {
        case 0: return position.id();
        case 1: return pointText(position.pos());
        case 2: return QString::number(position.height(), 'f', 2);
        // Row 3 is the device type, worked out below.
        default: break;
        }
        switch (position.info().type()) {
        case domain::DeviceType::light: return m_texts.simple_text_constant_lights(1);
        case domain::DeviceType::basicSwitch:
        case domain::DeviceType::basicSensor: return m_texts.simple_text_constant_sensors_plural(1);
        }
        // Reached by a device type that no case above names.
        return m_texts.impport_building_structure_status_dialog_room_device_type_unknown();
    }
    default: return {};
    }
}

} // namespace orbilume::presentation
