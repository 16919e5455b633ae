#pragma once

#include "application/floor_plan/floor_plan_rooms.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

class QPainter;

namespace orbilume::presentation {

/// The room-name labels in screen units: one line at 16 px that shrinks in
/// steps of 1 down to 10 px to fit the room's width, cut with an ellipsis
/// beyond. Each label keeps the widths of its name at every size and its
/// finished picture, redrawn only when its size or shown text changes.
class FloorPlanLabelLayout
{
public:
    FloorPlanLabelLayout();

    /// Paints the label of `roomId` with its top-left corner at `topLeft`,
    /// at most `maxWidth` wide (box included).
    void paint(QPainter &painter, const QString &roomId, const QString &name, QPointF topLeft,
               double maxWidth);
    void clear() { m_labels.clear(); }
    /// Starts a frame that lays out at most `budget` labels anew (none:
    /// all); the others keep their last picture, cut to their new width,
    /// until a later frame lays them out.
    void beginFrame(std::optional<int> budget);
    /// The last frame left labels with an outdated picture: paint again.
    bool hasPendingWork() const { return m_deferred; }
    /// Measures the names of a new floor's rooms at every size up front, so
    /// that the first frame showing their labels does not.
    void measure(const application::FloorPlanRoomMap &rooms);

    static constexpr int kLargestFont = 16;
    static constexpr int kSmallestFont = 10;
    static constexpr double kPadding = 3.0;
    static constexpr double kRadius = 4.0;

private:
    static constexpr int kSizes = kLargestFont - kSmallestFont + 1;

    struct Label
    {
        QString name;
        std::optional<std::array<double, kSizes>> advances;
        int width = -1;
        int size = 0;
        QString shown;
        qreal dpr = 0.0;
        QImage picture;
    };

    Label &labelOf(const QString &roomId, const QString &name);
    /// The largest size at which the name fits `width`, else the smallest.
    static int sizeFor(const Label &label, int width);
    /// The label's picture shows its whole name at the size `width` gives.
    static bool fitsWhole(const Label &label, int width);
    void layOut(Label &label, int width, qreal dpr) const;

    std::array<QFont, kSizes> m_fonts;
    std::array<QFontMetricsF, kSizes> m_metrics;
    QHash<QString, Label> m_labels;
    std::optional<int> m_budget;
    bool m_deferred = false;
};

} // namespace orbilume::presentation
