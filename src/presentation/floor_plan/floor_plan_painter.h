#pragma once

#include "application/floor_plan/floor_plan_rooms.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPolygonF>
#include <QTransform>

#include <vector>

class QPainter;

namespace orbilume::presentation {

/// The four colours of the floor plan, from the theme.
struct FloorPlanColors
{
    QColor foreground;
    QColor background;
    QColor neutralGrey;
    QColor highlight;

    static FloorPlanColors forTheme(bool isDark, QColor primary);
    bool operator==(const FloorPlanColors &) const = default;
};

/// Draws rooms and device positions in plan metres through a plan-to-device
/// transform. What does not change between frames is kept: the room
/// polygons, each position's look, and, per scale and quarter turn, one
/// pre-rendered picture of every distinct look, so that a frame while
/// panning only maps corners and copies pictures.
class FloorPlanPainter
{
public:
    /// Takes over a floor, with the renderer's attributes of its positions
    /// (in the order of `positions`); rebuilds the room and position caches.
    void setFloor(const application::FloorPlanRoomMap &rooms,
                  const application::FloorPlanPositionMap &positions,
                  const application::FloorPlanAttributeList &attributes,
                  const application::FloorPlanDeviceMap &devices,
                  const application::FloorPlanGroupMap &groups);
    void setHighlighted(const core::OrderedSet<QString> &ids);
    void setColors(const FloorPlanColors &colors);

    /// How a frame that needs the plan at a new zoom is drawn: `exact` draws
    /// it at once; `progressive` shows the plan drawn before, scaled, and
    /// draws the exact plan in bands over this and the following frames,
    /// so that no zoom step costs a whole redraw in one frame.
    enum class Quality
    {
        exact,
        progressive
    };

    /// Paints the floor. `planToScreen` maps plan metres to the painter's
    /// coordinates: a scale by `scale` (pixels per metre), `rotation`
    /// clockwise quarter turns and a translation. `visible` is the part of
    /// the painter's coordinates that needs painting.
    void paint(QPainter &painter, const QTransform &planToScreen, int rotation, double scale,
               const QRectF &visible, Quality quality = Quality::exact);
    /// A progressive frame left the exact plan unfinished: paint again.
    bool hasPendingWork() const { return m_next.dpr > 0; }

    /// One position's picture in plan metres around `centre` (also what the
    /// cached pictures hold).
    struct Look
    {
        std::vector<QRgb> sectors; // faded, ascending by value before fading
        QRgb ring = 0;             // the outline ring of an unfilled light; 0 for none
        bool thinRing = false;     // no devices
        domain::DeviceType type = domain::DeviceType::light;
        bool hasError = false;
        bool highlighted = false;
        double opacity = 1.0;

        bool operator==(const Look &) const = default;
    };

private:
    struct Room
    {
        QPolygonF corners;
        QRectF box;
        std::vector<int> positions; // indexes into m_positions
    };
    struct Position
    {
        QString id;
        QPointF centre;
        int look = 0; // index into m_looks
        int highlightedLook = 0;
        bool highlighted = false;
    };

    Look lookOf(const application::FloorPlanDevicePosition &position,
                const application::FloorPlanPositionAttributes &attributes, bool highlighted) const;
    int lookIndex(const Look &look);
    void paintLook(QPainter &painter, QPointF centre, const Look &look,
                   double pixelsPerMetre) const;
    /// The pictures of every look at one scale and quarter turn, made as
    /// they are first needed.
    struct SpriteSet
    {
        double scale = 0.0;
        int rotation = 0;
        qreal dpr = 0.0;
        std::vector<QImage> images;
        qsizetype bytes = 0;
    };
    /// The set for a scale and turn, made the most recent one; the sets of
    /// the last few zoom steps are kept, so that zooming back and forth
    /// draws no picture twice.
    SpriteSet &spriteSet(double scale, int rotation, qreal dpr);
    const QImage &sprite(SpriteSet &set, int look);
    /// The plan drawn at one zoom and turn over `area` (screen coordinates
    /// of `transform`), copied while the plan only pans. It is drawn in
    /// `kBands` horizontal bands, `bands` of them so far; its picture is
    /// made with the first band.
    struct Layer
    {
        QImage image;
        QTransform transform;
        QRectF area;
        QRectF reach;
        int rotation = 0;
        qreal dpr = 0.0; // 0: no layer
        int bands = 0;
    };
    static constexpr int kBands = 4;

    void rebuild();
    void dropLayers();
    /// Keeps the picture of a layer no longer needed for the next one.
    void recycle(Layer layer);
    bool covers(const Layer &layer, const QTransform &planToScreen, const QRectF &visible,
                qreal dpr) const;
    Layer startLayer(const QTransform &planToScreen, int rotation, double scale,
                     const QRectF &visible, qreal dpr) const;
    QRectF bandRect(const Layer &layer, int band) const;
    void drawBands(Layer &layer, double scale, int count);
    void paintScaledLayer(QPainter &painter, const QTransform &planToScreen) const;
    void copyLayer(QPainter &painter, const Layer &layer, const QTransform &planToScreen,
                   qreal dpr) const;
    void paintPlan(QPainter &painter, const QTransform &planToScreen, int rotation, double scale,
                   const QRectF &visible, qreal dpr);

    application::FloorPlanRoomMap m_roomValues;
    application::FloorPlanPositionMap m_positionValues;
    application::FloorPlanAttributeList m_attributeValues;
    application::FloorPlanDeviceMap m_devices;
    application::FloorPlanGroupMap m_groups;
    core::OrderedSet<QString> m_highlighted;
    FloorPlanColors m_colors = FloorPlanColors::forTheme(false, Qt::black);

    std::vector<Room> m_rooms;
    std::vector<Position> m_positions;
    std::vector<Look> m_looks;
    QHash<QByteArray, int> m_lookIndex;

    // The pictures of the looks at the last few scales and quarter turns,
    // the most recent first.
    std::vector<SpriteSet> m_spriteSets;
    QPolygonF m_mapped; // reused for every room outline

    // The last finished plan, and the one being drawn in bands after a zoom.
    Layer m_layer;
    Layer m_next;
    QImage m_spare;
    QRectF m_planBox;
};

} // namespace orbilume::presentation
