/*
 * Builds panels for the bottom edge of a window and the route that shows one modally.
 * QvBottomSheet stacks the drag indicator, an optional header and the content at a fixed height,
 * and QvBottomSheetForMenu fills that content with actions and a cancel button. showModal() wraps
 * a sheet in a route and hands it to the overlay host; the route's panelGeometry() works out where
 * the sheet stands.
 */
#include "presentation/kit/overlays/qv_bottom_sheet.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

bool isPhoneWindow(const QWidget *widget)
{
    return QvResponsive::isPhone(QvResponsive::windowSize(widget));
}

} // namespace

QvDragIndicator::QvDragIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BottomSheetDragIndicator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The colour is read from the theme while painting, so a repaint is enough to follow a theme
    // change.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

QRectF QvDragIndicator::barRect() const
{
    // These bar heights must agree with those in sizeHint(), or the space below the bar no longer
    // matches the space above. In a width of 390 the bar starts at 170.
    const int barHeight = isPhoneWindow(this) ? 4 : 5;
    return QRectF((width() - 50) / 2.0, Insets::lg(), 50, barHeight);
}

QSize QvDragIndicator::sizeHint() const
{
    return {50, Insets::px(2 * Insets::lg()) + (isPhoneWindow(this) ? 4 : 5)};
}

void QvDragIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius =
        isPhoneWindow(this) ? Corners::medBorderCircular : Corners::lgBorderCircular;
    const QRectF bar = barRect();
    QPainterPath path;
    // The radius is larger than the bar; the bar ends are half circles.
    path.addRoundedRect(bar, qMin(radius, bar.height() / 2), qMin(radius, bar.height() / 2));
    painter.fillPath(path, qvTheme().primaryColor);
}

QvBottomSheet::QvBottomSheet(QWidget *content, QWidget *header, int height, QSize window,
                             QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("QvBottomSheet"));
    // This sets the minimum and the maximum height alike, so the route finds the wanted height
    // even before the sheet has been laid out.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A widget carries one graphics effect, so only the first shadow of the list is used; the list
    // must not be empty.
    const QvShadow shadow = Shadows::bottomSheetShadow().front();
    auto *effect = new QGraphicsDropShadowEffect(this);
    effect->setColor(shadow.color);
    effect->setBlurRadius(shadow.blur);
    effect->setOffset(shadow.offset);
    setGraphicsEffect(effect);

    // The window size is a parameter because the sheet is usually built before it has a place in
    // the window. The left padding serves for both sides.
    const int side = QvResponsive::pageContainerPadding(window).left();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(side, 0, side, 0);
    column->setSpacing(0);
    column->addWidget(new QvDragIndicator);
    if (header != nullptr) {
        column->addWidget(header);
    }
    column->addSpacing(Insets::px(Insets::sm()));
    column->addWidget(content, 1);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvBottomSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), qvTheme().colorScheme.surface);
}

// The base class gets an empty widget as its content, and the body below fills it through
// content().
QvBottomSheetForMenu::QvBottomSheetForMenu(const l10n::AppLocalizations &texts,
                                           std::vector<QWidget *> actions, QSize window,
                                           std::function<void()> onCancel, QWidget *parent)
    : QvBottomSheet(new QWidget, nullptr, QvResponsive::bottomSheetHeightForMenue(window), window,
                    parent)
{
    auto *cancel = new QvTonalButton(texts.simple_text_constant_cancel());
    cancel->setObjectName(QStringLiteral("BottomSheetCancelButton"));
    // A given `onCancel` replaces the closing, so that callback must close the sheet itself if it
    // should go. Otherwise the button finds its own route from its place in the widget tree.
    cancel->setOnPressed([cancel, onCancel = std::move(onCancel)] {
        if (onCancel) {
            onCancel();
        } else {
            QvOverlayHost::popRouteOf(cancel);
        }
    });

    auto *row = new QHBoxLayout(content());
    row->setContentsMargins(0, 0, 0, 0);
    const bool phone = QvResponsive::isPhone(window);
    // The casts give both branches one type. The layout is kept in a member for
    // setActionSpacing().
    m_actions = phone ? static_cast<QBoxLayout *>(new QVBoxLayout)
                      : static_cast<QBoxLayout *>(new QHBoxLayout);
    m_actions->setSpacing(Insets::px(Insets::sm()));
    for (QWidget *action : actions) {
        m_actions->addWidget(action, 0, phone ? Qt::AlignLeft : Qt::AlignVCenter);
    }
    // The stretch after the last action packs the actions at the start, while the row gives the
    // remaining width to them and not to the cancel button.
    m_actions->addStretch(1);
    row->addLayout(m_actions, 1);
    row->addWidget(cancel, 0, phone ? Qt::AlignTop : Qt::AlignVCenter);
    row->setAlignment(phone ? Qt::AlignTop : Qt::AlignVCenter);
}

void QvBottomSheetForMenu::setActionSpacing(int spacing)
{
    m_actions->setSpacing(spacing);
}

QCoro::Task<> QvBottomSheet::showModal(QPointer<QWidget> context, QvBottomSheet *sheet)
{
    // The route owns the wait from here: open() deletes it when the context has gone or its window
    // has no host, and the task then completes at once.
    return QvOverlayHost::open(std::move(context), new QvBottomSheetRoute(sheet));
}

QvBottomSheetRoute::QvBottomSheetRoute(QvBottomSheet *sheet, QWidget *parent)
    : QvRoute(sheet, {}, parent)
{}

QRect QvBottomSheetRoute::panelGeometry(QRect area) const
{
    // At its own height (never below its layout's minimum), at most the window's.
    const int height = qMin(qMax(panel()->height(), panel()->minimumHeight()), area.height());
    // QRect::bottom() is the last row inside, hence the + 1. In an area from 0 with height 800, a
    // sheet of 300 starts at 799 + 1 - 300 = 500; one of 900 is cut to 800 and starts at 0.
    return QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
}

} // namespace orbilume::presentation
