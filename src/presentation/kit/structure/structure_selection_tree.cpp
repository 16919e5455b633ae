#include "structure_selection_tree.h"

#include "presentation/kit/theme_manager.h"

#include "l10n/app_localizations.h"

#include <QPainter>
#include <QPainterPath>

namespace orbilume::presentation {

using application::BackgroundType;
using application::BadgeState;
using application::StructureEntityState;
using Selection = StructureEntityState::SelectionState;

namespace {

constexpr int kControl = 20;
constexpr int kBadgeWidth = 44;
constexpr int kGap = 12;

/// The control (a square with a tick or dash, or a circle with a dot) and,
/// beside it, the badge bubble.
QPixmap entryPicture(const StructureEntityState &entry, const QString &badgeText, int width,
                     qreal devicePixelRatio)
{
    const QvThemeData &theme = qvTheme();
    const bool visible = entry.selectionState != Selection::invisible;
    QPixmap picture(QSize(width, kControl) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (visible) {
        const bool on =
            entry.selectionState == Selection::all || entry.selectionState == Selection::selected;
        const bool mixed = entry.selectionState == Selection::partially;
        const QRectF box(1.5, 1.5, kControl - 3, kControl - 3);
        painter.setPen(QPen(theme.primaryColor, 2));
        if (entry.backgroundType == BackgroundType::radioButton) {
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box);
            if (on || mixed) {
                painter.setBrush(theme.primaryColor);
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(box.center(), 5, 5);
            }
        } else {
            painter.setBrush(on || mixed ? QBrush(theme.primaryColor) : QBrush(Qt::NoBrush));
            painter.drawRoundedRect(box, 3, 3);
            painter.setPen(QPen(theme.scaffoldBackgroundColor, 2.2, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            if (on) {
                QPainterPath tick;
                tick.moveTo(5.5, 10.5);
                tick.lineTo(8.5, 13.5);
                tick.lineTo(14.5, 6.5);
                painter.drawPath(tick);
            } else if (mixed) {
                painter.drawLine(QPointF(6, 10), QPointF(14, 10));
            }
        }
    }
    if (!badgeText.isEmpty()) {
        const QRectF bubble(visible ? kControl + kGap : 0, 2, kBadgeWidth - 8, kControl - 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.badge == BadgeState::added ? QColor(0xFF4CAF50)
                                                          : QColor(0xFFF44336));
        painter.drawRoundedRect(bubble, 8, 8);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(bubble, Qt::AlignCenter, badgeText);
    }
    return picture;
}

} // namespace

StructureSelectionTree::StructureSelectionTree(const l10n::AppLocalizations &texts,
                                               OnToggle onToggle, QWidget *parent)
    : QTreeWidget(parent)
    , m_texts(texts)
    , m_onToggle(std::move(onToggle))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(16);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setObjectName(QStringLiteral("StructureSelectionTree"));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (m_onToggle) {
            m_onToggle(domain::StructureType(item->data(0, typeRole).toInt()),
                       item->data(0, idRole).toString());
        }
    });
}

QIcon StructureSelectionTree::controlIcon(const StructureEntityState &entry) const
{
    QString badge;
    if (entry.badge == BadgeState::added) {
        badge = m_texts.simple_text_constant_new();
    } else if (entry.badge == BadgeState::updated) {
        badge = QStringLiteral("!");
    }
    return QIcon(entryPicture(entry, badge, iconSize().width(), devicePixelRatioF()));
}

void StructureSelectionTree::setEntries(const std::vector<StructureEntityState> &entries)
{
    bool anyBadge = false;
    const std::function<void(const std::vector<StructureEntityState> &)> scan =
        [&](const std::vector<StructureEntityState> &level) {
            for (const StructureEntityState &entry : level) {
                anyBadge = anyBadge || entry.badge != BadgeState::none;
                scan(entry.children);
            }
        };
    scan(entries);
    setIconSize(QSize(anyBadge ? kControl + kGap + kBadgeWidth : kControl + kGap, kControl));
    // Rebuilt in place: the rows keep their scroll position.
    const std::function<void(QTreeWidgetItem *, const std::vector<StructureEntityState> &, int &)>
        fill =
            [&](QTreeWidgetItem *parent, const std::vector<StructureEntityState> &level, int &row) {
                for (const StructureEntityState &entry : level) {
                    QTreeWidgetItem *item = nullptr;
                    const int index = row++;
                    if (parent) {
                        item = index < parent->childCount() ? parent->child(index)
                                                            : new QTreeWidgetItem(parent);
                    } else {
                        item = index < topLevelItemCount() ? topLevelItem(index)
                                                           : new QTreeWidgetItem(this);
                    }
                    item->setText(0, entry.name);
                    item->setToolTip(0, entry.name);
                    item->setIcon(0, controlIcon(entry));
                    item->setData(0, idRole, entry.id);
                    item->setData(0, typeRole, int(entry.type));
                    int childRow = 0;
                    fill(item, entry.children, childRow);
                    while (item->childCount() > childRow) {
                        delete item->takeChild(item->childCount() - 1);
                    }
                    item->setExpanded(true);
                }
            };
    int row = 0;
    fill(nullptr, entries, row);
    while (topLevelItemCount() > row) {
        delete takeTopLevelItem(topLevelItemCount() - 1);
    }
}

} // namespace orbilume::presentation
