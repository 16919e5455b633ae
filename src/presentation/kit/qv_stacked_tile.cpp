/*
 * Draws the same frame twice, shifted diagonally, behind a centred content widget, and repaints
 * when the theme changes.
 */
#include "presentation/kit/qv_stacked_tile.h"

#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kOffset = 5;

} // namespace

QvStackedTile::QvStackedTile(QWidget *content, bool isSelected, QWidget *parent)
    : QWidget(parent)
    , m_isSelected(isSelected)
{
    setObjectName(QStringLiteral("QvStackedTile"));
    setMinimumWidth(qRound(QvResponsive::minColumnWidth()));
    setMaximumWidth(qRound(QvResponsive::maxColumnWidth()));
    auto *layout = new QVBoxLayout(this);
    // The outer margin of 5 at the top and right holds the back frame.
    const QMargins padding = QvResponsive::tilePadding();
    // The offset is added just at the top and right, so the content is centred in the front frame
    // and not in the whole widget.
    layout->setContentsMargins(padding.left(), padding.top() + kOffset, padding.right() + kOffset,
                               padding.bottom());
    layout->addWidget(content, 0, Qt::AlignCenter);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvStackedTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &theme = qvTheme();
    const BoxDecoration frame = m_isSelected ? BoxDecorations::stackedTileSelected(theme)
                                             : BoxDecorations::stackedTile(theme);
    // At 200 by 100 the front frame is 195 by 95 at (0, 5). The back one, moved to (5, 0), ends
    // exactly at the right edge, so neither is cut off.
    const QRectF front(0, kOffset, width() - kOffset, height() - kOffset);
    // The back frame must be painted first for the front one to lie over it.
    frame.paint(painter, front.translated(kOffset, -kOffset));
    frame.paint(painter, front);
}

} // namespace orbilume::presentation
