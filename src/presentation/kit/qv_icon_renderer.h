#pragma once

#include "presentation/kit/app_icons.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

#include <memory>

class QSvgRenderer;

namespace orbilume::presentation {

/// Draws the SVG pictograms tinted in one colour: every painted pixel takes
/// the colour and keeps its coverage (source-in), so the artwork's own
/// colours never show. Parsed pictures and tinted pixmaps are cached.
class QvIconRenderer
{
public:
    static QvIconRenderer &instance();
    ~QvIconRenderer();

    /// A square pixmap of `size` logical pixels at the device pixel ratio;
    /// a null pixmap when the asset is missing.
    QPixmap pixmap(AppIcons icon, int size, const QColor &color, qreal devicePixelRatio = 1.0);
    QPixmap pixmap(QvStandardIcon icon, int size, const QColor &color,
                   qreal devicePixelRatio = 1.0);

    /// The resource path of an asset path (":/" + path).
    static QString resourcePath(const QString &assetPath);

private:
    QvIconRenderer();
    QPixmap render(const QString &assetPath, int size, const QColor &color, qreal dpr);
    QSvgRenderer *svg(const QString &assetPath);

    QHash<QString, std::shared_ptr<QSvgRenderer>> m_svgs;
    QHash<QString, QPixmap> m_pixmaps;
};

} // namespace orbilume::presentation
