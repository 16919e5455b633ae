/*
 * Draws a row of touching segments of which at most one is selected, and reports a newly chosen
 * index. The base widget builds one Segment per label and owns the selection; a segment holds just
 * a copy of its own state for painting. A click goes to choose(), which records the index, passes
 * the new state to the segments and then calls the callback. Colours are read from the theme at
 * each paint, so a theme change needs just a repaint.
 */
#include "presentation/kit/qv_segmented_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

constexpr qreal kRadius = 6;

// One segment: its label and its colours by selection.
class Segment : public QAbstractButton
{
public:
    // A lone segment is both first and last, so it gets both ends rounded.
    Segment(const QString &text, bool first, bool last)
        : m_first(first)
        , m_last(last)
    {
        setText(text);
        setAttribute(Qt::WA_Hover);
        // Tab can reach a segment, but a click does not move the keyboard focus to it.
        setFocusPolicy(Qt::TabFocus);
        setMinimumHeight(40);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Changes the look alone and calls nothing back; the owner keeps the segments in step with its
    // own index.
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

    // The text gets 40 on each side: a label 30 wide asks for 110 by 40.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(qvTheme().texts.body.withSize(14).font());
        return {40 + metrics.horizontalAdvance(text()) + 40, 40};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QvThemeData &theme = qvTheme();
        const QColor background = m_selected ? theme.colors.buttonFill : theme.colors.onButtonFill;
        // Selection swaps the fill and text colours, so the text always takes the colour the
        // background does not use.
        const QColor content = m_selected ? theme.colors.onButtonFill : theme.colors.buttonFill;
        // The half-pixel inset puts the centre of the 1 wide outline on pixel centres: at a width
        // of 100 the path runs from 0.5 to 99.5 and the stroke stays inside the widget.
        const QPainterPath shape = path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.fillPath(shape, background);
        if (isDown()) {
            QColor overlay = theme.colors.buttonFill;
            overlay.setAlphaF(0.12);
            painter.fillPath(shape, overlay);
        } else if (underMouse() && !m_selected) {
            QColor overlay = theme.colors.buttonFill;
            overlay.setAlphaF(0.06);
            painter.fillPath(shape, overlay);
        }
        painter.strokePath(shape, QPen(theme.colorScheme.outline, 1));
        QvTextStyle style = theme.texts.body.withSize(14);
        style.weight = 500;
        painter.setFont(style.font());
        painter.setPen(content);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

    // WA_Hover makes Qt send these events; the repaint lets paintEvent() test underMouse() again.
    // The event still goes on to the base class, which needs it for its own handling.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(e);
    }

private:
    // Only the outer ends of the row are rounded.
    QPainterPath path(const QRectF &r) const
    {
        // The outline runs clockwise from the top left. Each arc's box is twice the radius wide,
        // and the sweep of -90 turns it clockwise. With a radius of 0 the box is empty and the
        // corner stays square, as between two neighbours.
        QPainterPath p;
        const qreal left = m_first ? kRadius : 0;
        const qreal right = m_last ? kRadius : 0;
        p.moveTo(r.left() + left, r.top());
        p.lineTo(r.right() - right, r.top());
        p.arcTo(QRectF(r.right() - 2 * right, r.top(), 2 * right, 2 * right), 90, -90);
        p.lineTo(r.right(), r.bottom() - right);
        p.arcTo(QRectF(r.right() - 2 * right, r.bottom() - 2 * right, 2 * right, 2 * right), 0,
                -90);
        p.lineTo(r.left() + left, r.bottom());
        p.arcTo(QRectF(r.left(), r.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
        p.lineTo(r.left(), r.top() + left);
        p.arcTo(QRectF(r.left(), r.top(), 2 * left, 2 * left), 180, -90);
        p.closeSubpath();
        return p;
    }

    bool m_first;
    bool m_last;
    bool m_selected = false;
};

} // namespace

QvSegmentedButtonBase::QvSegmentedButtonBase(const QStringList &labels, std::optional<int> selected,
                                             std::function<void(int)> onSelected, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_onSelected(std::move(onSelected))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(-1);
    for (int i = 0; i < labels.size(); ++i) {
        auto *segment = new Segment(labels[i], i == 0, i == labels.size() - 1);
        segment->setObjectName(QStringLiteral("SegmentedButtonOption_") + QString::number(i));
        // An empty `selected` equals no index, so the row then starts with nothing selected.
        segment->setSelected(selected == i);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        row->addWidget(segment);
        m_segments.push_back(segment);
    }
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        for (QWidget *segment : m_segments) {
            segment->update();
        }
    });
}

// Gives null for an index outside the row, negative ones included.
QWidget *QvSegmentedButtonBase::segment(int index) const
{
    return index >= 0 && index < static_cast<int>(m_segments.size()) ? m_segments[index] : nullptr;
}

// Before the first choice m_selected is empty and equals no index, so any segment passes the
// check.
void QvSegmentedButtonBase::choose(int index)
{
    if (m_selected == index) {
        return; // the selected segment stays selected
    }
    m_selected = index;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        // The cast holds because the constructor puts nothing but Segment objects into m_segments.
        static_cast<Segment *>(m_segments[i])->setSelected(static_cast<int>(i) == index);
    }
    // The callback comes last, so a caller that asks for selectedIndex() in it already gets the
    // new index.
    if (m_onSelected) {
        callControlCallback(this, [this, index] { m_onSelected(index); });
    }
}

// The row paints nothing of its own; its segments cover it.
void QvSegmentedButtonBase::paintEvent(QPaintEvent *) {}

} // namespace orbilume::presentation
