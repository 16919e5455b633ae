/*
 * Builds a time-of-day editor from two spin boxes, which are the only place the time is kept.
 * Typing, the wheel, the arrow keys and the step buttons all end in a value change of one box,
 * which makes the picker read both boxes and send timeChanged. The boxes are filled before they
 * are connected, so the initial time is not reported.
 */
#include "presentation/kit/qv_time_picker.h"

#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

/// Hours and minutes written with two digits, as times are everywhere else.
class TwoDigitSpinBox : public QSpinBox
{
protected:
    // Changes only what is shown: 7 reads "07", while the value stays 7.
    QString textFromValue(int value) const override
    {
        return QString::number(value).rightJustified(2, u'0');
    }
};

QSpinBox *numberBox(int maximum, int value, const QString &key)
{
    auto *box = new TwoDigitSpinBox;
    box->setObjectName(key);
    // The range must come before the value, because a spin box clamps to its current range and
    // starts with 0 to 99.
    box->setRange(0, maximum);
    box->setValue(value);
    // Past the end a box starts over without touching the other one: 10:59 with the minute stepped
    // up becomes 10:00, not 11:00.
    box->setWrapping(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
    // The kit's step buttons stand above and below instead.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    const QvThemeData &theme = qvTheme();
    box->setFont(theme.texts.dialogTitle.font());
    // Drawn on the kit's filled field box like every other input.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.texts.formFieldText.color);
    box->setPalette(palette);
    box->setMinimumWidth(72);
    return box;
}

/// The field in its filled box between its step buttons.
QWidget *stepped(QSpinBox *box)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Insets::px(Insets::xs()));
    // The button names build on the box's own, as in "TimePickerHourUp", so numberBox() must have
    // set it already. The lambdas hold a bare pointer, so the box has to live as long as its
    // buttons.
    auto *up = new QvIconButton(AppIcons::arrowUp2, [box] { box->stepUp(); });
    up->setObjectName(box->objectName() + QStringLiteral("Up"));
    auto *down = new QvIconButton(AppIcons::arrowDown2, [box] { box->stepDown(); });
    down->setObjectName(box->objectName() + QStringLiteral("Down"));
    QvInputBox::Options options;
    options.contentPadding = QMargins(12, 8, 12, 8);
    layout->addWidget(up, 0, Qt::AlignHCenter);
    layout->addWidget(new QvInputBox(box, options));
    layout->addWidget(down, 0, Qt::AlignHCenter);
    return column;
}

} // namespace

QvTimePicker::QvTimePicker(domain::Time initial, QWidget *parent)
    : QWidget(parent)
    , m_hour(numberBox(23, initial.hour(), QStringLiteral("TimePickerHour")))
    , m_minute(numberBox(59, initial.minute(), QStringLiteral("TimePickerMinute")))
{
    setObjectName(QStringLiteral("QvTimePicker"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides keep the fields in the middle of a wide picker.
    row->addStretch();
    row->addWidget(stepped(m_hour));
    row->addWidget(new QvLabel(QStringLiteral(":"), qvTheme().texts.dialogTitle));
    row->addWidget(stepped(m_minute));
    row->addStretch();
    // With Qt's default keyboard tracking this also fires while typing: entering 12 can report 1
    // first.
    const auto changed = [this] { Q_EMIT timeChanged(time()); };
    connect(m_hour, &QSpinBox::valueChanged, this, changed);
    connect(m_minute, &QSpinBox::valueChanged, this, changed);
}

domain::Time QvTimePicker::time() const
{
    return domain::Time(m_hour->value(), m_minute->value());
}

} // namespace orbilume::presentation
