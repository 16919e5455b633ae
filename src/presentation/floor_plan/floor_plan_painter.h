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
    /// Takes over a floor; rebuilds the room and position caches.
    void setFloor(const application::FloorPlanRoomMap &rooms,
                  const application::FloorPlanPositionMap &positions,
                  const application::FloorPlanDeviceMap &devices,
                  const application::FloorPlanGroupMap &groups);
    void setHighlighted(const core::OrderedSet<QString> &ids);
    void setColors(const FloorPlanColors &colors);

    /// Paints the floor. `planToScreen` maps plan metres to the painter's
    /// coordinates: a scale by `scale` (pixels per metre), `rotation`
    /// clockwise quarter turns and a translation. `visible` is the part of
    /// the painter's coordinates that needs painting.
    void paint(QPainter &painter, const QTransform &planToScreen, int rotation, double scale,
               const QRectF &visible);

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

    Look lookOf(const application::FloorPlanDevicePosition &position, bool highlighted) const;
    int lookIndex(const Look &look);
    void paintLook(QPainter &painter, QPointF centre, const Look &look) const;
    const QImage &sprite(int look, double scale, int rotation, qreal dpr);
    void rebuild();
    void paintPlan(QPainter &painter, const QTransform &planToScreen, int rotation, double scale,
                   const QRectF &visible, qreal dpr);

    application::FloorPlanRoomMap m_roomValues;
    application::FloorPlanPositionMap m_positionValues;
    application::FloorPlanDeviceMap m_devices;
    application::FloorPlanGroupMap m_groups;
    core::OrderedSet<QString> m_highlighted;
    FloorPlanColors m_colors = FloorPlanColors::forTheme(false, Qt::black);

    std::vector<Room> m_rooms;
    std::vector<Position> m_positions;
    std::vector<Look> m_looks;
    QHash<QByteArray, int> m_lookIndex;

    // The pictures of the looks at one scale and quarter turn.
    std::vector<QImage> m_sprites;
    double m_spriteScale = 0.0;
    int m_spriteRotation = -1;
    qreal m_spriteDpr = 0.0;
    QPolygonF m_mapped; // reused for every room outline

    // The plan drawn at one zoom and turn over `m_layerArea` (screen
    // coordinates of `m_layerTransform`), copied while the plan only pans.
    QImage m_layer;
    QTransform m_layerTransform;
    QRectF m_layerArea;
    QRectF m_layerReach;
    QRectF m_planBox;
};

} // namespace orbilume::presentation
