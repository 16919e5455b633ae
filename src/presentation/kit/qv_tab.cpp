/*
 * Lays out tab labels in a row, tracks the current one and draws the bar beneath them. QvTab holds
 * the icon, text and badge and takes its colours from setSelected(); it handles no clicks itself.
 * QvTabBar receives the presses, finds the tab by its horizontal position and passes it to
 * setCurrentIndex(), which recolours the tabs and emits the signal on a real change. Each resize
 * goes through placeTabs(), which sets the side margins and lets the tabs drop or show their text.
 */
#include "presentation/kit/qv_tab.h"

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orbilume::presentation {

namespace {

constexpr int kBadgeHeight = 16;
constexpr int kBadgeLeft = 3;
constexpr int kBadgeUp = 8;

/// The toolkit's small badge: "!" on the error colour.
class ErrorBadge : public QWidget
{
public:
    explicit ErrorBadge(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("QvTabErrorBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kBadgeHeight, kBadgeHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &scheme = qvTheme().colorScheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        // A radius of half the height makes the 16 by 16 square a full circle.
        pill.addRoundedRect(QRectF(rect()), kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        painter.fillPath(pill, scheme.error);
        painter.setPen(scheme.onError);
        QvTextStyle style = qvTheme().texts.infoBubble.withSize(11);
        painter.setFont(style.font());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("!"));
    }
};

} // namespace

QvTab::QvTab(std::optional<AppIcons> icon, const QString &text, bool hideTextOnPhone,
             bool showErrorBadge, QWidget *parent)
    : QWidget(parent)
    , m_hideTextOnPhone(hideTextOnPhone)
{
    setObjectName(QStringLiteral("QvTab"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (icon) {
        m_icon = new QvAppIcon(*icon);
        row->addWidget(m_icon);
    }
    if (!text.isEmpty()) {
        // The gap is a widget of its own, not layout spacing, so that adaptToWindow() can hide it
        // along with the text. Without an icon there is nothing to separate.
        if (m_icon != nullptr) {
            m_gap = new QWidget;
            m_gap->setFixedWidth(Insets::px(Insets::med()));
            row->addWidget(m_gap);
        }
        m_text = new QvLabel(text, qvTheme().tabBarLabelStyle);
        m_text->setAlignment((m_icon ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        row->addWidget(m_text);
    }
    if (showErrorBadge) {
        // The badge hangs 3 left of and 8 above the row's corner: the tab
        // leaves it that room (and as much below, to stay centred).
        row->setContentsMargins(kBadgeLeft, kBadgeUp, 0, kBadgeUp);
        // The badge is a child outside the layout and stays at (0, 0), while the margins above
        // move the icon and text to start 3 further right and 8 lower.
        m_badge = new ErrorBadge(this);
        m_badge->raise();
    }
    setSelected(false);
}

// The theme is read anew here, so calling this with an unchanged selection also brings a tab up to
// date after a theme change.
void QvTab::setSelected(bool selected)
{
    const auto &theme = qvTheme();
    const QColor color = selected ? theme.primaryColor : theme.hintColor;
    if (m_icon != nullptr) {
        m_icon->setColor(color);
    }
    if (m_text != nullptr) {
        m_text->setStyle(theme.tabBarLabelStyle);
        m_text->setColor(color);
    }
}

// The gap goes with the text, so a lone icon has no empty space beside it.
void QvTab::adaptToWindow(QSize window)
{
    const bool hidden = m_hideTextOnPhone && QvResponsive::isPhone(window);
    if (m_text != nullptr) {
        m_text->setVisible(!hidden);
    }
    if (m_gap != nullptr) {
        m_gap->setVisible(!hidden);
    }
}

QvTabBar::QvTabBar(std::vector<QvTab *> tabs, QWidget *parent)
    : QWidget(parent)
    , m_tabs(std::move(tabs))
{
    setObjectName(QStringLiteral("QvTabBar"));
    auto *row = new QHBoxLayout(this);
    // Room above for the error badges and below for the indicator.
    row->setContentsMargins(Insets::px(Insets::sm()), Insets::px(Insets::med()),
                            Insets::px(Insets::sm()), Insets::px(Insets::med()));
    row->setSpacing(Insets::px(Insets::xxl()));
    for (QvTab *tab : m_tabs) {
        // Presses pass through the tabs to the bar, whose mousePressEvent() does the choosing.
        tab->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(tab);
    }
    row->addStretch(1);
    // m_current is already 0, so this colours the first tab without emitting currentChanged. With
    // no tabs it returns at once.
    setCurrentIndex(0);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            [this] { setCurrentIndex(m_current); });
}

// An index out of range is ignored, which keeps m_current valid for paintEvent() whenever there
// are tabs. The same index again recolours the tabs but emits nothing; the theme handler relies on
// that.
void QvTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) {
        return;
    }
    const bool changed = index != m_current;
    m_current = index;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->setSelected(static_cast<int>(i) == index);
    }
    update();
    // The signal goes out last, when currentIndex() and the tabs' colours already agree.
    if (changed) {
        Q_EMIT currentChanged(index);
    }
}

void QvTabBar::paintEvent(QPaintEvent *)
{
    const auto &theme = qvTheme();
    QPainter painter(this);
    painter.fillRect(rect(), theme.colorScheme.surface);
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme.secondaryHeaderColor);
    if (!m_tabs.empty()) {
        const QRect tab = m_tabs[static_cast<std::size_t>(m_current)]->geometry();
        // The indicator is painted after the rule and covers it under the current tab: in a bar 48
        // high the rule is row 47 and the indicator rows 45 to 47.
        painter.fillRect(QRect(tab.left(), height() - 3, tab.width(), 3),
                         theme.tabBarIndicatorColor);
    }
}

// Just the x position counts, so a press above or below a label still hits its tab. Each tab also
// takes some room on both sides; where two such ranges overlap, the earlier tab wins. A press
// outside them all changes nothing.
void QvTabBar::mousePressEvent(QMouseEvent *event)
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const QRect tab = m_tabs[i]->geometry();
        if (event->position().x() >= tab.left() - Insets::px(Insets::lg())
            && event->position().x() <= tab.right() + Insets::px(Insets::lg())) {
            setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
}

void QvTabBar::setCentredWidth(int width)
{
    m_centredWidth = width;
    placeTabs();
}

void QvTabBar::placeTabs()
{
    const QSize window = QvResponsive::windowSize(this);
    // The tabs start where the page's content starts, in the centred strip
    // when there is one.
    const QMargins padding = QvResponsive::pageContainerPadding(window);
    // A strip of 600 in a bar of 1000 leaves 200 on each side. A strip wider than the bar would
    // give a negative value, so it is held at 0.
    const int side = m_centredWidth ? qMax(0, (width() - *m_centredWidth) / 2) : 0;
    // Starting from the current margins keeps the room above and below that the constructor set.
    QMargins margins = layout()->contentsMargins();
    margins.setLeft(side + padding.left());
    margins.setRight(side + padding.right());
    layout()->setContentsMargins(margins);
    for (QvTab *tab : m_tabs) {
        tab->adaptToWindow(window);
    }
}

// The margins depend on the bar's width and the window's size, so they are worked out again at
// each resize.
void QvTabBar::resizeEvent(QResizeEvent *event)
{
    placeTabs();
    QWidget::resizeEvent(event);
}

} // namespace orbilume::presentation
