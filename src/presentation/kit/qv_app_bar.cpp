/*
 * Lays out a page's top bar in one horizontal row: back arrow, title, information text and
 * actions, with spacers for the page margins. The constructor builds the row from the options and
 * leaves the margin spacers at zero width; adaptToWindow() sets their widths when the bar is shown
 * or resized and passes the window size on to the title and to those actions that can adapt. The
 * last size is remembered to skip repeated work, and a theme change clears it to force a new pass.
 * The title widget creates its labels on first need and keeps them from then on.
 */
#include "presentation/kit/qv_app_bar.h"

#include "presentation/kit/page/qv_page_stack.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace orbilume::presentation {

namespace {

constexpr int kIconSize = 24;

} // namespace

QvAppBarTitle::QvAppBarTitle(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The two stretches centre the texts vertically. setTitle() and setSubtitle() insert between
    // them by index, so both must be in the column before either is called.
    column->addStretch(1);
    column->addStretch(1);
    setTitle(title);
    setSubtitle(subtitle);
    // A starting size for the styles; the bar passes the real window size once it adapts.
    adaptToWindow(QSize(1280, 900));
}

// The label is made for the first title that is not empty. After that an empty title just clears
// its text, and the label stays in the column.
void QvAppBarTitle::setTitle(const QString &title)
{
    if (m_title != nullptr) {
        m_title->setText(title);
        return;
    }
    if (title.isEmpty()) {
        return;
    }
    m_title = new QvLabel(title);
    m_title->setObjectName(QStringLiteral("QvAppBarTitle"));
    m_title->setScaleDown(true);
    m_title->setMaxLines(1);
    // Between the leading stretch and whatever follows.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_title);
    adaptToWindow(QvResponsive::windowSize(this));
}

void QvAppBarTitle::setSubtitle(const QString &subtitle)
{
    // With a title the column holds stretch, title, stretch, so end is 2: the gap goes in at 2,
    // the label at 3, and the stretch moves to 4. Without a title the same steps start at 1.
    if (m_subtitle == nullptr && !subtitle.isEmpty()) {
        auto *column = static_cast<QVBoxLayout *>(layout());
        // Before the trailing stretch.
        const int end = column->count() - 1;
        m_subtitleGap = VSpace::sm();
        column->insertItem(end, m_subtitleGap);
        m_subtitle = new QvLabel(subtitle);
        m_subtitle->setObjectName(QStringLiteral("QvAppBarSubTitle"));
        m_subtitle->setScaleDown(true);
        m_subtitle->setMaxLines(1);
        column->insertWidget(end + 1, m_subtitle);
        adaptToWindow(QvResponsive::windowSize(this));
    }
    if (m_subtitle != nullptr) {
        m_subtitle->setText(subtitle);
        m_subtitle->setVisible(!subtitle.isEmpty());
        // A spacer does not vanish along with a hidden label, so it is shrunk to 0 by hand;
        // otherwise the title would stand off centre above an empty gap.
        m_subtitleGap->changeSize(0, subtitle.isEmpty() ? 0 : Insets::px(Insets::sm()),
                                  QSizePolicy::Minimum, QSizePolicy::Fixed);
        // A layout does not notice changeSize() on its spacers; it has to be told to measure
        // again.
        layout()->invalidate();
    }
}

void QvAppBarTitle::adaptToWindow(QSize window)
{
    const bool tablet = QvResponsive::isTablet(window);
    const auto &texts = qvTheme().texts;
    if (m_title != nullptr) {
        m_title->setStyle(tablet ? texts.appBarTitleLarge : texts.appBarTitle);
    }
    if (m_subtitle != nullptr) {
        m_subtitle->setStyle(tablet ? texts.appBarSubtitleLarge : texts.appBarSubtitle);
    }
}

QvAppBarActionButton::QvAppBarActionButton(const QString &label, AppIcons icon,
                                           std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    // An empty label makes an icon button: no empty text beside the picture.
    , m_button(new QvTextIconButton(label.isEmpty() ? std::nullopt : std::optional(label), icon,
                                    std::move(onTap)))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button, 0, Qt::AlignCenter);
}

void QvAppBarActionButton::adaptToWindow(QSize window)
{
    // A button made without a label may have no title to hide.
    if (m_button->title() != nullptr) {
        m_button->title()->setVisible(!QvResponsive::isPhone(window));
    }
}

// Index 0 gives "AppBarActionButton", index 3 "AppBarFourthActionButton"; from 4 on all share
// "AppBarDefaultButton", so that key need not be unique.
QString QvAppBar::actionKey(std::size_t index)
{
    static const std::array<QString, 4> keys = {
        QStringLiteral("AppBarActionButton"), QStringLiteral("AppBarSecondActionButton"),
        QStringLiteral("AppBarThirdActionButton"), QStringLiteral("AppBarFourthActionButton")};
    return index < keys.size() ? keys[index] : QStringLiteral("AppBarDefaultButton");
}

QvAppBar::QvAppBar(QvAppBarOptions options, QWidget *parent)
    : QWidget(parent)
    , m_titleGap(HSpace::make(0))
    , m_trailing(HSpace::make(0))
{
    setObjectName(QStringLiteral("QvAppBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    if (options.showBackButton) {
        m_leading = HSpace::make(0);
        row->addItem(m_leading);
        // Without its own action the arrow pops the page from its stack.
        auto onBack = options.onBack ? options.onBack : [this] {
            // The stack is looked up at the press, not while the bar is being built, when it may
            // not stand in a page yet. Without a stack the press does nothing.
            if (QvPageStack *stack = QvPageStack::of(this)) {
                stack->pop();
            }
        };
        m_back =
            new QvIconButton(AppIcons::arrowLeft, std::move(onBack), kIconSize, std::nullopt, true);
        m_back->setObjectName(QStringLiteral("AppBarBackButton"));
        row->addWidget(m_back);
    }
    row->addItem(m_titleGap);
    // A ready-made title widget wins; title and subtitle of the options are then not read.
    m_title = options.titleWidget;
    if (m_title == nullptr && (!options.title.isEmpty() || !options.subtitle.isEmpty())) {
        m_title = new QvAppBarTitle(options.title, options.subtitle);
    }
    // Either the title or a bare stretch takes the spare width, which pushes everything after it
    // to the right edge.
    if (m_title != nullptr) {
        row->addWidget(m_title, 1);
    } else {
        row->addStretch(1);
    }
    if (!options.infoText.isEmpty()) {
        auto *info = new QvLabel(options.infoText, qvTheme().texts.body);
        info->setObjectName(QStringLiteral("AppBarInfoText"));
        info->setAlignment(Qt::AlignCenter);
        row->addWidget(info, 0, Qt::AlignVCenter);
    }
    // The first action stands outermost right, so they are laid out in reverse.
    for (std::size_t i = options.actions.size(); i-- > 0;) {
        row->addItem(HSpace::xs());
        auto *wrapper = new QWidget;
        // The key goes on a wrapper so that the action keeps an object name of its own. With three
        // actions i runs 2, 1, 0, which puts "AppBarActionButton" last in the row; testing before
        // the decrement ends the loop without the unsigned index wrapping round.
        wrapper->setObjectName(actionKey(i));
        auto *wrap = new QHBoxLayout(wrapper);
        wrap->setContentsMargins(0, 0, 0, 0);
        wrap->addWidget(options.actions[i]);
        row->addWidget(wrapper, 0, Qt::AlignVCenter);
        m_actions.push_back(options.actions[i]);
    }
    row->addItem(m_trailing);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        // Without the reset adaptToWindow() would find the size unchanged and return before the
        // title took the styles of the new theme.
        m_window.reset();
        adaptToWindow();
        update();
    });
}

QSize QvAppBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), kHeight};
}

void QvAppBar::adaptToWindow()
{
    const QSize window = QvResponsive::windowSize(this);
    // m_window is empty at first and after a theme change, and then differs from any size, so that
    // call always goes through.
    if (m_window == window) {
        return;
    }
    m_window = window;
    const QMargins page = QvResponsive::pageContainerPadding(window);
    if (m_leading != nullptr) {
        m_leading->changeSize(page.left(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    }
    // After a back arrow the title needs just a small gap, since m_leading already holds the page
    // margin; without the arrow this spacer is the page margin itself.
    m_titleGap->changeSize(m_back != nullptr ? Insets::px(Insets::sm()) : page.left(), 0,
                           QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_trailing->changeSize(page.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (m_title != nullptr) {
        m_title->adaptToWindow(window);
    }
    for (QWidget *action : m_actions) {
        // Actions may be any widget; those of another type are left as they are.
        if (auto *button = qobject_cast<QvAppBarActionButton *>(action)) {
            button->adaptToWindow(window);
        }
    }
    layout()->invalidate();
}

void QvAppBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), qvTheme().colorScheme.surface);
}

void QvAppBar::resizeEvent(QResizeEvent *event)
{
    adaptToWindow();
    QWidget::resizeEvent(event);
}

void QvAppBar::showEvent(QShowEvent *event)
{
    // Showing may be the first moment the bar stands in its real window, so the size is checked
    // here as well as on a resize.
    adaptToWindow();
    QWidget::showEvent(event);
}

} // namespace orbilume::presentation
