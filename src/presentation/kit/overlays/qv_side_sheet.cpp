/*
 * Builds the side sheet's frame and the route that slides it in. The frame stacks header and
 * content in a layout, while the close control floats above them and is placed by hand on each
 * resize. The route runs one animation value from 0 to 1 after its first show; panelGeometry turns
 * that value into a position, and the route paints the sheet's shadow beside it. Closing looks up
 * the enclosing route through QvOverlayHost, so a control needs no pointer to its sheet.
 */
#include "presentation/kit/overlays/qv_side_sheet.h"

#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orbilume::presentation {

namespace {

constexpr int kCloseIconSize = 24;

} // namespace

QvSideSheet::QvSideSheet(QWidget *content, QWidget *header, QWidget *parent)
    : QWidget(parent)
    , m_close(new QvIconButton(
          AppIcons::close, [this] { close(this); }, kCloseIconSize, std::nullopt, true, this))
{
    setObjectName(QStringLiteral("QvSideSheet"));
    auto *column = new QVBoxLayout(this);
    const int margin = Insets::px(Insets::xxl());
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    if (header != nullptr) {
        // Right-aligned at its own width beside the close control, unless it
        // asks for the whole width (a title whose text part fills the row
        // and keeps clear of the close control itself).
        const bool spans = (header->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) != 0;
        if (spans) {
            column->addWidget(header);
        } else {
            auto *row = new QHBoxLayout;
            // The right margin keeps the header clear of the close control, which is not part of
            // this layout.
            row->setContentsMargins(0, 0, closeControlReach(), 0);
            row->addStretch(1);
            row->addWidget(header);
            column->addLayout(row);
        }
    }
    // The stretch gives the content the height that the header leaves.
    column->addWidget(content, 1);
    m_close->setObjectName(QStringLiteral("SideSheetCloseButton"));
    // Opaque in the sheet's colour: content that scrolls under the close
    // control does not show through it.
    m_close->setAutoFillBackground(true);
    m_close->setBackgroundRole(QPalette::Window);
    // The close control was created before the header and content, so it would lie beneath them
    // without this.
    m_close->raise();
    const auto applyTheme = [this] {
        QPalette palette = m_close->palette();
        palette.setColor(QPalette::Window, qvTheme().scaffoldBackgroundColor);
        m_close->setPalette(palette);
        update();
    };
    applyTheme();
    // With the sheet as context object, the connection ends when the sheet is destroyed.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, applyTheme);
}

int QvSideSheet::responsiveSideSheetWidth(QSize window)
{
    // A window 1000 wide gives a sheet of 500 on a tablet and 800 otherwise.
    return qRound(window.width() * (QvResponsive::isTablet(window) ? 0.5 : 0.8));
}

void QvSideSheet::close(const QWidget *inside)
{
    QvOverlayHost::popRouteOf(inside);
}

int QvSideSheet::closeControlReach()
{
    return kCloseIconSize + Insets::px(Insets::sm());
}

int QvSideSheet::headingLineCentre()
{
    // A heading (QvSideSheetHeader) starts 24 (scaled) into the content.
    const QvTextStyle title = QvSideSheetHeader::titleStyle();
    // The taller of the two counts: a line spacing of 28 with a font 32 high gives a box of 32, so
    // its centre lies 16 below its top.
    const qreal lineBox = qMax(title.lineSpacing(), QFontMetricsF(title.font()).height());
    return Insets::px(Insets::xl()) + qRound(lineBox / 2);
}

void QvSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), qvTheme().scaffoldBackgroundColor);
}

void QvSideSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centred on the first line of a heading.
    const int margin = Insets::px(Insets::xxl());
    const QSize size = m_close->sizeHint();
    const int lineCentre = margin + headingLineCentre();
    // The control's right edge meets the content's: in a sheet 500 wide with a margin of 32, a
    // control 24 wide starts at 444 and ends at 468.
    m_close->setGeometry(width() - margin - size.width(), lineCentre - size.height() / 2,
                         size.width(), size.height());
    m_close->raise();
}

QvSideSheetRoute::QvSideSheetRoute(QvSideSheet *sheet, QWidget *parent)
    : QvRoute(sheet,
              {.barrierDismissible = true,
               .backDismissible = true,
               .barrierColor = QColor::fromRgba(0x52000000)},
              parent)
    , m_slide(new QVariantAnimation(this))
{
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(200);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // The shadow is painted by the route and not by the sheet, so each step must repaint the route
    // as well as move the panel.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this] {
        placePanel();
        update();
    });
}

void QvSideSheetRoute::finishTransition()
{
    // Jumping to the end sets the value to 1, and stop() keeps the current time, so a later show
    // does not start the slide again.
    m_slide->setCurrentTime(m_slide->duration());
    m_slide->stop();
    placePanel();
}

bool QvSideSheetRoute::isSliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

QRect QvSideSheetRoute::panelGeometry(QRect area) const
{
    const int width = QvSideSheet::responsiveSideSheetWidth(area.size());
    const qreal shown = m_slide->currentValue().isValid() ? m_slide->currentValue().toDouble() : 0;
    // The offset runs from one sheet width (outside the window) to none.
    const int offset = qRound((1 - shown) * width);
    // QRect::right() is one less than the real edge, hence the + 1. In an area 1000 wide with a
    // sheet of 500, the left edge runs from 1000 (just outside) to 500.
    return QRect(area.right() + 1 - width + offset, area.top(), width, area.height());
}

void QvSideSheetRoute::paintEvent(QPaintEvent *event)
{
    // The barrier fills the whole route, so it has to be painted before the shadow.
    QvRoute::paintEvent(event);
    // The sheet's elevation: a soft shadow along its left edge.
    const QRect sheet = panel()->geometry();
    constexpr int kShadow = 15;
    QLinearGradient shade(sheet.left() - kShadow, 0, sheet.left(), 0);
    shade.setColorAt(0, QColor::fromRgba(0x00000000));
    shade.setColorAt(1, QColor::fromRgba(0x33000000));
    QPainter(this).fillRect(QRect(sheet.left() - kShadow, 0, kShadow, height()), shade);
}

void QvSideSheetRoute::showEvent(QShowEvent *event)
{
    QvRoute::showEvent(event);
    // Only a slide that has not begun starts here; hiding and showing the route again leaves a
    // finished sheet in place.
    if (m_slide->state() != QAbstractAnimation::Running && m_slide->currentTime() == 0) {
        m_slide->start();
    }
}

} // namespace orbilume::presentation
