/*
 * Paints rounded boxes with optional fill and border, and supplies the theme's ready-made
 * decorations for tiles, sheets and info boxes. The factories only fill in a value from the theme
 * they are given; drawing happens when QvDecoratedBox asks its callback for a decoration and has
 * it painted over its whole area.
 */
#include "presentation/kit/box_decorations.h"

#include "presentation/kit/qv_responsive.h"

#include <QPainter>
#include <QPainterPath>

namespace orbilume::presentation {

namespace {

// Runs clockwise from the top left. Each corner is a quadratic curve with its control point on the
// rectangle's corner, close to a circular arc but not exactly one.
QPainterPath roundedPath(const QRectF &r, qreal top, qreal bottom)
{
    QPainterPath path;
    path.moveTo(r.left() + top, r.top());
    path.lineTo(r.right() - top, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + top);
    path.lineTo(r.right(), r.bottom() - bottom);
    path.quadTo(r.right(), r.bottom(), r.right() - bottom, r.bottom());
    path.lineTo(r.left() + bottom, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bottom);
    path.lineTo(r.left(), r.top() + top);
    path.quadTo(r.left(), r.top(), r.left() + top, r.top());
    path.closeSubpath();
    return path;
}

} // namespace

void BoxDecoration::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke lies half on each side of its path, so moving the path in by half the width keeps
    // the border inside the rectangle. With width 2 and radius 6, a 100 x 40 box gets a 98 x 38
    // path with radius 5. The radius stops at 0 for square corners.
    const qreal inset = border ? borderWidth / 2 : 0;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    const QPainterPath path =
        roundedPath(r, qMax(0.0, topRadius - inset), qMax(0.0, bottomRadius - inset));
    if (fill) {
        painter.fillPath(path, *fill);
    }
    // The width test matters: Qt draws a pen of width 0 as a one-pixel line, not as nothing.
    if (border && borderWidth > 0) {
        painter.strokePath(path, QPen(*border, borderWidth));
    }
    painter.restore();
}

QvDecoratedBox::QvDecoratedBox(std::function<BoxDecoration()> decoration, QWidget *parent)
    : QWidget(parent)
    , m_decoration(std::move(decoration))
{}

void QvDecoratedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_decoration().paint(painter, rect());
}

BoxDecoration BoxDecorations::tile(const QvThemeData &theme)
{
    return {std::nullopt, theme.colors.tileBorder, 2, Corners::smBorderCircular,
            Corners::smBorderCircular};
}

BoxDecoration BoxDecorations::tileSelected(const QvThemeData &theme)
{
    return {std::nullopt, theme.colors.selectedBorder, 2, Corners::smBorderCircular,
            Corners::smBorderCircular};
}

BoxDecoration BoxDecorations::stackedTile(const QvThemeData &theme)
{
    return {theme.colorScheme.surface, theme.colors.tileBorder, 2, Corners::smBorderCircular,
            Corners::smBorderCircular};
}

BoxDecoration BoxDecorations::stackedTileSelected(const QvThemeData &theme)
{
    return {theme.colorScheme.surface, theme.colors.selectedBorder, 2, Corners::smBorderCircular,
            Corners::smBorderCircular};
}

BoxDecoration BoxDecorations::subTile(const QvThemeData &theme)
{
    const QColor fill = QColor::fromRgba(theme.isDark() ? 0xFF3C3C3C : 0xFFE5E5E5);
    // Only the lower corners are rounded; the top radius is 0.
    return {fill, std::nullopt, 0, 0, Corners::qvSubTileBorderRadius};
}

BoxDecoration BoxDecorations::surface(const QvThemeData &theme, qreal radius)
{
    return {theme.colorScheme.surface, theme.colors.surfaceEdge, 1, radius, radius};
}

BoxDecoration BoxDecorations::qvInfoTile(const QvThemeData &theme)
{
    // An invalid QColor marks a scheme without a container colour, and the plain secondary colour
    // takes its place.
    const QColor fill = theme.colorScheme.secondaryContainer.isValid()
                            ? theme.colorScheme.secondaryContainer
                            : theme.colorScheme.secondary;
    return {fill, std::nullopt, 0, Corners::smBorderCircular, Corners::smBorderCircular};
}

} // namespace orbilume::presentation
