#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;

namespace orbilume::presentation {

/// The room-name labels in screen units: one line at 16 px that shrinks in
/// steps of 1 down to 10 px to fit the room's width, cut with an ellipsis
/// beyond. Each label's layout is kept until its text or width changes.
class FloorPlanLabelLayout
{
public:
    /// Paints the label of `roomId` with its top-left corner at `topLeft`,
    /// at most `maxWidth` wide (box included).
    void paint(QPainter &painter, const QString &roomId, const QString &name, QPointF topLeft,
               double maxWidth);
    void clear() { m_labels.clear(); }

    static constexpr int kLargestFont = 16;
    static constexpr int kSmallestFont = 10;
    static constexpr double kPadding = 3.0;
    static constexpr double kRadius = 4.0;

private:
    struct Label
    {
        QString name;
        int width = -1;
        QFont font;
        QStaticText text;
        QSizeF size;
    };

    void layOut(Label &label, int width) const;

    QHash<QString, Label> m_labels;
};

} // namespace orbilume::presentation
