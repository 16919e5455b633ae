/*
 * Implements a dropdown as a painted button that builds a new QMenu at each opening, plus a frame
 * that holds such a button or a plain label. A click runs open(), which fills the menu from the
 * entries, keys and icons held at that moment; choosing an entry passes its index to the callback.
 * The choice does not touch m_current, so the owner has to answer with setCurrent() for the shown
 * text to change. The three lists are matched by index and may differ in length.
 */
#include "presentation/kit/qv_dropdown_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// All values go into one arg() call, which replaces the markers in a single pass, so a percent
// sign inside a family name is not taken for a marker. The family is quoted because font names may
// contain spaces.
QString menuStyleSheet(const QvThemeData &theme)
{
    const QvTextStyle text = theme.texts.dropdownText;
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 6px;"
                          " padding: 6px 0px; }"
                          "QMenu::item { color: %3; padding: 10px 28px 10px 16px;"
                          " font-family: '%4'; font-size: %5px; }"
                          "QMenu::item:selected { background: %6; }")
        .arg(theme.colorScheme.surface.name(), theme.colors.tileBorder.name(), text.color.name(),
             text.font().family(), QString::number(text.size), theme.secondaryHeaderColor.name());
}

} // namespace

QvDropdownField::QvDropdownField(QStringList entries, std::optional<int> current, QString hint,
                                 Arrow arrow, std::function<void(int)> onChosen, QWidget *parent)
    : QAbstractButton(parent)
    , m_entries(std::move(entries))
    , m_current(current)
    , m_hint(std::move(hint))
    , m_arrow(arrow)
    , m_onChosen(std::move(onChosen))
{
    // Makes Qt send the HoverEnter and HoverLeave events on which event() repaints.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &QvDropdownField::open);
    // Colours and fonts are read from the theme while painting, so a repaint is enough to take on
    // a new theme.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvDropdownField::setCurrent(std::optional<int> current)
{
    // Stored without a range check; paintEvent() shows the hint for an index outside the entries.
    m_current = current;
    update();
}

void QvDropdownField::setEntries(QStringList entries, QStringList keys)
{
    m_entries = std::move(entries);
    m_entryKeys = std::move(keys);
    // sizeHint() depends on the widest entry, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void QvDropdownField::setEntryKeys(QStringList keys)
{
    m_entryKeys = std::move(keys);
}

void QvDropdownField::setEntryIcons(std::vector<AppIcons> icons)
{
    // Needs no repaint, since these icons appear only in the menu and are read at its next
    // opening.
    m_entryIcons = std::move(icons);
}

void QvDropdownField::setHintIcon(std::optional<AppIcons> icon)
{
    m_hintIcon = icon;
    update();
}

QSize QvDropdownField::sizeHint() const
{
    const QFontMetrics metrics(qvTheme().texts.dropdownText.font());
    int widest = metrics.horizontalAdvance(m_hint);
    for (const QString &entry : m_entries) {
        widest = qMax(widest, metrics.horizontalAdvance(entry));
    }
    // Adds 44 px to the widest text for the arrow and the space around it: a text of 100 px asks
    // for a width of 144. The hint counts too, so the field need not grow when it has no value.
    return {widest + 12 + 24 + 8, 36};
}

void QvDropdownField::open()
{
    // A non-null m_menu means that a menu is still open, so a second one is not stacked on it.
    if (m_menu) {
        return;
    }
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("QvDropdownMenu"));
    // The menu frees itself once closed; the aboutToHide handler below drops the pointer to it.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->setAttribute(Qt::WA_TranslucentBackground);
    m_menu->setWindowFlags(m_menu->windowFlags() | Qt::FramelessWindowHint);
    m_menu->setStyleSheet(menuStyleSheet(qvTheme()));
    m_menu->setMinimumWidth(width());
    for (int i = 0; i < m_entries.size(); ++i) {
        QAction *action = m_menu->addAction(m_entries[i]);
        // Entries beyond the end of the key list get the default name with their index, so a short
        // or empty list is allowed.
        action->setObjectName(i < m_entryKeys.size()
                                  ? m_entryKeys[i]
                                  : QStringLiteral("QvDropdownEntry_") + QString::number(i));
        if (std::size_t(i) < m_entryIcons.size()) {
            action->setIcon(QIcon(QvIconRenderer::instance().pixmap(
                m_entryIcons[std::size_t(i)], 25, qvTheme().primaryColor, devicePixelRatioF())));
        }
        // The index is captured by value, because the action fires after this loop and open()
        // itself have ended.
        connect(action, &QAction::triggered, this, [this, i] {
            if (m_onChosen) {
                callControlCallback(this, [this, i] { m_onChosen(i); });
            }
            update();
        });
    }
    // Cleared as the menu starts to hide, so that menu() gives null again and the next click can
    // open a new one.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_menu = nullptr; });
    // popup() returns at once instead of waiting for a choice. The point is the field's lower left
    // corner in screen coordinates.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void QvDropdownField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QvThemeData &theme = qvTheme();
    paintStateOverlay(painter, roundedShape(rect(), 6), theme.primaryColor, *this);
    // With three entries only 0 to 2 count as a value; none, -1 or 3 shows the hint in the hint
    // colour.
    const bool hasValue = m_current && *m_current >= 0 && *m_current < m_entries.size();
    const QvTextStyle style = theme.texts.dropdownText;
    painter.setFont(style.font());
    painter.setPen(hasValue ? style.color : theme.hintColor);
    // The 32 px kept free on the right hold the arrow: in a sharp field 200 px wide the text gets
    // 168 px and the arrow starts at 176, which leaves a gap of 8.
    const QRect textRect = rect().adjusted(m_arrow == Arrow::sharp ? 0 : 2, 0, -32, 0);
    const QString shown = hasValue ? m_entries[*m_current] : m_hint;
    const QString elided =
        painter.fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
    const int iconSize = 20;
    if (!hasValue && m_hintIcon) {
        const int hintIconSize = 25;
        // Measured on the elided text, so the picture follows what is really drawn: a hint 60 px
        // wide in a sharp field puts it at x = 68.
        const int left = textRect.left() + painter.fontMetrics().horizontalAdvance(elided) + 8;
        painter.drawPixmap(left, (height() - hintIconSize) / 2,
                           QvIconRenderer::instance().pixmap(
                               *m_hintIcon, hintIconSize, theme.primaryColor, devicePixelRatioF()));
    }
    const QColor arrowColor = m_arrow == Arrow::sharp ? theme.colors.muted : theme.primaryColor;
    const QPixmap arrow =
        m_arrow == Arrow::sharp
            ? QvIconRenderer::instance().pixmap(QvStandardIcon::arrowDropDown, iconSize, arrowColor,
                                                devicePixelRatioF())
            : QvIconRenderer::instance().pixmap(AppIcons::arrowDown2, iconSize, arrowColor,
                                                devicePixelRatioF());
    painter.drawPixmap(width() - iconSize - 4, (height() - iconSize) / 2, arrow);
    if (m_arrow == Arrow::sharp) {
        painter.setPen(QPen(theme.colors.muted, 1));
        // A 1 px pen centred on a half pixel fills exactly one row under antialiasing; at a height
        // of 36 the line at 35.5 covers row 35.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

bool QvDropdownField::event(QEvent *e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
        update();
    }
    return QAbstractButton::event(e);
}

QvBorderedDropdownFrame::QvBorderedDropdownFrame(const std::optional<QString> &label,
                                                 QStringList entries, std::optional<int> current,
                                                 std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent)
    , m_entries(entries)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    if (label) {
        auto *caption = new QvLabel(*label, QvTextStyle{12, 400, 1.0, QColor(0xFF888888)});
        column->addWidget(caption);
    }
    // Only a count of exactly one gives the label. An empty list still creates a field, whose menu
    // then has no entries.
    if (entries.size() == 1) {
        m_single = new QvLabel(entries.first(), QvTextStyles::regular16());
        m_single->setObjectName(QStringLiteral("QvBorderedDropdownSingleEntry"));
        m_single->setFixedHeight(30);
        m_single->setMaxLines(1);
        column->addWidget(m_single);
    } else {
        m_field = new QvDropdownField(std::move(entries), current, {},
                                      QvDropdownField::Arrow::appIcon, std::move(onChosen));
        m_field->setFixedHeight(30);
        column->addWidget(m_field);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvBorderedDropdownFrame::setCurrent(std::optional<int> current)
{
    // With a single entry there is no field and the call has no effect.
    if (m_field) {
        m_field->setCurrent(current);
    }
}

void QvBorderedDropdownFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(roundedShape(rect(), 10, 2), QPen(qvTheme().colors.dropdownBorder, 2));
}

} // namespace orbilume::presentation
