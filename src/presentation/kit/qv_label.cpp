/*
 * Lays out and paints plain text without a toolkit label. Size hints, height for width and
 * painting all go through styleAt() and heightFor(), and the last two also share layoutLines(), so
 * what the layout reserves matches what is drawn. A label either wraps and elides at its width,
 * or, when scaling down, keeps its own line breaks and shrinks the font. Nothing laid out is
 * cached; setters that affect size call updateGeometry(), and painting works from the current
 * width.
 */
#include "presentation/kit/qv_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace orbilume::presentation {

namespace {

/// How far apart the lines stand: the style's line spacing, but never less
/// than the glyphs' height, so that lines never touch.
qreal lineAdvance(const QvTextStyle &style, const QFontMetricsF &metrics)
{
    return qMax(style.lineSpacing(), metrics.height());
}

// Breaks `text` into lines no wider than `width`, keeping at most `maxLines`
// (0 = all); the last kept line ends in an ellipsis when text was cut.
QStringList breakLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (int p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // This is the last line allowed, so it takes the rest of this paragraph and all later
            // ones, joined by spaces, and elides that to the width. With a limit of 2, "a\nb\nc"
            // gives "a" and then "b c". A limit of 0 never gets here.
            if (maxLines > 0 && lines.size() == maxLines - 1) {
                QString tail = paragraphs[p].mid(line.textStart());
                const QStringList later = paragraphs.mid(p + 1);
                if (!later.isEmpty()) {
                    tail += QLatin1Char(' ') + later.join(QLatin1Char(' '));
                }
                lines.append(metrics.elidedText(tail.trimmed(), Qt::ElideRight, width));
                layout.endLayout();
                return lines;
            }
            // Trimming drops the space at which the line was broken, which would otherwise shift
            // centred or right-aligned text.
            lines.append(paragraphs[p].mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty()) {
            lines.append(QString());
        }
    }
    return lines;
}

} // namespace

QvLabel::QvLabel(const QString &text, const QvTextStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(style)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void QvLabel::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    // The size hints depend on the text, so the layout has to ask again; a repaint alone would
    // keep the old size.
    updateGeometry();
    update();
}

void QvLabel::setStyle(const QvTextStyle &style)
{
    m_style = style;
    updateGeometry();
    update();
}

void QvLabel::setColor(const QColor &color)
{
    m_color = color;
    // Colour has no effect on size, so a repaint is enough.
    update();
}

QColor QvLabel::color() const
{
    // The order is the colour set on the label, then the style's, then the palette's; an invalid
    // colour means "not set".
    if (m_color.isValid()) {
        return m_color;
    }
    return m_style.color.isValid() ? m_style.color : palette().color(QPalette::WindowText);
}

void QvLabel::setMaxLines(int maxLines)
{
    m_maxLines = maxLines;
    updateGeometry();
    update();
}

void QvLabel::setScaleDown(bool scaleDown)
{
    m_scaleDown = scaleDown;
    // With Ignored the natural width no longer counts as a wish, so a layout may make the label
    // narrower than its text and the font follows.
    setSizePolicy(scaleDown ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                  QSizePolicy::Preferred);
    updateGeometry();
    update();
}

void QvLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

int QvLabel::naturalWidth() const
{
    const QFontMetricsF metrics(m_style.font());
    qreal widest = 0;
    // Only explicit line breaks count here; the result is the width the text needs without
    // wrapping.
    for (const QString &line : m_text.split(QLatin1Char('\n'))) {
        widest = qMax(widest, metrics.horizontalAdvance(line));
    }
    // One pixel more, so that line breaking never wraps a line that was measured to fit.
    return static_cast<int>(std::ceil(widest)) + 1;
}

QvTextStyle QvLabel::styleAt(int width) const
{
    const int natural = naturalWidth();
    // The style stays as it is when the text already fits or there is no width yet, so text is
    // never enlarged.
    if (!m_scaleDown || natural <= width || natural == 0 || width <= 0) {
        return m_style;
    }
    // Size 16 with a natural width of 200 becomes 8 at width 100.
    return m_style.withSize(m_style.size * width / natural);
}

qreal QvLabel::effectiveSize(int width) const
{
    return styleAt(width).size;
}

int QvLabel::heightFor(const QvTextStyle &style, int lines) const
{
    const QFontMetricsF metrics(style.font());
    // An empty label still takes one line's height. Rounding up keeps the last line whole: two
    // lines of 18.3 take 37 pixels.
    return static_cast<int>(std::ceil(qMax(1, lines) * lineAdvance(style, metrics)));
}

QStringList QvLabel::layoutLines(int width) const
{
    const QvTextStyle style = styleAt(width);
    // Scaled text is neither wrapped nor limited by m_maxLines, as the smaller font is what makes
    // it fit.
    if (m_scaleDown) {
        return m_text.split(QLatin1Char('\n'));
    }
    return breakLines(m_text, style.font(), qMax(1, width), m_maxLines);
}

QSize QvLabel::sizeHint() const
{
    // Counts explicit lines only, up to the limit: three lines with a limit of 2 give 2. Lines
    // added by wrapping are counted in heightForWidth().
    const int lines =
        qMax<int>(1, m_maxLines > 0 ? qMin<int>(m_maxLines, m_text.count(QLatin1Char('\n')) + 1)
                                    : m_text.count(QLatin1Char('\n')) + 1);
    return {naturalWidth(), heightFor(m_style, lines)};
}

QSize QvLabel::minimumSizeHint() const
{
    if (m_scaleDown) {
        return {0, heightFor(m_style, 1)};
    }
    // Wrapping text can narrow down to one wide letter and an ellipsis.
    const QFontMetricsF metrics(m_style.font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("W…")))),
            heightFor(m_style, 1)};
}

int QvLabel::heightForWidth(int width) const
{
    // A layout asks with the width it has, but the label never gets more than
    // its maximum width: count the lines at the width it is really given.
    return heightFor(m_style, static_cast<int>(layoutLines(qMin(width, maximumWidth())).size()));
}

void QvLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QvTextStyle style = styleAt(width());
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const QStringList lines = layoutLines(width());
    painter.setFont(font);
    painter.setPen(color());

    // If the block is higher than the widget, a centred block starts above the top edge: height 30
    // and block 36 give -3, so both ends lose the same amount.
    const qreal blockHeight = heightFor(style, static_cast<int>(lines.size()));
    qreal top = 0;
    if (m_alignment & Qt::AlignVCenter) {
        top = (height() - blockHeight) / 2;
    } else if (m_alignment & Qt::AlignBottom) {
        top = height() - blockHeight;
    }
    // Centre the glyphs of each line inside its line box.
    const qreal advance = lineAdvance(style, metrics);
    // With an advance of 24, a glyph height of 18 and an ascent of 14, the first baseline lies 3 +
    // 14 = 17 below the top.
    qreal baseline = top + (advance - metrics.height()) / 2 + metrics.ascent();
    for (const QString &line : lines) {
        const qreal lineWidth = metrics.horizontalAdvance(line);
        qreal x = 0;
        if (m_alignment & Qt::AlignHCenter) {
            x = (width() - lineWidth) / 2;
        } else if (m_alignment & Qt::AlignRight) {
            x = width() - lineWidth;
        }
        painter.drawText(QPointF(x, baseline), line);
        baseline += advance;
    }
}

} // namespace orbilume::presentation
