#include "pdf_fonts.h"
#include "protocol_context.h"
#include "protocol_sections.h"

#include <QHash>

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

using domain::DevicePosition;
using domain::Floor;
using domain::Point;
using domain::Room;

constexpr QSizeF kBlock{1057.17, 658.50};
constexpr double kNameSize = 20.0;
constexpr double kNameSpace = 10.0;
constexpr QRgb kLabelGrey = 0xFF616161;

/// The plan of one floor in page points: the rooms' corners plus their
/// geometry's offset (the gateway keeps corners relative to the offset and
/// positions in floor coordinates; migrated and template-made rooms have
/// offsets), shifted so that none is negative, and the scale that fits the
/// rooms with device positions into 1000 by 500 points.
struct PlanFrame
{
    double dx = 0.0;
    double dy = 0.0;
    /// The extent of the rooms with device positions.
    double width = 0.0;
    double height = 0.0;
    double scale = 0.0;

    QPointF map(const Point &point) const
    {
        return {(point.x + dx) * scale, (height - (point.y + dy)) * scale};
    }
};

std::optional<PlanFrame> planFrameOf(const Floor &floor)
{
    PlanFrame frame;
    double minX = 0.0;
    double minY = 0.0;
    for (const Room &room : floor.rooms()) {
        for (const Point &corner : room.geometry().absoluteCorners()) {
            minX = std::min(minX, corner.x);
            minY = std::min(minY, corner.y);
        }
    }
    frame.dx = -minX;
    frame.dy = -minY;
    for (const Room &room : floor.rooms()) {
        if (room.devicePositions().empty()) {
            continue;
        }
        for (const Point &corner : room.geometry().absoluteCorners()) {
            frame.width = std::max(frame.width, corner.x + frame.dx);
            frame.height = std::max(frame.height, corner.y + frame.dy);
        }
    }
    if (frame.width <= 0.0 || frame.height <= 0.0) {
        return std::nullopt;
    }
    frame.scale = std::min(1000.0 / frame.width, 500.0 / frame.height);
    return frame;
}

/// What the markers of every floor read: the colour of each light and the
/// label of each device, by device id.
struct MarkerLookup
{
    struct Color
    {
        /// The first group (list order) that holds the device.
        qsizetype group = 0;
        QRgb rgb = 0;
    };
    QHash<QString, Color> lightColors;
    QHash<QString, qsizetype> deviceOrder;
    std::vector<QString> labels;

    explicit MarkerLookup(const domain::AcceptanceProtocolData &data)
    {
        for (qsizetype group = 0; group < data.lightGroups.size(); ++group) {
            const auto &light = data.lightGroups.at(group);
            for (const QString &id : light.deviceIds) {
                if (!lightColors.contains(id)) {
                    // Only the colour's red, green and blue bytes count.
                    lightColors.insert(id, {group, 0xFF000000 | (QRgb(light.color) & 0xFFFFFF)});
                }
            }
        }
        for (const auto &[id, device] : data.buildingStructure.devices) {
            deviceOrder.insert(id, qsizetype(labels.size()));
            labels.push_back(device.interfaceLabel + QLatin1Char('\n') + device.lineLabel
                             + QLatin1Char('/') + device.address);
        }
    }

    /// The colour of the first group that shares a device with the
    /// position; black when none does.
    QRgb colorOf(const DevicePosition &position) const
    {
        std::optional<Color> best;
        for (const QString &id : position.deviceIds()) {
            if (auto found = lightColors.constFind(id); found != lightColors.constEnd()) {
                if (!best || found->group < best->group) {
                    best = *found;
                }
            }
        }
        return best ? best->rgb : 0xFF000000;
    }

    /// The label of the position's device that comes first in the devices
    /// map; empty when none has one.
    QString labelOf(const DevicePosition &position) const
    {
        std::optional<qsizetype> first;
        for (const QString &id : position.deviceIds()) {
            if (auto found = deviceOrder.constFind(id); found != deviceOrder.constEnd()) {
                first = std::min(first.value_or(*found), *found);
            }
        }
        return first ? labels[std::size_t(*first)] : QString();
    }
};

/// Draws one floor's page block in parts, so that a floor with many
/// devices is drawn over several turns of the event loop: the frame with the
/// floor's name and the room outlines, the markers in batches, the room
/// names last, all relative to the drawing area the frame placed.
class FloorPlanPainter
{
public:
    static constexpr std::size_t kMarkersPerPart = 16;

    FloorPlanPainter(const ProtocolContext &context, const MarkerLookup &markers,
                     const Floor &floor, PlanFrame frame)
        : m_context(context)
        , m_markers(markers)
        , m_floor(floor)
        , m_frame(frame)
    {
        for (const Room &room : floor.rooms()) {
            for (const DevicePosition &position : room.devicePositions()) {
                if (position.hasDevices()) {
                    m_positions.push_back(&position);
                }
            }
        }
    }

    /// The frame, the marker batches and the room names.
    std::size_t partCount() const
    {
        return 2 + (m_positions.size() + kMarkersPerPart - 1) / kMarkersPerPart;
    }

    void paintPart(std::size_t part, PdfCanvas &canvas, QPointF origin)
    {
        if (part == 0) {
            paintFrame(canvas, origin);
            return;
        }
        canvas.clip(m_area);
        const QPointF at = m_area.topLeft();
        if (part + 1 == partCount()) {
            for (const Room &room : m_floor.rooms()) {
                roomName(canvas, at, room);
            }
        } else {
            const std::size_t first = (part - 1) * kMarkersPerPart;
            const std::size_t end = std::min(first + kMarkersPerPart, m_positions.size());
            for (std::size_t index = first; index < end; ++index) {
                marker(canvas, at, *m_positions[index]);
            }
        }
        canvas.clip(std::nullopt);
    }

private:
    void paintFrame(PdfCanvas &canvas, QPointF origin)
    {
        const PdfFonts &fonts = m_context.fonts;
        const PdfTextStyle nameStyle{PdfFont::helvetica, kNameSize};
        canvas.text(origin + QPointF(0.0, kNameSpace + fonts.ascent(nameStyle)),
                    m_floor.name().text(), nameStyle);
        const double areaTop = kNameSpace + fonts.lineHeight(nameStyle) + kNameSpace;
        m_area = QRectF(origin + QPointF(0.0, areaTop),
                        QSizeF(kBlock.width(), kBlock.height() - areaTop));
        canvas.clip(m_area);
        for (const Room &room : m_floor.rooms()) {
            outline(canvas, m_area.topLeft(), room);
        }
        canvas.clip(std::nullopt);
    }

private:
    void outline(PdfCanvas &canvas, QPointF at, const Room &room) const
    {
        const std::vector<Point> corners = room.geometry().absoluteCorners();
        if (corners.size() < 3) {
            return;
        }
        QPolygonF polygon;
        polygon.reserve(qsizetype(corners.size()));
        for (const Point &corner : corners) {
            polygon.append(at + m_frame.map(corner));
        }
        canvas.polygon(polygon);
    }

    void marker(PdfCanvas &canvas, QPointF at, const DevicePosition &position) const
    {
        const PdfFonts &fonts = m_context.fonts;
        const double size = 0.4 * m_frame.scale;
        const PdfTextStyle labelStyle{PdfFont::helvetica, 0.1 * m_frame.scale, kLabelGrey};
        const QStringList lines = m_markers.labelOf(position).split(QLatin1Char('\n'));
        double labelWidth = 0.0;
        for (const QString &line : lines) {
            labelWidth = std::max(labelWidth, fonts.width(labelStyle, line));
        }
        // Marker over label, centred on each other; the column's top-left
        // corner sits half a marker above and left of the position.
        const double columnWidth = std::max(size, labelWidth);
        const QPointF point = at + m_frame.map(position.pos());
        const QPointF column = point - QPointF(size / 2.0, size / 2.0);
        const QRectF mark(column + QPointF((columnWidth - size) / 2.0, 0.0), QSizeF(size, size));
        switch (position.info().type()) {
        case domain::DeviceType::light:
            canvas.fillEllipse(mark, m_markers.colorOf(position));
            break;
        case domain::DeviceType::basicSensor: canvas.image(PdfImage::sensorIcon, mark); break;
        case domain::DeviceType::basicSwitch: canvas.image(PdfImage::buttonIcon, mark); break;
        }
        const double lineHeight = fonts.lineHeight(labelStyle);
        double baseline = column.y() + size + fonts.ascent(labelStyle);
        for (const QString &line : lines) {
            if (!line.isEmpty()) {
                const double left =
                    column.x() + (columnWidth - fonts.width(labelStyle, line)) / 2.0;
                canvas.text(QPointF(left, baseline), line, labelStyle);
            }
            baseline += lineHeight;
        }
    }

    void roomName(PdfCanvas &canvas, QPointF at, const Room &room) const
    {
        const std::vector<Point> corners = room.geometry().absoluteCorners();
        if (corners.empty()) {
            return;
        }
        double left = corners.front().x;
        double right = left;
        double top = corners.front().y;
        for (const Point &corner : corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::max(top, corner.y);
        }
        // The room's width over min(s, 5), within 1 to 4 points, is the size
        // on a plan drawn at 5 points a unit; a plan drawn larger scales the
        // name with it, so that it stays readable beside its room (at 1 to
        // 4 points a name on a plan of a few metres could not be read).
        const double unit = std::min(m_frame.scale, 5.0);
        const double planSize = std::clamp((right - left) / unit, 1.0, 4.0);
        const PdfTextStyle style{PdfFont::helvetica, planSize * std::max(m_frame.scale, 5.0) / 5.0};
        const double padding = unit / 2.0;
        const QPointF corner = at + m_frame.map(Point{left, top});
        canvas.text(corner + QPointF(padding, padding + m_context.fonts.ascent(style)),
                    room.name().text(), style);
    }

    const ProtocolContext &m_context;
    const MarkerLookup &m_markers;
    const Floor &m_floor;
    PlanFrame m_frame;
    std::vector<const DevicePosition *> m_positions;
    QRectF m_area;
};

} // namespace

std::vector<PdfSection> floorPlanSections(const ProtocolContext &context)
{
    const auto markers = std::make_shared<MarkerLookup>(context.data);
    std::vector<PdfSection> sections;
    for (const Floor &floor : context.data.buildingStructure.floors) {
        const std::optional<PlanFrame> frame = planFrameOf(floor);
        if (!frame) {
            continue;
        }
        const auto painter = std::make_shared<FloorPlanPainter>(context, *markers, floor, *frame);
        // The block is the first unit; the parts after it have no height of
        // their own and draw into the area the block placed on the same page.
        PdfSection section;
        section.padding = 0.0;
        section.unitCount = painter->partCount();
        section.unitAt = [painter, markers](std::size_t part) {
            const QSizeF size = part == 0 ? kBlock : QSizeF(kBlock.width(), 0.0);
            return PdfUnit{{PdfDrawing{size, [painter, part](PdfCanvas &canvas, QPointF origin) {
                                           painter->paintPart(part, canvas, origin);
                                       }}}};
        };
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace orbilume::infrastructure
