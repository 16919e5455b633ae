/*
 * Draws a floor's room outlines and device positions, with three levels of caching. rebuild turns
 * the floor's values into rooms, positions and deduplicated looks; sprite keeps a picture of each
 * look per zoom, turn and pixel ratio; and paint keeps a layer, a picture of the plan somewhat
 * larger than the view. A pan copies the layer, while a new zoom or turn draws another through
 * drawBands and paintPlan. Looks, sprites and layers depend on one another in that order, so a
 * change to one must drop those after it.
 */
#include "presentation/floor_plan/floor_plan_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbilume::presentation {

using application::FloorPlanDevice;
using application::FloorPlanDevicePosition;
using application::FloorPlanPositionAttributes;
using application::QvOpacity;

namespace {

// Lengths are in metres of the plan, from the centre of a position; the transform turns them into
// pixels. At 50 pixels per metre the pie has a radius of 15.
constexpr double kPieRadius = 0.3;
constexpr double kHighlightRadius = 0.35;
constexpr double kStrokeWidth = 0.1;
constexpr double kSymbolDiscRadius = 0.75 * 0.3;
constexpr double kOutlineRingRadius = 0.25;
constexpr double kThinRingRadius = 0.3;
constexpr double kThinRingWidth = 0.02;
constexpr double kBadgeRadius = 0.39;
constexpr double kExclamationUnit = 0.0325;
constexpr double kOutlineWidth = 0.05;
/// Half the side of a position's picture: the badge reaches 0.78 m out.
constexpr double kSpriteHalfSide = 0.8;
/// Larger pictures are drawn directly: at that zoom only a few positions show.
constexpr double kLargestSprite = 192.0;
/// How many zoom steps keep their pictures, and how many bytes they may hold.
constexpr size_t kSpriteSets = 6;
// A picture of 192 by 192 pixels takes 147,456 bytes, so about 170 of the largest fit.
constexpr qsizetype kSpriteBytes = 24 * 1024 * 1024;

// Replaces the alpha of the colour rather than multiplying it: an opacity of 0.5 gives 128
// whatever the alpha was. The opacity must lie between 0 and 1.
QRgb faded(QRgb color, double opacity)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color),
                 static_cast<int>(std::round(255.0 * opacity)));
}

QPen roundPen(QColor color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void strokeCircle(QPainter &painter, QPointF centre, double radius, QColor color, double width)
{
    painter.setPen(roundPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

void fillCircle(QPainter &painter, QPointF centre, double radius, QColor color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
}

// Two looks with equal keys share one index and one picture, so each field that paintLook reads
// must be in the key. The part after the sectors has a fixed length, so looks with different
// numbers of sectors have keys of different lengths. The theme's colours are not in it, which is
// why setColors has to rebuild.
QByteArray keyOf(const FloorPlanPainter::Look &look)
{
    QByteArray key;
    key.reserve(int(16 + 4 * look.sectors.size()));
    for (const QRgb color : look.sectors) {
        key.append(reinterpret_cast<const char *>(&color), sizeof color);
    }
    key.append('|');
    key.append(reinterpret_cast<const char *>(&look.ring), sizeof look.ring);
    key.append(char(look.thinRing));
    key.append(char(look.type));
    key.append(char(look.hasError));
    key.append(char(look.highlighted));
    key.append(reinterpret_cast<const char *>(&look.opacity), sizeof look.opacity);
    return key;
}

} // namespace

FloorPlanColors FloorPlanColors::forTheme(bool isDark, QColor primary)
{
    if (isDark) {
        return {QColor(0xFFFFFFFF), QColor(0xFF000000), QColor(0xFFE5E5E5), primary};
    }
    return {QColor(0xFF000000), QColor(0xFFFFFFFF), QColor(0xFF888888), primary};
}

// The values are kept so that setColors can rebuild from them later. The highlighted ids stay as
// they are and apply to the new floor too.
void FloorPlanPainter::setFloor(const application::FloorPlanRoomMap &rooms,
                                const application::FloorPlanPositionMap &positions,
                                const application::FloorPlanAttributeList &attributes,
                                const application::FloorPlanDeviceMap &devices,
                                const application::FloorPlanGroupMap &groups)
{
    m_roomValues = rooms;
    m_positionValues = positions;
    m_attributeValues = attributes;
    m_devices = devices;
    m_groups = groups;
    rebuild();
}

// Each position already holds the index of its plain and of its highlighted look, so only a flag
// changes here and the sprites stay valid. The layers must go, as the old rings are painted into
// them.
void FloorPlanPainter::setHighlighted(const core::OrderedSet<QString> &ids)
{
    m_highlighted = ids;
    dropLayers();
    for (Position &position : m_positions) {
        position.highlighted = ids.contains(position.id);
    }
}

// The colours are baked into the looks and the pictures, so a change needs a full rebuild; equal
// colours return early to keep the caches.
void FloorPlanPainter::setColors(const FloorPlanColors &colors)
{
    if (colors == m_colors) {
        return;
    }
    m_colors = colors;
    rebuild();
}

// Reduces a position to what decides its picture, without its id or place, so that similar
// positions share one look.
FloorPlanPainter::Look FloorPlanPainter::lookOf(const FloorPlanDevicePosition &position,
                                                const FloorPlanPositionAttributes &attributes,
                                                bool highlighted) const
{
    Look look;
    look.type = position.plannedType;
    look.hasError = attributes.hasError;
    look.highlighted = highlighted;
    look.opacity = application::opacityValue(attributes.opacity);

    std::vector<const FloorPlanDevice *> devices;
    for (const QString &id : position.devices) {
        // Ids without a known device are skipped. A position left with no device at all gets the
        // thin ring.
        if (const FloorPlanDevice *device = m_devices.find(id)) {
            devices.push_back(device);
        }
    }
    std::vector<QRgb> colors;
    const bool anyGrouped = std::any_of(devices.begin(), devices.end(), [](const auto *device) {
        return !device->groups.isEmpty();
    });
    // One colour per membership: with device A in a red and a blue group, B in the red one and C
    // in none, there are three entries, one blue and two red. Devices without a group add nothing
    // as soon as one device has a group; if none has, they share a single grey. A group id that is
    // not found also gives grey.
    if (anyGrouped) {
        for (const FloorPlanDevice *device : devices) {
            for (const QString &groupId : device->groups) {
                const application::FloorPlanGroup *group = m_groups.find(groupId);
                colors.push_back(group != nullptr ? group->paletteColor
                                                  : m_colors.neutralGrey.rgba());
            }
        }
        // Sorted so that the same colours in another order of devices give the same key and share
        // a look.
        std::sort(colors.begin(), colors.end());
    } else if (!devices.empty()) {
        colors.push_back(m_colors.neutralGrey.rgba());
    }

    // A filled position shows its colours as a pie. An unfilled light shows a ring instead, in its
    // colour if there is just one entry, else in the foreground colour; other unfilled types have
    // just their symbol.
    if (attributes.isFilled) {
        for (const QRgb color : colors) {
            look.sectors.push_back(faded(color, look.opacity));
        }
    } else if (look.type == domain::DeviceType::light && !devices.empty()) {
        look.ring =
            faded(colors.size() == 1 ? colors.front() : m_colors.foreground.rgba(), look.opacity);
    }
    look.thinRing = devices.empty();
    return look;
}

// Returns the index of an equal look or appends this one. The index is also the place of the
// look's picture in every SpriteSet.
int FloorPlanPainter::lookIndex(const Look &look)
{
    const QByteArray key = keyOf(look);
    if (const auto found = m_lookIndex.constFind(key); found != m_lookIndex.constEnd()) {
        return found.value();
    }
    const int index = int(m_looks.size());
    m_looks.push_back(look);
    m_lookIndex.insert(key, index);
    return index;
}

// Sprite sets are addressed by look index, so they have to be cleared together with m_looks: the
// indices start again from 0 and would pick old pictures.
void FloorPlanPainter::rebuild()
{
    m_rooms.clear();
    m_positions.clear();
    m_looks.clear();
    m_lookIndex.clear();
    m_spriteSets.clear();
    dropLayers();
    m_planBox = QRectF();
    for (const auto &[roomId, room] : m_roomValues) {
        Room cached;
        for (const domain::Point &corner : room.absoluteCorners()) {
            cached.corners.append(QPointF(corner.x, corner.y));
        }
        cached.box = cached.corners.boundingRect();
        m_planBox = m_planBox.isNull() ? cached.box : m_planBox.united(cached.box);
        for (const QString &id : room.devicePositions) {
            const std::optional<size_t> index = m_positionValues.indexOf(id);
            if (!index) {
                continue;
            }
            // The one index serves both the position and its attributes, so the attribute list
            // must follow the order of the position map.
            const FloorPlanDevicePosition &position =
                m_positionValues.begin()[qsizetype(*index)].second;
            const FloorPlanPositionAttributes attributes =
                application::attributesAt(m_attributeValues, *index);
            // Invisible positions get no entry at all, so painting does not have to test for them.
            if (attributes.opacity == QvOpacity::invisible) {
                continue;
            }
            const domain::Point centre = position.centre();
            Position entry{
                id, QPointF(centre.x, centre.y), lookIndex(lookOf(position, attributes, false)),
                lookIndex(lookOf(position, attributes, true)), m_highlighted.contains(id)};
            // Taken before the push_back, when the size is the index of the entry to come. Rooms
            // hold indices because pointers would not survive the vector's growth.
            cached.positions.push_back(int(m_positions.size()));
            m_positions.push_back(std::move(entry));
        }
        m_rooms.push_back(std::move(cached));
    }
}

// Draws in plan units around `c`, pen widths included; the painter must already carry the scale.
// `pixelsPerMetre` just sets how finely the pie's arcs are divided. Later steps cover earlier
// ones, so their order matters.
void FloorPlanPainter::paintLook(QPainter &painter, QPointF c, const Look &look,
                                 double pixelsPerMetre) const
{
    // 1. Pie: sectors from 12 o'clock clockwise.
    const qsizetype n = qsizetype(look.sectors.size());
    if (n == 1) {
        fillCircle(painter, c, kPieRadius, QColor::fromRgba(look.sectors.front()));
    } else if (n > 1) {
        // Each wedge is a polygon with a corner about every 2 device pixels
        // of arc: flattening arcs through a painter path costs far more.
        const int corners =
            std::clamp(int(std::ceil(std::numbers::pi * kPieRadius * pixelsPerMetre)), 16, 256);
        // At 100 pixels per metre the whole circle gets 95 corners, and with three sectors each
        // wedge gets 32 steps. At least 2 steps keep a narrow wedge from becoming a plain
        // triangle.
        const int perSector = std::max(2, int(std::ceil(double(corners) / double(n))));
        const double sweep = 2 * std::numbers::pi / double(n);
        // The centre plus perSector + 1 points on the arc, both ends included. The same polygon is
        // refilled for each sector.
        QPolygonF wedge(perSector + 2);
        painter.setPen(Qt::NoPen);
        for (qsizetype i = 0; i < n; ++i) {
            // Clockwise from 12 o'clock, with y downwards.
            const double start = double(i) * sweep - std::numbers::pi / 2;
            wedge[0] = c;
            for (int k = 0; k <= perSector; ++k) {
                const double angle = start + sweep * k / perSector;
                wedge[k + 1] = c + kPieRadius * QPointF(std::cos(angle), std::sin(angle));
            }
            painter.setBrush(QColor::fromRgba(look.sectors[size_t(i)]));
            painter.drawPolygon(wedge);
        }
    }
    // 2. Highlight ring at full strength.
    if (look.highlighted) {
        // Starts at 0.30, where the pie ends, so it surrounds the sectors without hiding them.
        strokeCircle(painter, c, kHighlightRadius, m_colors.highlight, kStrokeWidth);
    }
    const QColor foreground = QColor::fromRgba(faded(m_colors.foreground.rgba(), look.opacity));
    if (look.type != domain::DeviceType::light) {
        // 3. Disc and symbol of a sensor or a pushbutton.
        fillCircle(painter, c, kSymbolDiscRadius,
                   QColor::fromRgba(faded(m_colors.background.rgba(), look.opacity)));
        if (look.type == domain::DeviceType::basicSensor) {
            // The corners lie at about (0, -0.124) and (±0.113, 0.069). The pen rounds them and
            // adds 0.04 all round, which still stays inside the disc's radius of 0.225.
            const double k = 0.08 * std::sqrt(2.0);
            const double low = -k / 10 + 0.08;
            QPainterPath triangle(c + QPointF(0, -k / 10 - k));
            triangle.lineTo(c + QPointF(k, low));
            triangle.lineTo(c + QPointF(-k, low));
            triangle.closeSubpath();
            QPen pen(foreground, 0.08);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(foreground);
            painter.drawPath(triangle);
        } else {
            // Types other than light and basicSensor all get this rounded square.
            painter.setPen(Qt::NoPen);
            painter.setBrush(foreground);
            painter.drawRoundedRect(QRectF(c - QPointF(0.13, 0.13), QSizeF(0.26, 0.26)), 0.04,
                                    0.04);
        }
    } else if (look.ring != 0) {
        // 4. Outline ring of a light that is not filled.
        strokeCircle(painter, c, kOutlineRingRadius, QColor::fromRgba(look.ring), kStrokeWidth);
    }
    // 5. Thin ring of a position without devices.
    if (look.thinRing) {
        strokeCircle(painter, c, kThinRingRadius, foreground, kThinRingWidth);
    }
    // 6. Error badge at full strength.
    if (look.hasError) {
        // The badge's centre is up and to the right, so its far edges lie 0.39 + 0.39 = 0.78 from
        // the position's centre. A larger badge needs a larger kSpriteHalfSide, or its picture
        // cuts it off.
        const QPointF b = c + QPointF(kBadgeRadius, -kBadgeRadius);
        fillCircle(painter, b, kBadgeRadius, QColor(0xFFCF0000));
        const double u = kExclamationUnit;
        painter.setBrush(QColor(0xFFFFFFFF));
        // The bar runs from 5.5 units above the badge's centre to 1.5 below, and the dot from 4 to
        // 6 below. fillCircle has left the painter without a pen, so neither gets an outline.
        painter.drawRect(QRectF(b + QPointF(-u / 2, -2 * u - 3.5 * u), QSizeF(u, 7 * u)));
        painter.drawEllipse(b + QPointF(0, 5 * u), u, u);
    }
}

// Sets are ordered by last use, newest in front. Scales are compared exactly, as a picture fits no
// other scale without resampling. The returned reference holds until the next call, which may
// reorder or remove sets.
FloorPlanPainter::SpriteSet &FloorPlanPainter::spriteSet(double scale, int rotation, qreal dpr)
{
    const auto found = std::find_if(m_spriteSets.begin(), m_spriteSets.end(), [&](const auto &set) {
        return set.scale == scale && set.rotation == rotation && set.dpr == dpr;
    });
    if (found != m_spriteSets.end()) {
        std::rotate(m_spriteSets.begin(), found, found + 1);
        return m_spriteSets.front();
    }
    if (m_spriteSets.size() >= kSpriteSets) {
        m_spriteSets.pop_back();
    }
    // Starts with a null picture for each look; sprite draws one when it is first needed.
    SpriteSet set{scale, rotation, dpr, std::vector<QImage>(m_looks.size()), 0};
    m_spriteSets.insert(m_spriteSets.begin(), std::move(set));
    return m_spriteSets.front();
}

// `set` must be the front set: making room removes sets from the back and leaves at least one, so
// the front one and the returned picture stay valid.
const QImage &FloorPlanPainter::sprite(SpriteSet &set, int look)
{
    const double scale = set.scale;
    const int rotation = set.rotation;
    const qreal dpr = set.dpr;
    QImage &image = set.images[size_t(look)];
    if (image.isNull()) {
        // At 50 pixels per metre and a pixel ratio of 2 the side is 1.6 * 50 * 2 = 160 device
        // pixels.
        const int side = int(std::ceil(2 * kSpriteHalfSide * scale * dpr));
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(side / 2.0, side / 2.0);
        // The picture turns with the plan: after one quarter turn the error badge sits at the
        // lower right.
        painter.rotate(90.0 * rotation);
        painter.scale(scale * dpr, scale * dpr);
        paintLook(painter, QPointF(0, 0), m_looks[size_t(look)], scale * dpr);
        painter.end();
        // Set after painting, since the transform above already includes `dpr`; set earlier, the
        // painter would apply it twice.
        image.setDevicePixelRatio(dpr);
        set.bytes += image.sizeInBytes();
        // The older sets go first when the pictures grow too large.
        qsizetype total = 0;
        for (const SpriteSet &kept : m_spriteSets) {
            total += kept.bytes;
        }
        while (total > kSpriteBytes && m_spriteSets.size() > 1) {
            total -= m_spriteSets.back().bytes;
            m_spriteSets.pop_back();
        }
    }
    return image;
}

// Needed whenever what the plan shows changes: paint compares just geometry and pixel ratio and
// would go on copying the old picture.
void FloorPlanPainter::dropLayers()
{
    m_layer = {};
    m_next = {};
    m_spare = {};
}

// Keeps the picture of a discarded layer for drawBands to reuse, in place of any earlier spare. A
// layer without a picture leaves the spare alone.
void FloorPlanPainter::recycle(Layer layer)
{
    if (!layer.image.isNull()) {
        m_spare = std::move(layer.image);
    }
}

namespace {

// Compares scale and turn but not the translation, so two transforms that differ by a pan count as
// the same.
bool sameLinearPart(const QTransform &a, const QTransform &b)
{
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22();
}

/// How far a pan moved the plan since `layer` was drawn.
QPointF shiftSince(const QTransform &layer, const QTransform &planToScreen)
{
    // Correct for the whole plan only if both transforms have the same linear part, as then every
    // point moves as far as the origin does: from (100, 50) to (130, 50) gives (30, 0).
    return planToScreen.map(QPointF(0, 0)) - layer.map(QPointF(0, 0));
}

} // namespace

// Moves the visible area back to where it was when the layer was drawn. Parts beyond `reach` are
// empty, so the layer need not contain them.
bool FloorPlanPainter::covers(const Layer &layer, const QTransform &planToScreen,
                              const QRectF &visible, qreal dpr) const
{
    return layer.dpr == dpr && sameLinearPart(planToScreen, layer.transform)
           && layer.area.contains(visible.translated(-shiftSince(layer.transform, planToScreen))
                                      .intersected(layer.reach));
}

// Sets the geometry and draws nothing yet. `reach` is the plan's box plus half a sprite, because
// symbols at the outer walls stick out of it.
FloorPlanPainter::Layer FloorPlanPainter::startLayer(const QTransform &planToScreen, int rotation,
                                                     double scale, const QRectF &visible,
                                                     qreal dpr) const
{
    Layer layer;
    layer.reach =
        planToScreen.mapRect(m_planBox).adjusted(-kSpriteHalfSide * scale, -kSpriteHalfSide * scale,
                                                 kSpriteHalfSide * scale, kSpriteHalfSide * scale);
    // A view of 800 by 600 gets 200 on each side, so a pan of 150 can still copy the layer.
    const double margin = std::max(visible.width(), visible.height()) / 4;
    layer.area = QRectF(visible.adjusted(-margin, -margin, margin, margin)
                            .intersected(layer.reach)
                            .toAlignedRect());
    layer.transform = planToScreen;
    layer.rotation = rotation;
    layer.dpr = dpr;
    return layer;
}

QRectF FloorPlanPainter::bandRect(const Layer &layer, int band) const
{
    // Whole pixels, so that neighbouring bands meet without a seam.
    const auto rowOf = [&layer](int index) {
        return layer.area.top() + std::round(layer.area.height() * index / kBands);
    };
    return QRectF(layer.area.left(), rowOf(band), layer.area.width(),
                  rowOf(band + 1) - rowOf(band));
}

// Draws up to `count` further bands; layer.bands counts the finished ones, so the next call goes
// on from there.
void FloorPlanPainter::drawBands(Layer &layer, double scale, int count)
{
    const QSize pixels = (layer.area.size() * layer.dpr).toSize();
    // With nothing to draw the layer counts as finished, so that paint does not wait for bands.
    // Its picture stays null, which copyLayer skips.
    if (pixels.isEmpty()) {
        layer.bands = kBands;
        return;
    }
    if (layer.image.isNull()) {
        // Each band is cleared before it is drawn, so a spare picture will do.
        if (m_spare.size() == pixels && m_spare.devicePixelRatio() == layer.dpr) {
            layer.image = std::exchange(m_spare, QImage());
        } else {
            layer.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            layer.image.setDevicePixelRatio(layer.dpr);
        }
    }
    QPainter painter(&layer.image);
    // From here on the painter takes screen coordinates, with the area's corner at the picture's
    // origin.
    painter.translate(-layer.area.topLeft());
    for (const int last = std::min(kBands, layer.bands + count); layer.bands < last;
         ++layer.bands) {
        const QRectF band = bandRect(layer, layer.bands);
        painter.save();
        painter.setClipRect(band);
        // Source mode writes the transparent pixels over the old ones; blending them with
        // SourceOver would change nothing and leave a spare's picture showing through.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(band, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The band acts as the visible area. A symbol across a border is drawn in both bands, and
        // the clip leaves each its part.
        paintPlan(painter, layer.transform, layer.rotation, scale, band, layer.dpr);
        painter.restore();
    }
}

void FloorPlanPainter::paintScaledLayer(QPainter &painter, const QTransform &planToScreen) const
{
    // Only where the new plan has no finished band yet.
    const QPointF shift = shiftSince(m_next.transform, planToScreen);
    // Reaches from the first unfinished band to the bottom of the area, then moves with any pan
    // since m_next was started.
    QRectF pending = bandRect(m_next, m_next.bands);
    pending.setBottom(m_next.area.bottom());
    painter.save();
    painter.setClipRect(pending.translated(shift), Qt::IntersectClip);
    // Without smoothing: a filtered copy of the whole area costs several
    // milliseconds, and this picture stands only until the bands replace it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // From the old screen coordinates through the plan to the new ones.
    painter.setTransform(m_layer.transform.inverted() * planToScreen, true);
    painter.drawImage(m_layer.area.topLeft(), m_layer.image);
    painter.restore();
}

// With a pixel ratio of 2, a corner at 10.3 is 20.6 device pixels, rounded to 21 and drawn at
// 10.5.
void FloorPlanPainter::copyLayer(QPainter &painter, const Layer &layer,
                                 const QTransform &planToScreen, qreal dpr) const
{
    if (layer.image.isNull()) {
        return;
    }
    const QPointF at = layer.area.topLeft() + shiftSince(layer.transform, planToScreen);
    // Whole device pixels, so that the copy is not resampled.
    painter.drawImage(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr),
                      layer.image);
}

// Either copies a layer that still fits, shows the old one transformed while m_next grows, or
// draws a new one at once. In the progressive case the first call just starts m_next and each
// later one adds a band, until the last band makes it m_layer.
void FloorPlanPainter::paint(QPainter &painter, const QTransform &planToScreen, int rotation,
                             double scale, const QRectF &visible, Quality quality)
{
    if (scale <= 0 || m_rooms.empty()) {
        return;
    }
    const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // A pan only moves the plan: the layer drawn for the same zoom and turn
    // is copied at its new place while it still covers the area.
    if (covers(m_layer, planToScreen, visible, dpr)) {
        // The current layer fits again, for example after zooming back, so a half-drawn successor
        // is given up.
        recycle(std::exchange(m_next, {}));
    } else if (quality == Quality::progressive && !m_layer.image.isNull() && m_layer.dpr == dpr) {
        // A zoom step or a quarter turn shows the last plan scaled or turned;
        // the exact one is drawn a band per frame once the view rests.
        if (covers(m_next, planToScreen, visible, dpr)) {
            drawBands(m_next, scale, 1);
        } else {
            recycle(std::exchange(m_next, startLayer(planToScreen, rotation, scale, visible, dpr)));
        }
        if (m_next.bands < kBands) {
            paintScaledLayer(painter, planToScreen);
            copyLayer(painter, m_next, planToScreen, dpr);
            return;
        }
        // The finished layer takes over and leaves m_next empty; the picture it replaces becomes
        // the spare.
        recycle(std::exchange(m_layer, std::exchange(m_next, {})));
    } else {
        // Reached for a quality other than progressive, without an earlier picture, or after a
        // change of pixel ratio: all bands are drawn in this call.
        recycle(std::exchange(m_next, {}));
        recycle(std::exchange(m_layer, startLayer(planToScreen, rotation, scale, visible, dpr)));
        drawBands(m_layer, scale, kBands);
    }
    copyLayer(painter, m_layer, planToScreen, dpr);
}

void FloorPlanPainter::paintPlan(QPainter &painter, const QTransform &planToScreen, int rotation,
                                 double scale, const QRectF &visible, qreal dpr)
{
    // True up to 120 device pixels per metre, where the side reaches 192.
    const bool useSprites = 2 * kSpriteHalfSide * scale * dpr <= kLargestSprite;
    SpriteSet *sprites = useSprites ? &spriteSet(scale, rotation, dpr) : nullptr;
    const double reach = kSpriteHalfSide * scale;
    // A symbol whose centre lies just outside the area can still reach into it, so the test on
    // centres allows for half a sprite.
    const QRectF reachable = visible.adjusted(-reach, -reach, reach, reach);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Outlines thinner than a pixel are drawn as hairlines whose strength
    // stands for their width: the same look, without stroking every frame.
    const double outlineWidth = kOutlineWidth * scale;
    QColor outlineColor = m_colors.foreground;
    // At 10 pixels per metre the outline would be 0.5 wide, so a hairline with half the alpha is
    // drawn. Below 5 pixels per metre the factor stays at 0.25, so that the walls do not fade
    // away.
    if (outlineWidth < 1.0) {
        outlineColor.setAlphaF(outlineColor.alphaF() * std::max(outlineWidth, 0.25));
    }
    QPen outline(outlineColor, outlineWidth < 1.0 ? 0.0 : outlineWidth);
    outline.setCapStyle(Qt::SquareCap);
    outline.setJoinStyle(Qt::MiterJoin);
    for (const Room &room : m_rooms) {
        if (planToScreen.mapRect(room.box).intersects(reachable)) {
            // The corners are mapped here rather than by the painter, so that the pen's width is
            // in screen pixels. m_mapped is a member so that its memory can be reused from room to
            // room.
            m_mapped.resize(room.corners.size());
            for (qsizetype i = 0; i < room.corners.size(); ++i) {
                m_mapped[i] = planToScreen.map(room.corners[i]);
            }
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(m_mapped);
        }
        // Positions are tested on their own, outside the check on the room's box, as they may lie
        // beyond it.
        for (const int index : room.positions) {
            const Position &position = m_positions[size_t(index)];
            const QPointF centre = planToScreen.map(position.centre);
            if (!reachable.contains(centre)) {
                continue;
            }
            const int look = position.highlighted ? position.highlightedLook : position.look;
            if (sprites != nullptr) {
                const QImage &image = sprite(*sprites, look);
                // Whole device pixels: a picture drawn between them would be resampled.
                const double half = image.width() / 2.0;
                // With a pixel ratio of 2, a centre at 100.3 and a picture 160 wide, 200.6 - 80 =
                // 120.6 becomes 121, so the left edge lies at 60.5.
                const QPointF topLeft(std::round(centre.x() * dpr - half) / dpr,
                                      std::round(centre.y() * dpr - half) / dpr);
                painter.drawImage(topLeft, image);
            } else {
                painter.save();
                // paintLook expects plan units, so the plan's transform is added to the painter's
                // own for this one symbol and undone by restore.
                painter.setTransform(planToScreen, true);
                paintLook(painter, position.centre, m_looks[size_t(look)], scale * dpr);
                painter.restore();
            }
        }
    }
    painter.restore();
}

} // namespace orbilume::presentation
