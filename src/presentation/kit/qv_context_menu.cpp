/*
 * Builds a scrolling menu from titled lists and can open it in a side sheet. The entry information
 * is copied into row widgets, which draw their own hover and press feedback and run their action
 * on release. Headers, rows and extra widgets are first gathered in one flat sequence, and a
 * single pass over it then decides which separator goes between neighbours. The theme's colours
 * for labels and icons are read while the rows are built, the feedback colour at each paint.
 */
#include "presentation/kit/qv_context_menu.h"

#include "application/utils/qv_opacity.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_color_dot.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace orbilume::presentation {

namespace {

// Makes a new line on each call, since a widget can stand in only one place of a layout.
QWidget *divider()
{
    QWidget *line = qvDivider();
    line->setObjectName(QStringLiteral("QvContextMenuDivider"));
    return line;
}

} // namespace

QvContextMenuEntry::QvContextMenuEntry(QvContextMenuEntryInformation information, QWidget *parent)
    : QWidget(parent)
    , m_information(std::move(information))
    , m_ink(new QVariantAnimation(this))
{
    m_ink->setObjectName(QStringLiteral("QvContextMenuEntryInk"));
    m_ink->setStartValue(0.0);
    m_ink->setEndValue(1.0);
    m_ink->setDuration(200);
    connect(m_ink, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The last value arrives while the animation still counts as running. This further repaint
    // comes once it has stopped, and paintEvent then leaves the ink out.
    connect(m_ink, &QVariantAnimation::finished, this, qOverload<>(&QWidget::update));
    // The key doubles as the object name, so a row can be found by it; rows without a key share
    // the general name.
    setObjectName(m_information.key.isEmpty() ? QStringLiteral("QvContextMenuEntry")
                                              : m_information.key);
    auto *row = new QHBoxLayout(this);
    const int vertical = Insets::px(Insets::xs());
    row->setContentsMargins(0, vertical, 0, vertical);
    const QColor ink =
        m_information.destructive ? qvTheme().colorScheme.error : qvTheme().colors.strongForeground;
    auto *label = new QvLabel(m_information.label, qvTheme().texts.contextMenuEntry, this);
    if (m_information.destructive) {
        label->setColor(ink);
    }
    row->addWidget(label, 1);
    if (m_information.icon) {
        row->addWidget(new QvAppIcon(*m_information.icon, 16, ink, this));
    }
    if (m_information.dotColor) {
        // The dot gets no tap action, so it leaves a press unaccepted and the press reaches this
        // row: a click on the dot runs the entry. Its diameter follows the scale and is cut to
        // whole pixels, so a scale of 1.3 gives 20 from 20.8.
        auto *dot = new QvColorDot(*m_information.dotColor, int(16 * Insets::scale()), {}, this);
        dot->setObjectName(m_information.key + QStringLiteral("Dot"));
        row->addWidget(dot);
    }
    // Only a disabled entry is dimmed: an effect on every entry would nest in
    // the effect of a sheet that casts a shadow, which Qt paints displaced.
    if (!m_information.enabled) {
        auto *opacity = new QGraphicsOpacityEffect(this);
        opacity->setOpacity(application::opacityValue(application::QvOpacity::inactive));
        setGraphicsEffect(opacity);
    }
    // Qt delivers no mouse input to a disabled widget; the handlers check the flag as well.
    setEnabled(m_information.enabled);
    if (m_information.enabled) {
        setCursor(Qt::PointingHandCursor);
    }
}

void QvContextMenuEntry::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so the release comes here too.
    event->accept();
    if (m_information.enabled && event->button() == Qt::LeftButton) {
        m_inkCentre = event->position();
        // start() does nothing on an animation that is already running, so a second press within
        // the 200 ms needs the stop to begin again at 0 from its new centre.
        m_ink->stop();
        m_ink->start();
    }
}

void QvContextMenuEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // The action runs on release, and only for the left button and inside the row, so dragging off
    // the row before letting go cancels it. An entry without an action still shows the ink but
    // does nothing here.
    if (m_information.enabled && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()) && m_information.onTap) {
        callControlCallback(this, [this] { m_information.onTap(); });
    }
}

void QvContextMenuEntry::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void QvContextMenuEntry::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void QvContextMenuEntry::paintEvent(QPaintEvent *)
{
    if (!m_information.enabled) {
        return;
    }
    QPainter painter(this);
    const QColor foreground = qvTheme().colors.strongForeground;
    if (m_hovered) {
        QColor hover = foreground;
        hover.setAlphaF(0.06);
        painter.fillRect(rect(), hover);
    }
    if (m_ink->state() == QAbstractAnimation::Running) {
        // The ink grows from the press to the farthest corner and fades as it goes.
        const qreal t = m_ink->currentValue().toDouble();
        // The larger distance on each axis leads to the farthest corner. In a row of 200 x 40
        // pressed at (50, 10) these are 150 and 30, so the reach is about 153; halfway through,
        // the radius is about 76 and the alpha 0.06.
        const qreal reach = std::hypot(std::max(m_inkCentre.x(), width() - m_inkCentre.x()),
                                       std::max(m_inkCentre.y(), height() - m_inkCentre.y()));
        QColor ink = foreground;
        ink.setAlphaF(0.12 * (1.0 - t));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(m_inkCentre, reach * t, reach * t);
    }
}

QvContextMenu::QvContextMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QvContextMenu"));
}

// The menu is returned without a parent, so the caller must place or delete it. The widgets in
// `otherWidgets` are taken over by the layout they are added to and must not be used in a second
// menu.
QvContextMenu *QvContextMenu::withMenuList(const std::vector<QvContextMenuList> &lists,
                                           const QString &footerText,
                                           std::vector<QWidget *> otherWidgets)
{
    auto *menu = new QvContextMenu;
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *items = new QWidget;
    auto *list = new QVBoxLayout(items);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // Consecutive items are separated: by a small gap after a gap, by a
    // divider after anything else. A null item is a list's closing gap.
    list->addItem(VSpace::make(Insets::xl() - Insets::xs()));
    std::vector<QWidget *> shown;
    // A list with entries a and b becomes header, a, b, null. That is laid out as header, divider,
    // a, divider, b, divider, medium gap; whatever follows is set off by the small gap instead of
    // a divider.
    for (const QvContextMenuList &menuList : lists) {
        shown.push_back(new QvContextMenuListHeader(menuList.title));
        for (const QvContextMenuEntryInformation &entry : menuList.entries) {
            shown.push_back(new QvContextMenuEntry(entry));
        }
        shown.push_back(nullptr);
    }
    shown.insert(shown.end(), otherWidgets.begin(), otherWidgets.end());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            if (shown[i - 1]) {
                list->addWidget(divider());
            } else {
                list->addItem(VSpace::xxs());
            }
        }
        if (shown[i]) {
            list->addWidget(shown[i]);
        } else {
            list->addItem(VSpace::med());
        }
    }
    // Takes up the spare height, so a short menu stays at the top of the scroll area instead of
    // spreading its rows.
    list->addStretch(1);
    auto *scroll = new QvScrollArea(items);
    column->addWidget(scroll, 1);
    if (!footerText.isEmpty()) {
        column->addItem(VSpace::med());
        auto *footer = new QvLabel(footerText, qvTheme().texts.contextMenuFooter);
        footer->setObjectName(QStringLiteral("QvContextMenuFooter"));
        column->addWidget(footer);
    }
    return menu;
}

QCoro::Task<> QvContextMenu::right(QPointer<QWidget> context, std::vector<QvContextMenuList> lists,
                                   QString footerText, std::vector<QWidget *> otherWidgets)
{
    // Not a coroutine itself: the menu and its sheet are built during this call, before open()
    // runs, and the caller gets the task that open() returns.
    return QvOverlayHost::open(std::move(context),
                               new QvSideSheetRoute(new QvSideSheet(
                                   withMenuList(lists, footerText, std::move(otherWidgets)))));
}

} // namespace orbilume::presentation
