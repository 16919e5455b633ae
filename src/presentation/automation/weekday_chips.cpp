/*
 * Shows the seven weekdays as chips that wrap into balanced rows, and reports taps without
 * changing any state itself. A tap only calls the callback with its day; the chips change their
 * look when the owner passes the resulting set to setChosen. The flow widget measures and places
 * with the same routine, so the height it reports for a width fits the rows it lays out there.
 */
#include "weekday_chips.h"

#include "schedule_event_texts.h"

#include "domain/schedules/schedule_event.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace orbilume::presentation {

using domain::Weekday;

namespace {

// This order is the order of the chips on screen.
const Weekday kWeek[] = {Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu,
                         Weekday::fri, Weekday::sat, Weekday::sun};

// Takes everything after the first dot of the day's text, so a text ending in ".mon" gives
// "WeekdayChip_mon".
QString keyOf(Weekday day)
{
    return QStringLiteral("WeekdayChip_") + domain::toString(day).section(u'.', 1);
}

QFont chipFont()
{
    return qvTheme().texts.listEntry.font();
}

/// The chips in rows aligned to the end, wrapping where the width ends into
/// rows of even length.
class ChipFlow : public QWidget
{
public:
    explicit ChipFlow(std::vector<QWidget *> chips)
        : m_chips(std::move(chips))
    {
        // The flow becomes the chips' parent and so deletes them; m_chips only points to them.
        for (QWidget *chip : m_chips) {
            chip->setParent(this);
        }
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override
    {
        // The sum includes one spacing after the last chip, so at this width all chips fit on a
        // single row and the height is that of one row.
        int width = 0;
        for (const QWidget *chip : m_chips) {
            width += chip->sizeHint().width() + spacing();
        }
        return {width, place(width, false)};
    }
    /// The widest chip on one row: the height follows the width given
    /// (heightForWidth), so a scroll area does not reserve a row per chip.
    QSize minimumSizeHint() const override
    {
        QSize widest;
        for (const QWidget *chip : m_chips) {
            widest = widest.expandedTo(chip->sizeHint());
        }
        return widest;
    }

protected:
    // Placing moves only the chips and never resizes the flow, so it does not trigger itself
    // again.
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    static int spacing() { return qRound(4 * Insets::scale()); }

    using Rows = std::vector<std::vector<QWidget *>>;

    /// The chips in rows as they fit in `width`, each row as full as it goes.
    Rows rowsFor(int width) const
    {
        Rows rows(1);
        int used = 0;
        for (QWidget *chip : m_chips) {
            const int chipWidth = chip->sizeHint().width();
            // The first chip of a row is accepted even when it is wider than the row, so no empty
            // row arises and each chip gets a place.
            if (!rows.back().empty() && used + chipWidth > width) {
                rows.emplace_back();
                used = 0;
            }
            rows.back().push_back(chip);
            used += chipWidth + spacing();
        }
        return rows;
    }

    /// The rows of `width`, balanced: as many rows as the width needs, but
    /// filled as if it were the narrowest width that needs no more, so that
    /// no day stands alone on its last row.
    Rows balancedRows(int width) const
    {
        // Binary search for the narrowest width: wide fits in the needed number of rows
        // throughout, while narrow is 0 or needs more rows. Seven chips of 40 with spacing 4 in a
        // width of 250 would fill as 5 and 2. The search ends at 172, where four chips just fit,
        // and gives 4 and 3.
        const std::size_t needed = rowsFor(width).size();
        int narrow = 0;
        int wide = width;
        while (narrow + 1 < wide) {
            const int middle = (narrow + wide) / 2;
            (rowsFor(middle).size() > needed ? narrow : wide) = middle;
        }
        return rowsFor(wide);
    }

    /// Lays the chips out for `width`, each row ending at the right edge.
    int place(int width, bool apply) const
    {
        int y = 0;
        for (const auto &row : balancedRows(width)) {
            // Starts at minus one spacing because the loop adds one for every chip, though gaps
            // exist only between them. Three chips of 40 with spacing 4 give 128.
            int rowWidth = -spacing();
            int rowHeight = 0;
            for (const QWidget *chip : row) {
                rowWidth += chip->sizeHint().width() + spacing();
                rowHeight = std::max(rowHeight, chip->sizeHint().height());
            }
            // Rows are filled for the narrower balanced width but aligned to the full width, so
            // the space left over lies on the left.
            int x = width - rowWidth;
            for (QWidget *chip : row) {
                if (apply) {
                    chip->setGeometry(x, y, chip->sizeHint().width(), rowHeight);
                }
                x += chip->sizeHint().width() + spacing();
            }
            y += rowHeight + spacing();
        }
        return y - spacing();
    }

    std::vector<QWidget *> m_chips;
};

} // namespace

WeekdayChip::WeekdayChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The colours are read from the theme while painting, so a repaint is enough to follow a theme
    // change.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void WeekdayChip::setChosen(bool chosen)
{
    if (m_chosen != chosen) {
        m_chosen = chosen;
        update();
    }
}

QSize WeekdayChip::sizeHint() const
{
    // Measured with the same font that paintEvent draws with; a different one could cut off the
    // text.
    const QFontMetrics metrics(chipFont());
    const int inset = qRound(4 * Insets::scale());
    // Room for the rounded ends beside the text.
    return {metrics.horizontalAdvance(text()) + 2 * inset + 24, metrics.height() + 2 * inset + 8};
}

void WeekdayChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &theme = qvTheme();
    const QColor fill = m_chosen ? theme.primaryColor : theme.primaryColorLight;
    const QColor ink = m_chosen ? theme.primaryColorLight : theme.primaryColor;
    // Half a pixel inwards, so that the frame's line of width 1 lies fully inside the widget
    // instead of being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.primaryColor, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 18, 18);
    painter.setPen(ink);
    painter.setFont(chipFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(theme.colors.selectedBorder, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 16, 16);
    }
}

WeekdayChips::WeekdayChips(const l10n::AppLocalizations &texts, std::function<void(Weekday)> onTap,
                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WeekdayChips"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QvLabel(texts.simple_text_constant_weekdays(), qvTheme().texts.body);
    row->addWidget(label, 1);
    std::vector<QWidget *> chips;
    for (const Weekday day : kWeek) {
        auto *chip = new WeekdayChip(weekdayShortName(day, texts));
        chip->setObjectName(keyOf(day));
        // Each chip keeps its own copy of the callback and its day. An empty callback is allowed
        // and makes taps do nothing.
        connect(chip, &QAbstractButton::clicked, this, [onTap, day] {
            if (onTap) {
                onTap(day);
            }
        });
        chips.push_back(chip);
        m_chips.emplace_back(day, chip);
    }
    row->addWidget(new ChipFlow(std::move(chips)), 2);
}

void WeekdayChips::setChosen(const domain::Weekdays &days)
{
    // The set replaces the whole choice: a day missing from it is shown as not chosen.
    for (const auto &[day, chip] : m_chips) {
        chip->setChosen(days.contains(day));
    }
}

} // namespace orbilume::presentation
