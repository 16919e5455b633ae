/*
 * Draws one menu-bar tile and reports a tap on it. Title and badge number are child labels, while
 * the mark, the icon and the badge's disc are painted by the tile itself, so the setters change
 * the labels and also ask for a repaint. resizeEvent() and paintEvent() both measure from the
 * middle of the tile and have to be changed together.
 */
#include "menubar_tile.h"

#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QMouseEvent>
#include <QPainter>

namespace orbilume::presentation {

namespace {

const QColor kSelectedMark(0xCF, 0x00, 0x00);
const QColor kUnselected(0x88, 0x88, 0x88);
constexpr int kIconSize = 20;
constexpr int kBadgeSize = 16;

} // namespace

QString menubarBadgeLabel(int badgeNumber)
{
    // For example -1 (unknown) and 0 both give "!", and 3 gives "3".
    return badgeNumber < 1 ? QStringLiteral("!") : QString::number(badgeNumber);
}

MenubarTile::MenubarTile(const MenubarItem &item, int index, MenubarOrientation orientation,
                         std::function<void(int)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_pageId(item.pageId)
    , m_icon(item.icon)
    , m_index(index)
    , m_orientation(orientation)
    , m_onTap(std::move(onTap))
    , m_title(new QvLabel(item.title, qvTheme().texts.menubarLabel, this))
    , m_badge(new QvLabel(QString(), qvTheme().texts.infoBubble, this))
{
    setObjectName(item.key);
    setCursor(Qt::PointingHandCursor);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setScaleDown(true);
    m_title->setColor(kUnselected);
    m_badge->setObjectName(QStringLiteral("MenuTileBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setColor(Qt::white);
    // The label stays unfilled so that the disc painted by the tile shows behind the number.
    m_badge->setAutoFillBackground(false);
    m_badge->hide();
}

void MenubarTile::setSelected(bool selected)
{
    m_selected = selected;
    m_title->setColor(selected ? QColor(Qt::white) : kUnselected);
    update();
}

void MenubarTile::setBadge(bool shown, int badgeNumber)
{
    m_badge->setText(menubarBadgeLabel(badgeNumber));
    m_badge->setVisible(shown);
    // The disc is not part of the label, so the tile itself must be repainted.
    update();
}

QSize MenubarTile::sizeHint() const
{
    const int side = Insets::px(56 * Insets::scale());
    return {side, side};
}

void MenubarTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For a tile 70 wide and 56 high the title starts at 28 + 10 = 38 and gets the remaining 18.
    // The badge starts at 35 + 10 - 4 = 41, so it overlaps the icon, which ends at 45, by 4.
    const int titleTop = height() / 2 + kIconSize / 2;
    // Leaves room for the 2 px mark at the left edge.
    const int inset = m_orientation == MenubarOrientation::left ? 2 : 0;
    m_title->setGeometry(inset, titleTop, width() - inset, height() - titleTop);
    m_badge->setGeometry(width() / 2 + kIconSize / 2 - 4, 4, kBadgeSize, kBadgeSize);
}

void MenubarTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor mark = m_selected ? kSelectedMark : QColor(Qt::transparent);
    if (m_orientation == MenubarOrientation::left) {
        painter.fillRect(QRect(0, 0, 2, height()), mark);
    } else {
        painter.fillRect(QRect((width() - 56) / 2, 0, 56, 2), mark);
    }
    const QColor tint = m_selected ? QColor(Qt::white) : kUnselected;
    const QPixmap icon =
        QvIconRenderer::instance().pixmap(m_icon, kIconSize, tint, devicePixelRatioF());
    // With a height of 56 the icon runs from 10 to 30, which leaves 8 above the title at 38.
    const int iconTop = height() / 2 - kIconSize + 2;
    painter.drawPixmap(QPoint((width() - kIconSize) / 2, iconTop), icon);
    // The disc takes the label's geometry, so it follows the badge when the tile is resized.
    if (m_badge->isVisible()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvTheme().colorScheme.error);
        painter.drawEllipse(m_badge->geometry());
    }
}

void MenubarTile::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so the release comes here too.
    event->accept();
}

void MenubarTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that took the press also gets the release, even outside its own area. The
    // position check lets the user cancel a tap by moving off the tile before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap) {
        m_onTap(m_index);
    }
}

} // namespace orbilume::presentation
