/*
 * Draws room names on the floor plan from cached pictures, so that text is laid out only when
 * something about it changed. paint() finds the room's label, rounds the offered width down and
 * calls layOut() if the kept picture no longer serves; layOut() picks the font size, shortens the
 * name if needed and renders the picture. beginFrame() belongs before a frame's paint() calls, as
 * it sets how many layouts they may spend. measure() can take the text widths in advance.
 */
#include "presentation/floor_plan/floor_plan_label_layout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orbilume::presentation {

namespace {

QFont labelFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// Fills an array with make(0) to make(N - 1) in place, as QFontMetricsF has no default
// constructor.
template<size_t N, typename Make>
auto makeArray(Make make)
{
    return [&]<size_t... I>(std::index_sequence<I...>)
    {
        return std::array{make(int(I))...};
    }
    (std::make_index_sequence<N>());
}

} // namespace

// Fonts, metrics and a label's advances share one index: entry i belongs to the pixel size
// kSmallestFont + i.
FloorPlanLabelLayout::FloorPlanLabelLayout()
    : m_fonts(makeArray<kSizes>([](int i) { return labelFont(kSmallestFont + i); }))
    , m_metrics(
          makeArray<kSizes>([](int i) { return QFontMetricsF(labelFont(kSmallestFont + i)); }))
{}

FloorPlanLabelLayout::Label &FloorPlanLabelLayout::labelOf(const QString &roomId,
                                                           const QString &name)
{
    Label &label = m_labels[roomId];
    // A renamed room drops everything kept for its old name, including the picture and the
    // measured widths.
    if (label.name != name) {
        label = Label();
        label.name = name;
    }
    // The name is measured once at each font size; later width changes then need only comparisons.
    if (!label.advances) {
        std::array<double, kSizes> advances{};
        for (int i = 0; i < kSizes; ++i) {
            advances[size_t(i)] = m_metrics[size_t(i)].horizontalAdvance(label.name);
        }
        label.advances = advances;
    }
    return label;
}

void FloorPlanLabelLayout::measure(const application::FloorPlanRoomMap &rooms)
{
    for (const auto &[roomId, room] : rooms) {
        labelOf(roomId, room.name);
    }
}

// Returns the largest size at which the full name fits between the paddings. If none does, it
// returns the smallest, and the caller has to shorten the text. The advances must have been
// measured before.
int FloorPlanLabelLayout::sizeFor(const Label &label, int width)
{
    const double room = width - 2 * kPadding;
    for (int candidate = kLargestFont; candidate >= kSmallestFont; --candidate) {
        if ((*label.advances)[size_t(candidate - kSmallestFont)] <= room) {
            return candidate;
        }
    }
    return kSmallestFont;
}

// True only if a new layout would give the picture already held: same font size, and the name
// unshortened both then and now.
bool FloorPlanLabelLayout::fitsWhole(const Label &label, int width)
{
    const int size = sizeFor(label, width);
    return !label.picture.isNull() && size == label.size && label.shown == label.name
           && (*label.advances)[size_t(size - kSmallestFont)] <= width - 2 * kPadding;
}

void FloorPlanLabelLayout::layOut(Label &label, int width, qreal dpr) const
{
    label.width = width;
    const double room = width - 2 * kPadding;
    const int size = sizeFor(label, width);
    const QFontMetricsF &metrics = m_metrics[size_t(size - kSmallestFont)];
    const QString shown = (*label.advances)[size_t(size - kSmallestFont)] <= room
                              ? label.name
                              : metrics.elidedText(label.name, Qt::ElideRight, std::max(0.0, room));
    // A new width often gives the same size and text. The width is already stored above, so
    // paint() does not ask again for it.
    if (size == label.size && shown == label.shown && dpr == label.dpr && !label.picture.isNull()) {
        return;
    }
    label.size = size;
    label.shown = shown;
    label.dpr = dpr;
    // Even the shortened name leaves nothing to show; the null picture makes paint() draw nothing.
    if (shown.isEmpty()) {
        label.picture = QImage();
        return;
    }
    // The box with its text, drawn once and copied at every frame.
    const QSizeF box(metrics.horizontalAdvance(shown) + 2 * kPadding,
                     metrics.height() + 2 * kPadding);
    // The image is sized in device pixels: a box of 50 x 20 at a ratio of 1.5 gives 75 x 30, and
    // the extra pixel each way makes it 76 x 31, so rounding cannot cut the edge. With the ratio
    // set on the image, the drawing below stays in logical units.
    label.picture = QImage((box * dpr).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    label.picture.setDevicePixelRatio(dpr);
    label.picture.fill(Qt::transparent);
    QPainter painter(&label.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xA0F5F5F5));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), box), kRadius, kRadius);
    painter.setPen(QColor(0xFF000000));
    painter.setFont(m_fonts[size_t(size - kSmallestFont)]);
    // The point given to drawText() is the baseline, hence the ascent on top of the padding.
    painter.drawText(QPointF(kPadding, kPadding + metrics.ascent()), shown);
}

void FloorPlanLabelLayout::paint(QPainter &painter, const QString &roomId, const QString &name,
                                 QPointF topLeft, double maxWidth)
{
    if (maxWidth <= 2 * kPadding) {
        return;
    }
    Label &label = labelOf(roomId, name);
    // Widths in steps of 4 px: a zoom lays labels out anew only every few steps.
    const int width = int(std::floor(maxWidth)) / 4 * 4;
    const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // A room of 103.7 was rounded to 100 above, so changes within one step do not even get here.
    if (label.width != width && label.dpr == dpr && fitsWhole(label, width)) {
        // The whole name at the size it had: the picture stays as it is.
        label.width = width;
    }
    if (label.width != width || label.dpr != dpr) {
        // A label whose pixel ratio changed after an earlier layout is redone even without budget,
        // so the count can drop below zero. The width stays unchanged when a layout is put off,
        // which makes a later frame try again.
        if (m_budget && *m_budget <= 0 && (label.dpr == dpr || label.width < 0)) {
            // Out of this frame's budget: the last picture if there is one, no
            // wider than the room.
            m_deferred = true;
            if (!label.picture.isNull()) {
                // The source rectangle counts image pixels, so the room is scaled by the pixel
                // ratio before the two are compared.
                const double shown = std::min(double(label.picture.width()), maxWidth * dpr);
                painter.drawImage(topLeft, label.picture,
                                  QRectF(0, 0, shown, label.picture.height()));
            }
            return;
        }
        if (m_budget) {
            --*m_budget;
        }
        layOut(label, width, dpr);
    }
    if (!label.picture.isNull()) {
        painter.drawImage(topLeft, label.picture);
    }
}

void FloorPlanLabelLayout::beginFrame(std::optional<int> budget)
{
    // No value means that layouts are not limited in this frame.
    m_budget = budget;
    m_deferred = false;
}

} // namespace orbilume::presentation
