#include "qv_divider.h"

#include "presentation/kit/theme_manager.h"

#include <QPainter>

namespace orbilume::presentation {

namespace {

/// Paints its colour itself, so that no palette of a parent (or of a
/// dimming effect) can change it.
class Divider : public QWidget
{
public:
    explicit Divider(QColor color)
        : m_color(color)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color.isValid() ? m_color : qvTheme().dividerColor);
    }

private:
    QColor m_color;
};

} // namespace

QWidget *qvDivider(Qt::Orientation orientation, QColor color)
{
    auto *line = new Divider(color);
    line->setObjectName(QStringLiteral("QvDivider"));
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

} // namespace orbilume::presentation
