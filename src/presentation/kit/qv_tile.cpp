/*
 * Implements the tile widgets of the kit: a selectable frame around one child, a square icon, a
 * notice with an optional action, ready-made notices for empty lists, a small badge and a two-line
 * text. The frame, the icon and the badge look up the theme whenever they paint, so their link to
 * themeChanged needs only to ask for a repaint. Children are created without a parent and get one
 * when a layout takes them in, after which Qt deletes them with the tile.
 */
#include "presentation/kit/qv_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orbilume::presentation {

// The width flag picks both the width limits and the default padding; an explicit padding replaces
// only the latter. The child becomes a child widget of the tile through the layout, so the caller
// must not delete it afterwards. It is centred at its own size rather than stretched to the tile.
QvTile::QvTile(QWidget *child, bool isSelected, bool isDoubleWidth, std::optional<QMargins> padding,
               QWidget *parent)
    : QWidget(parent)
    , m_isSelected(isSelected)
{
    setObjectName(QStringLiteral("QvTile"));
    if (isDoubleWidth) {
        setMinimumWidth(qRound(QvResponsive::minDoubleColumnWidth()));
        setMaximumWidth(qRound(QvResponsive::maxDoubleColumnWidth()));
    } else {
        setMinimumWidth(qRound(QvResponsive::minColumnWidth()));
        setMaximumWidth(qRound(QvResponsive::maxColumnWidth()));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding.value_or(isDoubleWidth ? QvResponsive::listEntryPadding()
                                                              : QvResponsive::tilePadding()));
    layout->addWidget(child, 0, Qt::AlignCenter);
    // Passing this as the receiver ends the connection when the tile is destroyed.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

// Only the frame depends on the flag, so a repaint is enough and the layout is not touched. No
// signal is sent; the caller already knows the new state.
void QvTile::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void QvTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &theme = qvTheme();
    (m_isSelected ? BoxDecorations::tileSelected(theme) : BoxDecorations::tile(theme))
        .paint(painter, rect());
}

QvTileIcon::QvTileIcon(std::optional<AppIcons> icon, const QString &text, bool isHighlighted,
                       QvTileIconStyle style, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_text(text)
    , m_isHighlighted(isHighlighted)
    , m_style(style)
{
    setObjectName(QStringLiteral("QvTileIcon"));
    setFixedSize(41, 41);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

// "Kitchen" becomes "Ki"; a text of one character or none comes back unchanged. The count is in
// UTF-16 units, so a symbol outside the basic plane takes up both.
QString QvTileIcon::shownText(const QString &text)
{
    return text.left(2);
}

QColor QvTileIcon::backgroundColor() const
{
    const auto &theme = qvTheme();
    // Highlighting wins over the style, but only for the background: foregroundColor() still goes
    // by the style alone.
    if (m_isHighlighted) {
        return theme.colors.success;
    }
    switch (m_style) {
    case QvTileIconStyle::primary: return theme.primaryColor;
    case QvTileIconStyle::secondary: return theme.colorScheme.secondary;
    case QvTileIconStyle::outlined: return theme.colorScheme.surface;
    case QvTileIconStyle::inverted:
        // White on black in the light theme; white on dark grey in the dark one.
        return theme.isDark() ? QColor::fromRgba(0xFF2C2C2C) : QColor::fromRgba(0xFF000000);
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new style is not handled.
    return {};
}

QColor QvTileIcon::foregroundColor() const
{
    const auto &theme = qvTheme();
    switch (m_style) {
    case QvTileIconStyle::primary: return theme.colorScheme.onPrimary;
    case QvTileIconStyle::secondary: return theme.colorScheme.onSecondary;
    case QvTileIconStyle::outlined: return theme.primaryColor;
    case QvTileIconStyle::inverted: return QColor::fromRgba(0xFFFFFFFF);
    }
    return {};
}

void QvTileIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = backgroundColor();
    BoxDecoration{background, background, 2, Corners::smBorderCircular, Corners::smBorderCircular}
        .paint(painter, rect());
    const QRect inner = rect().marginsRemoved(QvResponsive::tileIconPadding());
    if (m_icon) {
        // The shorter side keeps the icon square whatever the padding leaves. The pixmap is
        // requested for the screen's pixel ratio so that it stays sharp on high-density displays.
        const int size = qMin(inner.width(), inner.height());
        painter.drawPixmap(inner.center() - QPoint(size / 2, size / 2) + QPoint(1, 1),
                           QvIconRenderer::instance().pixmap(*m_icon, size, foregroundColor(),
                                                             devicePixelRatioF()));
    } else {
        // The text is centred in the whole square, not in the padded area, so the icon padding
        // takes no room from it. Without an icon and with an empty text only the background shows.
        painter.setPen(foregroundColor());
        painter.setFont(qvTheme().texts.body.font());
        painter.drawText(rect(), Qt::AlignCenter, shownText(m_text));
    }
}

QvInfoTile::QvInfoTile(QvInfoTileOptions options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QvInfoTile"));
    const auto &texts = qvTheme().texts;
    const int gap = Insets::px(Insets::lg());
    auto *title = new QvLabel(options.title, texts.infoTileTitle);
    title->setObjectName(QStringLiteral("QvInfoTileTitle"));
    // The grey of the text style stands at about 3:1 on the tile's own grey:
    // the tile writes its text in the colour of its title.
    QvTextStyle textStyle = texts.infoTileText.withColor(texts.infoTileTitle.color);
    textStyle.lineHeight = 1.5;
    auto *text = new QvLabel(options.text, textStyle);
    text->setObjectName(QStringLiteral("QvInfoTileText"));

    // This layout belongs to the tile, while the column below has no owner until it is added to
    // the row. That step also gives the title, the text and any action in the column their parent.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QvResponsive::innerInformationTilePadding());
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(gap);
    column->addWidget(text);
    // The row layout ends here and never looks at the icon. The column takes the stretch, so the
    // action keeps its own width at the far side, centred in height.
    if (options.isRowLayout) {
        row->addLayout(column, 1);
        if (options.action != nullptr) {
            row->addSpacing(gap);
            row->addWidget(options.action, 0, Qt::AlignVCenter);
        }
        return;
    }
    if (options.icon) {
        row->addWidget(new QvAppIcon(*options.icon), 0, Qt::AlignTop);
        row->addSpacing(gap);
    }
    // One gap always follows the text. An action adds a second, so with a gap of 16 the button
    // would stand 32 below the text.
    column->addSpacing(gap);
    if (options.action != nullptr) {
        column->addSpacing(gap);
        column->addWidget(options.action, 0, Qt::AlignLeft);
    }
    // The layout is not aligned: an aligned layout gets its plain size hint,
    // which leaves no room for text that wraps.
    row->addLayout(column, 1);
}

void QvInfoTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BoxDecorations::qvInfoTile(qvTheme()).paint(painter, rect());
}

// Without the button, onCreateGroup is dropped unused and the tile has no action. The tile is
// returned without a parent: the caller has to put it into a layout or delete it. The same holds
// for the other makers below.
QvInfoTile *QvEmptyListTiles::noGroups(const l10n::AppLocalizations &texts, bool showCreateButton,
                                       std::function<void()> onCreateGroup)
{
    QWidget *action = nullptr;
    if (showCreateButton) {
        action = new QvOutlineButton(texts.simple_text_constant_create_groups(1),
                                     std::move(onCreateGroup));
        action->setObjectName(QStringLiteral("GroupOverviewCreateGroupButton"));
    }
    return new QvInfoTile({.title = texts.group_overview_page_no_group_title(),
                           .text = texts.group_overview_page_no_group(),
                           .icon = AppIcons::groups,
                           .action = action});
}

// With neither icon nor action set, the column layout shows just the title and the text.
QvInfoTile *QvEmptyListTiles::noFilteredGroups(const l10n::AppLocalizations &texts)
{
    return new QvInfoTile({.title = texts.structure_filter_no_groups_available_title(),
                           .text = texts.structure_filter_no_groups_available_text()});
}

QvInfoTile *QvEmptyListTiles::noFilteredScenes(const l10n::AppLocalizations &texts)
{
    return new QvInfoTile({.title = texts.structure_filter_no_scenes_available_title(),
                           .text = texts.structure_filter_no_scenes_available_text()});
}

QvInfoTile *QvEmptyListTiles::noFilteredSensors(const l10n::AppLocalizations &texts)
{
    return new QvInfoTile({.title = texts.structure_filter_no_sensors_available_title(),
                           .text = texts.structure_filter_no_sensors_available_text()});
}

QvInfoTile *QvEmptyListTiles::noRoomsWarning(const l10n::AppLocalizations &texts)
{
    return new QvInfoTile({.title = texts.device_assingment_no_rooms_available(),
                           .text = texts.device_assingment_no_rooms_available_info()});
}

QvInfoBubble::QvInfoBubble(const QString &text, bool isError, std::optional<qreal> verticalMargin,
                           std::optional<qreal> fontSize, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_isError(isError)
    , m_verticalMargin(verticalMargin.value_or(Insets::xs()))
    , m_fontSize(fontSize)
{
    setObjectName(QStringLiteral("QvInfoBubble"));
    // A fixed policy makes layouts use sizeHint() as it is, so the pill is not stretched in a wide
    // row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

// Measuring and painting both take their font from here; if they differed, the text would no
// longer fit the pill.
QvTextStyle QvInfoBubble::style() const
{
    const QvTextStyle base = qvTheme().texts.infoBubble;
    return m_fontSize ? base.withSize(*m_fontSize) : base;
}

QColor QvInfoBubble::fillColor() const
{
    return m_isError ? qvTheme().colorScheme.error : qvTheme().colors.success;
}

// The width is the text plus an inset on both sides, but at least 18, so that a single digit sits
// in a full circle. With a margin of 4 the height is 18 + 8 = 26. Rounding up keeps fractions of a
// pixel from cutting the text.
QSize QvInfoBubble::sizeHint() const
{
    const QFontMetricsF metrics(style().font());
    const qreal width = metrics.horizontalAdvance(m_text) + 2 * Insets::sm();
    return {qCeil(qMax<qreal>(width, 18)), qCeil(18 + 2 * m_verticalMargin)};
}

void QvInfoBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaled down (never up) to the space it was given.
    const QSizeF natural = sizeHint();
    // A badge with a natural size of 40 x 26 that gets 20 x 26 is scaled by min(1, 0.5, 1) = 0.5,
    // which draws the pill 20 wide and 9 high. Both directions share the factor, so the ends stay
    // round.
    const qreal scale = qMin(1.0, qMin(width() / natural.width(), height() / natural.height()));
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    // The origin now lies in the middle of the widget, so the pill runs from -9 to 9. The vertical
    // margin is simply the part left unpainted.
    const QRectF pill(-natural.width() / 2, -9, natural.width(), 18);
    QPainterPath path;
    path.addRoundedRect(pill, 9, 9);
    painter.fillPath(path, fillColor());
    const QvTextStyle text = style();
    painter.setPen(text.color);
    painter.setFont(text.font());
    painter.drawText(pill, Qt::AlignCenter, m_text);
}

// The layout makes the label a child of this widget, so the pointer stays valid as long as the
// widget lives, unless a caller deletes the label.
QvFreeText::QvFreeText(const QString &text, const QvTextStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_label(new QvLabel(text, style))
{
    m_label->setMaxLines(2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

} // namespace orbilume::presentation
