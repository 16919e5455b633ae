/*
 * Builds the dialog frame as one column of icon, title, subtitle and content, and paints the
 * surface behind it. What depends on the window is taken in adaptToWindow, which showEvent,
 * resizeEvent and a theme change call; m_window holds the last size so that repeats cost nothing.
 * From there applyGaps sizes the spacers and contentAdaptsTo lets a subclass follow. Size hints
 * are read from the column itself, and eventFilter reports its changes to the parent layout.
 */
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_route.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_primary_svg_icon_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr qreal kSurfaceRadius = 20;

// Only a mobile device in landscape gets the small gap; the same device held upright keeps the
// large one.
int gap(QSize window)
{
    const bool compact = QvResponsive::isMobileDevice(window) && QvResponsive::isLandscape(window);
    return Insets::px(compact ? Insets::sm() : Insets::xl());
}

} // namespace

QvBaseDialog::QvBaseDialog(QvBaseDialogOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_body(new QWidget)
    , m_column(new QVBoxLayout(m_body))
    , m_title(new QvLabel(m_options.title))
{
    setObjectName(QStringLiteral("QvDialog"));
    const Qt::Alignment alignment = m_options.centered ? Qt::AlignHCenter : Qt::AlignLeft;
    m_column->setSpacing(0);

    if (m_options.icon) {
        m_column->addWidget(new QvAppIcon(*m_options.icon, 30), 0, alignment);
        m_column->addSpacing(Insets::px(Insets::lg()));
    }
    m_title->setObjectName(QStringLiteral("QvDialogTitle"));
    m_title->setAlignment(alignment | Qt::AlignVCenter);
    // A dialog without a title keeps no line and no gap for one. Only hidden
    // here: shown while it has no parent yet, the label would be a window.
    if (m_options.title.isEmpty()) {
        m_title->hide();
    }
    if (m_options.showCloseButton) {
        auto *row = new QHBoxLayout;
        row->addWidget(m_title, 1);
        auto *closeButton = new QvPrimarySvgIconButton(
            AppIcons::close, [this] { close(this); }, QColor(Qt::transparent),
            qvTheme().primaryColor);
        closeButton->setObjectName(QStringLiteral("DialogCloseButton"));
        row->addWidget(closeButton, 0, Qt::AlignTop);
        m_column->addLayout(row);
    } else {
        m_column->addWidget(m_title);
    }
    m_column->addSpacing(0); // the gap G, set by adaptToWindow
    if (!m_options.text.isEmpty()) {
        m_subtitle = new QvLabel(m_options.text);
        m_subtitle->setObjectName(QStringLiteral("QvDialogSubitle"));
        m_subtitle->setAlignment(alignment | Qt::AlignVCenter);
        m_column->addWidget(m_subtitle);
        m_column->addSpacing(0);
    }
    if (m_options.shrinkWrap) {
        m_column->addStretch();
    }
    setContent(m_options.content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_options.shrinkWrap) {
        m_scroll = new QvScrollArea(m_body);
        outer->addWidget(m_scroll);
    } else {
        outer->addWidget(m_body);
    }
    // Content that grows or shrinks (an error text, buttons laid out anew)
    // changes the dialog's height; the scroll area would keep that to itself.
    m_body->installEventFilter(this);
    // The desktop look until the dialog stands in its window.
    adaptToWindow(QSize(1280, 900));
    // Forgets the assumed size so that the first show adapts even in a window of exactly 1280 x
    // 900. That run matters to subclasses: during this constructor the call to contentAdaptsTo
    // reaches the base version, not their override.
    m_window.reset();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        if (m_window) {
            // The size is copied and m_window cleared because adaptToWindow returns early for an
            // unchanged size and would keep the old theme's styles. Before the first show there is
            // no size, and showEvent takes the new theme anyway.
            const QSize window = *m_window;
            m_window.reset();
            adaptToWindow(window);
        }
    });
}

void QvBaseDialog::setContent(QWidget *content)
{
    if (m_content != nullptr) {
        m_column->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    if (m_content != nullptr) {
        // Before the closing stretch of a shrink-wrapped column.
        const int index = m_column->count() - (m_options.shrinkWrap ? 1 : 0);
        // With a title, its gap and the stretch the count is 3, so the content goes in at index 2
        // and keeps its own height. Without shrinkWrap there is no stretch: the content is
        // appended with factor 1 and takes the height left over.
        m_column->insertWidget(index, m_content, m_options.shrinkWrap ? 0 : 1);
    }
    updateGeometry();
}

// The gaps are set again because a title that becomes empty, or stops being so, changes the height
// of the spacer after it.
void QvBaseDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setHidden(title.isEmpty());
    applyGaps();
}

void QvBaseDialog::close(const QWidget *inside)
{
    QvOverlayHost::popRouteOf(inside);
}

void QvBaseDialog::adaptToWindow(QSize window)
{
    if (m_window == window) {
        return;
    }
    m_window = window;
    const bool phone = QvResponsive::isPhone(window);
    const auto &texts = qvTheme().texts;
    const int padding = Insets::px(phone ? Insets::xxl() : Insets::xxxl());
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_title->setStyle(titleStyle(window));
    if (m_subtitle != nullptr) {
        QvTextStyle subtitle = texts.body;
        subtitle.lineHeight = 1.5;
        m_subtitle->setStyle(subtitle);
    }
    m_gap = gap(window);
    applyGaps();
    contentAdaptsTo(window);
}

const QvTextStyle &QvBaseDialog::titleStyle(QSize window)
{
    const auto &texts = qvTheme().texts;
    return QvResponsive::isPhone(window) ? texts.dialogTitle : texts.dialogTitleLarge;
}

// Spacers are recognised by the item before them, so no pointers or indexes to them need keeping
// when the content is replaced. The one after the icon follows neither a text nor a row and keeps
// its height.
void QvBaseDialog::applyGaps()
{
    // The gaps G follow the title (none after a hidden one), the row of the
    // title with the close button, and the subtitle.
    for (int i = 1; i < m_column->count(); ++i) {
        QLayoutItem *before = m_column->itemAt(i - 1);
        const bool afterTitle = before->widget() == m_title;
        const bool afterText =
            afterTitle || before->widget() == m_subtitle || before->layout() != nullptr;
        if (auto *spacer = m_column->itemAt(i)->spacerItem(); spacer != nullptr && afterText) {
            // Asks isHidden rather than isVisible: in a dialog not shown yet the title is not
            // visible either, but its gap must count. A title in the row with the close button is
            // not matched here, so that row keeps its gap.
            const int height = afterTitle && m_title->isHidden() ? 0 : m_gap;
            spacer->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        }
    }
    // A spacer resized inside a layout takes effect only once the layout is invalidated.
    m_column->invalidate();
    updateGeometry();
}

int QvBaseDialog::heightForWidth(int width) const
{
    // Without a wrapping text (no title, no subtitle) the column has no
    // height for a width of its own.
    return m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width)
                                         : m_column->totalSizeHint().height();
}

QSize QvBaseDialog::sizeHint() const
{
    return m_column->totalSizeHint();
}

bool QvBaseDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    // The event is only observed; the base returns false, so the body still gets it and lays
    // itself out.
    return QWidget::eventFilter(watched, event);
}

void QvBaseDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BoxDecorations::surface(qvTheme(), kSurfaceRadius).paint(painter, rect());
}

void QvBaseDialog::showEvent(QShowEvent *event)
{
    adaptToWindow(QvResponsive::windowSize(this));
    QWidget::showEvent(event);
}

void QvBaseDialog::resizeEvent(QResizeEvent *event)
{
    // A hidden dialog can skip this, since showEvent measures the window before it appears.
    if (isVisible()) {
        adaptToWindow(QvResponsive::windowSize(this));
    }
    QWidget::resizeEvent(event);
}

} // namespace orbilume::presentation
