#pragma once

#include "application/building_structure/building_structure_overview_state.h"
#include "core/clock.h"
#include "core/subscription.h"

#include <QHash>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;
class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class BuildingStructureOverviewCubit;
}

namespace orbilume::presentation {

struct StructureDialogContext;

/// The tree of buildings, floors, rooms and the groups of each room. Floors
/// and rooms are dragged to new places: a press held for 500 ms picks the
/// row up, moving shows where it would go (for a floor a box marks the
/// place), the release drops it. The tree itself never moves an item, it
/// reports the move and is rebuilt from the next state.
class StructureTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column
    {
        nameColumn,
        optionColumn,
    };
    enum Role
    {
        idRole = Qt::UserRole,
        typeRole,
        /// True on the text row of an empty level.
        placeholderRole,
    };
    /// The kind of a row: the structure levels, then a room's group.
    enum class Kind
    {
        building,
        floor,
        room,
        group,
    };

    explicit StructureTree(QWidget *parent = nullptr);

    static Kind kindOf(const QTreeWidgetItem *item);

    /// Times the long press that picks a row up; without a clock nothing is
    /// dragged.
    void setClock(core::Clock *clock) { m_clock = clock; }
    /// Drops what is picked up or held without a move; before the rows are
    /// rebuilt.
    void cancelDrag();
    /// Where the box marks the dragged floor's drop place; empty otherwise.
    QRect dropBox() const { return m_dropBox; }

    /// Reports the move of the floor or room `dragged` dropped on the upper
    /// (or, `below`, the lower) half of `target`; a drop where it cannot go
    /// reports nothing. Floors move within their building, rooms to any
    /// floor of their building (onto a floor: last).
    void drop(QTreeWidgetItem *dragged, QTreeWidgetItem *target, bool below);

Q_SIGNALS:
    /// A floor moved inside its building.
    void floorMoved(QString buildingId, int oldIndex, int newIndex);
    /// A room moved to a place in a floor of the same building.
    void roomMoved(QString buildingId, int oldRoomIndex, int oldFloorIndex, int newRoomIndex,
                   int newFloorIndex);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    /// The kit's expand arrow at the right end of the indentation: down
    /// while open, right while closed, in the primary colour; nothing for
    /// an entry without children of its own.
    void drawBranches(QPainter *painter, const QRect &rect,
                      const QModelIndex &index) const override;
    /// Indents 15 on phones, 30 otherwise.
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Where the dragged floor or room would go; false when it cannot.
    static bool dropPlace(QTreeWidgetItem *dragged, QTreeWidgetItem *target, bool below,
                          int &parentIndex, int &index);
    /// The row under `at`, and whether `at` lies on its lower half.
    QTreeWidgetItem *dropTarget(QPoint at, bool &below) const;
    void showDropPlace(QPoint at);

    core::Clock *m_clock = nullptr;
    core::Timer m_hold;
    /// Held, not yet picked up; then picked up. Both only between a press
    /// and its release, and never across a rebuild.
    QTreeWidgetItem *m_pressed = nullptr;
    QTreeWidgetItem *m_dragged = nullptr;
    QPoint m_pressAt;
    QRect m_dropBox;
};

/// The structures tab's first page: every building as an expandable tree,
/// the context menus of buildings, floors and rooms with the naming and
/// delete dialogs, and the create and import tiles while there is no
/// building yet.
class StructureOverviewPage : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        /// The page offers imports: each sends an `ImportStructureNotification`
        /// up the widget tree, for the enclosing import process.
        bool canImport = false;
        /// Opens the device assignment of the floor or room.
        std::function<void(QString structureId)> assignDevices;
    };

    StructureOverviewPage(std::shared_ptr<application::BuildingStructureOverviewCubit> overview,
                          std::shared_ptr<const l10n::AppLocalizations> texts, Actions actions,
                          QWidget *parent = nullptr);
    ~StructureOverviewPage() override;

    /// Entries whose action is missing are not offered.
    void setActions(Actions actions);
    /// The page menu of premium gateways (the app bar's cog).
    void openPageMenu();
    /// The context menu of the building, floor or room with the id.
    void openEntityMenu(const QString &id);
    StructureTree *tree() const { return m_tree; }

private:
    void render();
    void renderTree();
    void fillEmptyState();
    void showGroupEntries(QTreeWidgetItem *room, bool shown);
    void rememberExpansion(QTreeWidgetItem *item, bool expanded);
    StructureDialogContext dialogContext();
    QTreeWidgetItem *findItem(const QString &id) const;

    std::shared_ptr<application::BuildingStructureOverviewCubit> m_overview;
    std::shared_ptr<const l10n::AppLocalizations> m_texts;
    Actions m_actions;
    QStackedLayout *m_stack;
    StructureTree *m_tree;
    QWidget *m_empty;
    QWidget *m_emptyArea;
    QVBoxLayout *m_emptyColumn;
    /// Expansion chosen by the user, by id; buildings and floors start
    /// expanded, rooms collapsed.
    QHash<QString, bool> m_expanded;
    bool m_rendering = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
