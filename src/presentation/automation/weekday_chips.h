#pragma once

#include "domain/schedules/weekday.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// One weekday of the chips: its short name in a frame of radius 18 in the
/// primary colour, filled with it while the day is chosen.
class WeekdayChip : public QAbstractButton
{
    Q_OBJECT

public:
    WeekdayChip(const QString &text, QWidget *parent = nullptr);

    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_chosen = false;
};

/// "Weekdays" over a third of the row and the chips of Monday to Sunday
/// (keys "WeekdayChip_mon" ...) over two thirds, at its end, wrapping. A tap
/// reports the day.
class WeekdayChips : public QWidget
{
    Q_OBJECT

public:
    WeekdayChips(const l10n::AppLocalizations &texts, std::function<void(domain::Weekday)> onTap,
                 QWidget *parent = nullptr);

    void setChosen(const domain::Weekdays &days);

private:
    std::vector<std::pair<domain::Weekday, WeekdayChip *>> m_chips;
};

} // namespace orbilume::presentation
