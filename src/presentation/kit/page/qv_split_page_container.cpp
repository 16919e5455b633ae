/*
 * Puts a page's content and a right pane side by side with equal stretch and a thin divider
 * between them, and passes that row as the body to the ordinary page container, which handles
 * errors and notices.
 */
#include "presentation/kit/page/qv_split_page_container.h"

#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

QvSplitPane::QvSplitPane(QWidget *content, QWidget *rightPane, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_divider(new QWidget)
{
    setObjectName(QStringLiteral("QvSplitPane"));
    m_row->setContentsMargins(0, 0, 0, 0);
    // The divider widget only reserves its one pixel; paintEvent draws the colour at its geometry,
    // so a theme change needs just a repaint.
    m_divider->setFixedWidth(1);
    m_row->addWidget(content, 1, Qt::AlignTop);
    m_row->addWidget(m_divider);
    m_row->addWidget(rightPane, 1, Qt::AlignTop);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

int QvSplitPane::gap(QSize window)
{
    return Insets::px(QvResponsive::isLandscape(window) ? Insets::xxxl() : Insets::xl());
}

void QvSplitPane::resizeEvent(QResizeEvent *event)
{
    // The spacing applies on both sides of the divider: a gap of 32 leaves 32 + 1 + 32 = 65 pixels
    // between the panes.
    m_row->setSpacing(gap(QvResponsive::windowSize(this)));
    QWidget::resizeEvent(event);
}

void QvSplitPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(m_divider->geometry(), qvTheme().dividerColor);
}

QvSplitPageContainer::QvSplitPageContainer(QvAppBar *appBar, QWidget *content, QWidget *rightPane,
                                           std::shared_ptr<PageContainerSources> sources,
                                           QvConnectionErrorDialogs &errorDialogs,
                                           const l10n::AppLocalizations &texts, QWidget *parent)
    : QvPageContainer({.appBar = appBar, .body = new QvSplitPane(content, rightPane)},
                      std::move(sources), errorDialogs, texts, parent)
{}

} // namespace orbilume::presentation
