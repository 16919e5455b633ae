#pragma once

#include "domain/time_of_day.h"

#include <QWidget>

class QSpinBox;

namespace orbilume::presentation {

/// A time of day as two filled two-digit fields, hour ("TimePickerHour")
/// and minute ("TimePickerMinute"), separated by ":". Each field has the
/// kit's step buttons above and below it (key of the field + "Up" /
/// "Down"); the arrow keys and the wheel step too. Both wrap around.
class QvTimePicker : public QWidget
{
    Q_OBJECT

public:
    explicit QvTimePicker(domain::Time initial, QWidget *parent = nullptr);

    domain::Time time() const;

Q_SIGNALS:
    void timeChanged(domain::Time time);

private:
    QSpinBox *m_hour;
    QSpinBox *m_minute;
};

} // namespace orbilume::presentation
