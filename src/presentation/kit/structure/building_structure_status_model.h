#pragma once

#include "domain/structure_import/import_result.h"

#include <QAbstractItemModel>

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Everything a read drawing holds, as a tree of sections and rows: the
/// metadata, then per room its name, height, position, corner points and
/// device positions, then, when there are any, the rooms that gave none with
/// their reason, layer, position and handle. Rows carry a value
/// (`valueRole`), empty when the drawing left it out. The rows are made as the view asks for them,
/// so a plan of thousands of rooms costs nothing until a room is opened.
class BuildingStructureStatusModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        /// The value of a row (a section has none).
        valueRole = Qt::UserRole + 1,
        /// The object key of the entry: "MetaDataSection", "RoomsSection",
        /// "CornersSection", "DevicePositionSection", "LeftOutRoomsSection",
        /// "DialogExpansionTile" for other sections, "StatusListTile" for rows.
        keyRole,
        /// Whether the entry is a section (it opens to show entries below it).
        sectionRole,
        /// Whether the row tells why a room was left out: its mark is red
        /// although it has a value.
        leftOutRole,
    };

    BuildingStructureStatusModel(std::shared_ptr<const domain::ImportResult> result,
                                 const l10n::AppLocalizations &texts, QObject *parent = nullptr);

    /// "x: 1.50 \t y: 2.00"
    static QString pointText(domain::Point point);
    /// The shortest exact decimal form, with at least one decimal ("2.8", "3.0").
    static QString decimalText(double value);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    enum class Kind : quint8
    {
        metadata,
        rooms,
        metadataRow,
        room,
        roomRow,
        corners,
        corner,
        positions,
        position,
        positionRow,
        leftOut,
        leftOutRoom,
        leftOutRow,
    };
    /// An entry: its kind, the room and the corner or position it belongs to.
    struct Entry
    {
        Kind kind;
        int room = 0;
        int item = 0;
    };
    static quintptr encode(Entry entry);
    static Entry decode(quintptr id);
    QString title(Entry entry, int row) const;
    QString value(Entry entry, int row) const;

    std::shared_ptr<const domain::ImportResult> m_result;
    const l10n::AppLocalizations &m_texts;
};

} // namespace orbilume::presentation
