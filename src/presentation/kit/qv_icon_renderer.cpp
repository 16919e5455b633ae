/*
 * Turns SVG assets into square pixmaps of a single colour. Both pixmap() overloads resolve their
 * icon to an asset path and end in render(), which looks for a finished pixmap first and only then
 * asks svg() for the parsed picture, paints it, tints it and stores the result. Both caches belong
 * to the one shared instance.
 */
#include "presentation/kit/qv_icon_renderer.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are registered explicitly (outside any namespace).
static void registerIconResources()
{
    Q_INIT_RESOURCE(app_icons);
}

namespace orbilume::presentation {

namespace {

constexpr int kMaxCachedPixmaps = 2000;

} // namespace

QvIconRenderer &QvIconRenderer::instance()
{
    static QvIconRenderer renderer;
    return renderer;
}

QvIconRenderer::QvIconRenderer()
{
    // Runs before the first lookup, because pictures can only be reached through the instance.
    registerIconResources();
}

QvIconRenderer::~QvIconRenderer() = default;

QString QvIconRenderer::resourcePath(const QString &assetPath)
{
    return QStringLiteral(":/") + assetPath;
}

QPixmap QvIconRenderer::pixmap(AppIcons icon, int size, const QColor &color, qreal dpr)
{
    return render(AppIconsPath::path(icon), size, color, dpr);
}

QPixmap QvIconRenderer::pixmap(QvStandardIcon icon, int size, const QColor &color, qreal dpr)
{
    return render(standardIconPath(icon), size, color, dpr);
}

QSvgRenderer *QvIconRenderer::svg(const QString &assetPath)
{
    auto found = m_svgs.constFind(assetPath);
    if (found == m_svgs.constEnd()) {
        auto renderer = std::make_shared<QSvgRenderer>(resourcePath(assetPath));
        // A picture that fails to parse is stored as null, so later requests get null without
        // reading it again.
        found = m_svgs.insert(assetPath, renderer->isValid() ? renderer : nullptr);
    }
    return found->get();
}

QPixmap QvIconRenderer::render(const QString &assetPath, int size, const QColor &color, qreal dpr)
{
    const QString key = assetPath + QLatin1Char('|') + QString::number(size) + QLatin1Char('|')
                        + QString::number(color.rgba(), 16) + QLatin1Char('|')
                        + QString::number(dpr);
    if (const auto cached = m_pixmaps.constFind(key); cached != m_pixmaps.constEnd()) {
        return *cached;
    }
    QSvgRenderer *renderer = svg(assetPath);
    if (!renderer || size <= 0) {
        return {};
    }
    // A 24x12 picture at size 48 becomes 48x24; with dpr 2 the image is 96x96, the target 96x48
    // and the origin (0, 24).
    const QSize logical = renderer->defaultSize().scaled(size, size, Qt::KeepAspectRatio);
    QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into the pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF target = QSizeF(logical) * dpr;
        const QPointF origin((image.width() - target.width()) / 2,
                             (image.height() - target.height()) / 2);
        renderer->render(&painter, QRectF(origin, target));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dpr);
    // A full cache is emptied as a whole. Pixmaps already handed out stay valid, since QPixmap
    // shares its data.
    if (m_pixmaps.size() >= kMaxCachedPixmaps) {
        m_pixmaps.clear();
    }
    m_pixmaps.insert(key, pixmap);
    return pixmap;
}

} // namespace orbilume::presentation
