#include "structure_selection_tree.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/qv_text_style.h"
#include "presentation/kit/theme_manager.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace orbilume::presentation {

using application::BackgroundType;
using application::BadgeState;
using application::StructureEntityState;
using Selection = StructureEntityState::SelectionState;

namespace {

constexpr int kControl = 20;
constexpr int kMaxNameLines = 10;

/// Two lists of entries of the same shape: the same ids and types at the
/// same places, whatever their ticks, badges and names.
bool sameShape(const std::vector<StructureEntityState> &a,
               const std::vector<StructureEntityState> &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].type != b[i].type
            || !sameShape(a[i].children, b[i].children)) {
            return false;
        }
    }
    return true;
}

} // namespace

/// The entries as a tree model: one row per entry, its children below it.
class StructureSelectionModel : public QAbstractItemModel
{
public:
    using QAbstractItemModel::QAbstractItemModel;

    /// How new entries differ from the shown ones.
    enum class Change
    {
        /// At most names, badges or controls of single rows (told row by row).
        rows,
        /// Some ticks too: the rows in view are to be painted again.
        ticks,
        /// Other entries: the rows were made anew.
        reset,
    };

    Change setEntries(std::vector<StructureEntityState> entries)
    {
        if (!m_entries.empty() && sameShape(entries, m_entries)) {
            const std::vector<StructureEntityState> shown = std::move(m_entries);
            m_entries = std::move(entries);
            bool ticks = false;
            repoint(QModelIndex(), m_entries, ticks);
            return ticks ? Change::ticks : Change::rows;
        }
        beginResetModel();
        m_entries = std::move(entries);
        m_nodes.clear();
        m_roots.clear();
        number(m_entries, -1);
        endResetModel();
        return Change::reset;
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        const std::vector<int> &rows = childrenOf(parent);
        if (column != 0 || row < 0 || row >= int(rows.size())) {
            return {};
        }
        return createIndex(row, 0, quintptr(rows[std::size_t(row)]));
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid()) {
            return {};
        }
        const int above = m_nodes[child.internalId()].parent;
        if (above < 0) {
            return {};
        }
        return createIndex(m_nodes[std::size_t(above)].row, 0, quintptr(above));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return int(childrenOf(parent).size());
    }
    int columnCount(const QModelIndex & = {}) const override { return 1; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        const StructureEntityState &entry = *m_nodes[index.internalId()].entry;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return entry.name;
        case StructureSelectionTree::idRole: return entry.id;
        case StructureSelectionTree::typeRole: return int(entry.type);
        case StructureSelectionTree::badgeRole: return int(entry.badge);
        case StructureSelectionTree::selectionRole: return int(entry.selectionState);
        case StructureSelectionTree::backgroundRole: return int(entry.backgroundType);
        default: return {};
        }
    }

private:
    struct Node
    {
        const StructureEntityState *entry;
        int parent;
        int row;
        std::vector<int> children;
    };

    /// Numbers the entries depth first; a node's children are the nodes of its entries.
    void number(const std::vector<StructureEntityState> &level, int parent)
    {
        for (std::size_t row = 0; row < level.size(); ++row) {
            const int node = int(m_nodes.size());
            m_nodes.push_back(Node{&level[row], parent, int(row), {}});
            if (parent < 0) {
                m_roots.push_back(node);
            } else {
                m_nodes[std::size_t(parent)].children.push_back(node);
            }
            number(level[row].children, node);
        }
    }

    /// Points the nodes at the new entries (of the same shape, while the
    /// shown ones still live). A row whose name, badge or control changed is
    /// announced, as its height may change; a changed tick only needs paint:
    /// announcing the ticks of thousands of rooms would have the view measure
    /// every one of them again.
    void repoint(const QModelIndex &parent, const std::vector<StructureEntityState> &level,
                 bool &ticks)
    {
        for (std::size_t row = 0; row < level.size(); ++row) {
            const QModelIndex at = index(int(row), 0, parent);
            const StructureEntityState &before = *m_nodes[at.internalId()].entry;
            const StructureEntityState &after = level[row];
            m_nodes[at.internalId()].entry = &after;
            if (before.name != after.name || before.badge != after.badge
                || before.backgroundType != after.backgroundType
                || (before.selectionState == Selection::invisible)
                       != (after.selectionState == Selection::invisible)) {
                Q_EMIT dataChanged(at, at);
            } else if (before.selectionState != after.selectionState) {
                ticks = true;
            }
            repoint(at, after.children, ticks);
        }
    }

    const std::vector<int> &childrenOf(const QModelIndex &parent) const
    {
        return parent.isValid() ? m_nodes[parent.internalId()].children : m_roots;
    }

    std::vector<StructureEntityState> m_entries;
    std::vector<Node> m_nodes;
    std::vector<int> m_roots;
};

namespace {

/// A row: unless invisible the control (a square with a tick or dash, or a
/// circle with a dot), a gap, the badge bubble ("New" or "!") with a gap,
/// and the name in up to ten lines. Rooms are indented.
class EntryDelegate : public QStyledItemDelegate
{
public:
    EntryDelegate(QString newText, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_newText(std::move(newText))
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const int width = view ? view->viewport()->width() : 400;
        const QRect name = nameRect(index, QRect(0, 0, width, 10000));
        // The view asks again for every row whose tick changed; measuring
        // the wrapped names of thousands of rooms each time would stall it.
        const QString text = index.data().toString();
        const auto key = std::pair(text, name.width());
        auto known = m_heights.constFind(key);
        if (known == m_heights.constEnd()) {
            if (m_heights.size() > 20000) {
                m_heights.clear();
            }
            const QFontMetrics metrics(font());
            const QRect bounds = metrics.boundingRect(name, Qt::TextWordWrap, text);
            const int lines = qMin(kMaxNameLines, qMax(1, bounds.height() / metrics.lineSpacing()));
            known =
                m_heights.insert(key, qMax(kControl, lines * metrics.lineSpacing()) + spacing());
        }
        return QSize(width, *known);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QvThemeData &theme = qvTheme();
        const auto selection = Selection(index.data(StructureSelectionTree::selectionRole).toInt());
        const auto badge = BadgeState(index.data(StructureSelectionTree::badgeRole).toInt());
        const QRect row = option.rect.adjusted(0, spacing() / 2, 0, -spacing() / 2);
        int x = row.left() + indent(index);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box(x + 1.5, row.top() + 1.5, kControl - 3, kControl - 3);
        if (selection != Selection::invisible) {
            const bool on = selection == Selection::all || selection == Selection::selected;
            const bool mixed = selection == Selection::partially;
            painter->setPen(QPen(theme.primaryColor, 2));
            if (BackgroundType(index.data(StructureSelectionTree::backgroundRole).toInt())
                == BackgroundType::radioButton) {
                painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(box);
                if (on || mixed) {
                    painter->setBrush(theme.primaryColor);
                    painter->setPen(Qt::NoPen);
                    painter->drawEllipse(box.center(), 5, 5);
                }
            } else {
                painter->setBrush(on || mixed ? QBrush(theme.primaryColor) : QBrush(Qt::NoBrush));
                painter->drawRoundedRect(box, 3, 3);
                painter->setPen(QPen(theme.scaffoldBackgroundColor, 2.2, Qt::SolidLine,
                                     Qt::RoundCap, Qt::RoundJoin));
                const QPointF at = box.topLeft() - QPointF(1.5, 1.5);
                if (on) {
                    QPainterPath tick;
                    tick.moveTo(at + QPointF(5.5, 10.5));
                    tick.lineTo(at + QPointF(8.5, 13.5));
                    tick.lineTo(at + QPointF(14.5, 6.5));
                    painter->drawPath(tick);
                } else if (mixed) {
                    painter->drawLine(at + QPointF(6, 10), at + QPointF(14, 10));
                }
            }
            x += kControl + gap();
        }
        if (badge != BadgeState::none) {
            const QString text = badge == BadgeState::added ? m_newText : QStringLiteral("!");
            QFont small = QvTextStyles::semiBold12().font();
            small.setPixelSize(11);
            const int width = QFontMetrics(small).horizontalAdvance(text) + 12;
            const QRectF bubble(x, row.top() + 2, width, kControl - 4);
            painter->setPen(Qt::NoPen);
            painter->setBrush(badge == BadgeState::added ? theme.colors.success
                                                         : theme.colorScheme.error);
            painter->drawRoundedRect(bubble, 8, 8);
            painter->setFont(small);
            painter->setPen(Qt::white);
            painter->drawText(bubble, Qt::AlignCenter, text);
            x += width + gap();
        }
        painter->setFont(font());
        painter->setPen(theme.colors.strongForeground);
        const QRect name(x, row.top(), row.right() - x, row.height());
        const QFontMetrics metrics(font());
        QString text = index.data().toString();
        if (metrics.boundingRect(name, Qt::TextWordWrap, text).height()
            > kMaxNameLines * metrics.lineSpacing()) {
            text = metrics.elidedText(text, Qt::ElideRight, name.width() * kMaxNameLines);
        }
        painter->drawText(name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter->restore();
    }

private:
    static QFont font() { return QvTextStyles::regular16().font(); }
    static int gap() { return Insets::px(Insets::med()); }
    static int spacing() { return Insets::px(Insets::sm()); }
    static int indent(const QModelIndex &index)
    {
        return domain::StructureType(index.data(StructureSelectionTree::typeRole).toInt())
                       == domain::StructureType::room
                   ? Insets::px(32 * Insets::scale())
                   : 0;
    }
    /// Where the name goes for a row whose control and badge take their room.
    QRect nameRect(const QModelIndex &index, QRect row) const
    {
        int x = row.left() + indent(index);
        if (Selection(index.data(StructureSelectionTree::selectionRole).toInt())
            != Selection::invisible) {
            x += kControl + gap();
        }
        const auto badge = BadgeState(index.data(StructureSelectionTree::badgeRole).toInt());
        if (badge != BadgeState::none) {
            QFont small = QvTextStyles::semiBold12().font();
            small.setPixelSize(11);
            x += QFontMetrics(small).horizontalAdvance(
                     badge == BadgeState::added ? m_newText : QStringLiteral("!"))
                 + 12 + gap();
        }
        return QRect(x, row.top(), qMax(1, row.right() - x), row.height());
    }

    QString m_newText;
    /// Row heights by name and the width the name has.
    mutable QHash<std::pair<QString, int>, int> m_heights;
};

} // namespace

StructureSelectionTree::StructureSelectionTree(const l10n::AppLocalizations &texts,
                                               OnToggle onToggle, QWidget *parent)
    : QTreeView(parent)
    , m_model(new StructureSelectionModel(this))
    , m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("StructureSelectionTree"));
    setModel(m_model);
    setItemDelegate(new EntryDelegate(texts.simple_text_constant_new(), this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // Rows differ in height (names wrap); scrolling by rows measures only
    // the rows in view, not every row of a plan of thousands.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBar(new QvScrollBar(Qt::Vertical));
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (m_onToggle) {
            callControlCallback(this, [this, &index] {
                m_onToggle(domain::StructureType(index.data(typeRole).toInt()),
                           index.data(idRole).toString());
            });
        }
    });
}

void StructureSelectionTree::setEntries(std::vector<StructureEntityState> entries)
{
    switch (m_model->setEntries(std::move(entries))) {
    case StructureSelectionModel::Change::reset:
        // Every entry shows its children.
        expandAll();
        break;
    case StructureSelectionModel::Change::ticks: viewport()->update(); break;
    case StructureSelectionModel::Change::rows: break;
    }
}

void StructureSelectionTree::setFitsContent(bool fits)
{
    m_fitsContent = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateGeometries();
}

void StructureSelectionTree::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The names wrap to the new width.
    scheduleDelayedItemsLayout();
}

void StructureSelectionTree::updateGeometries()
{
    QTreeView::updateGeometries();
    if (!m_fitsContent) {
        return;
    }
    // Rows wrap to the width, so the height follows every new layout.
    const int height = viewportSizeHint().height() + 2 * frameWidth();
    if (minimumHeight() != height) {
        setMinimumHeight(height);
    }
}

} // namespace orbilume::presentation
