#pragma once

#include "presentation/kit/qv_theme_data.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace orbilume::presentation {

/// A filled and bordered rounded box.
struct BoxDecoration
{
    std::optional<QColor> fill;
    std::optional<QColor> border;
    qreal borderWidth = 0;
    qreal topRadius = 6;
    qreal bottomRadius = 6;

    /// Paints the box into `rect`, the border inside it.
    void paint(QPainter &painter, const QRectF &rect) const;
};

/// The tile decorations of the theme.
struct BoxDecorations
{
    static BoxDecoration tile(const QvThemeData &theme);
    static BoxDecoration tileSelected(const QvThemeData &theme);
    static BoxDecoration stackedTile(const QvThemeData &theme);
    static BoxDecoration stackedTileSelected(const QvThemeData &theme);
    static BoxDecoration subTile(const QvThemeData &theme);
    static BoxDecoration qvInfoTile(const QvThemeData &theme);
    /// A dialog's or a sheet's surface, edged so that it stands apart from
    /// the dimmed page or the plan under it.
    static BoxDecoration surface(const QvThemeData &theme, qreal radius);
};

/// A widget that paints a box decoration behind its children. The
/// decoration is asked for at each paint, so it follows the theme.
class QvDecoratedBox : public QWidget
{
public:
    explicit QvDecoratedBox(std::function<BoxDecoration()> decoration, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<BoxDecoration()> m_decoration;
};

/// One box shadow.
struct QvShadow
{
    QColor color;
    qreal blur = 0;
    QPointF offset;
    qreal spread = 0;
};

struct Shadows
{
    static std::vector<QvShadow> bottomSheetShadow()
    {
        return {{QColor::fromRgba(0x26000000), 8, {0, 0}, 0}};
    }
    static std::vector<QvShadow> topAndLeft()
    {
        return {{QColor::fromRgba(0x26000000), 8, {-2, -2}, 2}};
    }
    static std::vector<QvShadow> bottomAndLeft()
    {
        return {{QColor::fromRgba(0x26000000), 8, {-2, 5}, 2}};
    }
};

/// A colour animation from `begin` to `end`.
struct QvColorTween
{
    QColor begin;
    QColor end;
};

/// The flashes of an assigned position in device assignment.
struct QvAnimationColors
{
    static QvColorTween assignSucceedAnimationColors(const QvColorScheme &scheme)
    {
        return {
            QColor::fromRgba(0xFF73BC0A),
            QColor::fromRgba(scheme.brightness == QvBrightness::light ? 0xFFE5E5E5 : 0xFF3C3C3C)};
    }
    static QvColorTween assignFailedAnimationColors(const QvColorScheme &)
    {
        return {QColor::fromRgba(0xFFCF0000), QColor::fromRgba(0xFFE5E5E5)};
    }
};

} // namespace orbilume::presentation
