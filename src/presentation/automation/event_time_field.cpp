/*
 * Shows a time as a rounded, filled button whose label is its only copy of that time: setTime()
 * writes the button's text and paintEvent() draws the same text. setActive() keeps the enabled
 * state and the opacity effect in step. Colours and fonts are read from the theme at each paint,
 * so a theme change needs no more than a repaint.
 */
#include "event_time_field.h"

#include "application/utils/qv_opacity.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace orbilume::presentation {

EventTimeField::EventTimeField(QWidget *parent)
    : QAbstractButton(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setFixedWidth(100);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setGraphicsEffect(m_opacity);
    // Through the setters, a new field starts with the placeholder and a definite opacity.
    // setActive() uses m_opacity, which the initialiser list has already made.
    setTime(std::nullopt);
    setActive(true);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void EventTimeField::setTime(const std::optional<domain::Time> &time)
{
    setText(time ? time->timeString() : QStringLiteral("--:--"));
}

void EventTimeField::setActive(bool active)
{
    setEnabled(active);
    m_opacity->setOpacity(application::opacityValue(active ? application::QvOpacity::active
                                                           : application::QvOpacity::inactive));
}

QSize EventTimeField::sizeHint() const
{
    // Only the height follows the scale: at 1.5 the hint is 100 by 66.
    return {100, qRound(44 * Insets::scale())};
}

void EventTimeField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &theme = qvTheme();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.secondaryHeaderColor);
    painter.drawRoundedRect(QRectF(rect()), Corners::qvTextFieldBorderCircular,
                            Corners::qvTextFieldBorderCircular);
    painter.setPen(theme.texts.formFieldText.color);
    painter.setFont(theme.texts.formFieldText.font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(theme.colors.selectedBorder, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so the outline is moved in by 0.5 to keep its outer
        // half from being clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                Corners::qvTextFieldBorderCircular,
                                Corners::qvTextFieldBorderCircular);
    }
}

} // namespace orbilume::presentation
