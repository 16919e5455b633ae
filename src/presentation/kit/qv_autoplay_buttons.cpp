/*
 * Shows either one start button or a row of previous, pause and next, and can float them in the
 * corner of another widget. The constructor, setActive() and a theme change go through rebuild(),
 * which discards the old buttons and makes new ones for the current state and theme. place() then
 * sets the position, but only once floatOver() has named a body; until then it leaves the geometry
 * alone. The body's resize events reach place() through the event filter.
 */
#include "presentation/kit/qv_autoplay_buttons.h"

#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kSize = 40;

} // namespace

QvAutoplayButtons::QvAutoplayButtons(bool isActive, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_isActive(isActive)
    , m_actions(std::move(actions))
{
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &QvAutoplayButtons::rebuild);
    rebuild();
}

void QvAutoplayButtons::setActive(bool isActive)
{
    m_isActive = isActive;
    rebuild();
}

void QvAutoplayButtons::rebuild()
{
    if (m_controls) {
        // One of its buttons may be reporting a press right now.
        m_controls->hide();
        m_controls->deleteLater();
    }
    // A widget takes no second layout, so the old one has to go before the new QVBoxLayout is set.
    // On the first call there is none, and deleting null does nothing.
    delete layout();
    const bool dark = ThemeManager::instance().isDarkMode();
    // The artwork is single-coloured, so on the primary-coloured pill it is
    // drawn in the colour on the primary colour.
    const QColor onPill = qvTheme().colorScheme.onPrimary;
    const QColor plain = qvTheme().primaryColor;
    m_controls = new QWidget(this);
    auto *row = new QHBoxLayout(m_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto button = [&](AppIcons light, AppIcons darkIcon, const char *key,
                            const std::function<void()> &action, const QColor &tint) {
        auto *b = new QvIconButton(dark ? darkIcon : light, action, kSize, tint, true);
        b->setObjectName(QLatin1String(key));
        return b;
    };
    if (m_isActive) {
        // Five button widths for three buttons: 200 - 3 * 40 leaves 80 pixels, which the two
        // stretches share as gaps of 40.
        m_controls->setFixedSize(5 * kSize, kSize);
        row->addWidget(button(AppIcons::autoplayPrev, AppIcons::autoplayPrevDarkMode,
                              "AutoplayPrevButton", m_actions.onPrevious, plain));
        row->addStretch();
        row->addWidget(button(AppIcons::autoplayPause, AppIcons::autoplayPauseDarkMode,
                              "AutoplayPauseButton", m_actions.onPause, plain));
        row->addStretch();
        row->addWidget(button(AppIcons::autoplayNext, AppIcons::autoplayNextDarkMode,
                              "AutoplayNextButton", m_actions.onNext, plain));
    } else {
        m_controls->setFixedSize(kSize, kSize);
        row->addWidget(button(AppIcons::autoplay, AppIcons::autoplayDarkMode, "AutoplayButton",
                              m_actions.onStart, onPill));
    }
    const int margin = Insets::px(Insets::xl());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, margin, margin);
    outer->addStretch();
    outer->addWidget(m_controls, 0, Qt::AlignRight);
    place();
    update();
}

// Changing the parent hides a widget in Qt, so the caller has to show it afterwards. `body` must
// not be null.
void QvAutoplayButtons::floatOver(QWidget *body)
{
    setParent(body);
    m_body = body;
    body->installEventFilter(this);
    place();
}

bool QvAutoplayButtons::eventFilter(QObject *watched, QEvent *event)
{
    // The comparison with m_body leaves out a body from an earlier floatOver() call, whose filter
    // is still installed.
    if (m_body && watched == m_body && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void QvAutoplayButtons::place()
{
    if (!m_body) {
        return;
    }
    const int margin = Insets::px(Insets::xl());
    // The margin lies inside this widget, which ends flush with the body's corner: with a margin
    // of 20 the active controls would take 220 x 60.
    const QSize size = m_controls->size() + QSize(margin, margin);
    setGeometry(
        QRect(QPoint(m_body->width() - size.width(), m_body->height() - size.height()), size));
    raise();
}

void QvAutoplayButtons::paintEvent(QPaintEvent *)
{
    if (m_isActive || !m_controls) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(qvTheme().colorScheme.primary);
    // Half of 40 as the radius makes the 40 x 40 pill a circle.
    painter.drawRoundedRect(m_controls->geometry(), kSize / 2.0, kSize / 2.0);
}

} // namespace orbilume::presentation
