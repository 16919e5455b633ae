/*
 * Turns the state of the preview holder into a page: an app bar on top and, below it, either an
 * invitation to pick a file or a floor plan. A parsed file comes back through the callback given
 * to the import process, which hands it to the preview holder; the holder's stream then leads to
 * render. Each render builds a new app bar, while the content is replaced only when it must change
 * between invitation and plan. The page also closes the preview holder when it is destroyed.
 */
#include "import_preview_page.h"

#include "application/import_preview/import_preview_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/building_structure/import_structure_notification.h"
#include "presentation/building_structure/import_structure_process.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_status_action_button.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

ImportPreviewPage::ImportPreviewPage(ImportPreviewSources sources,
                                     std::shared_ptr<const l10n::AppLocalizations> texts,
                                     QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("ImportPreviewPage"));
    // Only a parsed file reaches the preview; failures and warnings are the
    // import's own dialogs.
    std::weak_ptr<application::ImportPreviewCubit> preview = m_sources.preview;
    // The callback holds the preview weakly, so the import process does not keep it alive; a
    // result that arrives after the holder is gone is dropped.
    new ImportStructureProcess(this, m_sources.import, m_texts,
                               [preview](std::shared_ptr<const domain::ImportResult> result,
                                         std::shared_ptr<const domain::Building> building) {
                                   if (auto holder = preview.lock()) {
                                       holder->render(*result, *building);
                                   }
                               });
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Rendering needs m_column, so both the subscription and the first render come after the
    // layout is set up. The direct call shows the current state without waiting for the stream.
    m_states = follow(this, m_sources.preview->stream(), &ImportPreviewPage::render);
    render();
}

ImportPreviewPage::~ImportPreviewPage()
{
    // Cancelled before the close starts, so that a state emitted while closing cannot call render
    // on a page that is being destroyed.
    m_states.cancel();
    core::detachClose(m_sources.preview, QStringLiteral("closing the plan preview"));
}

// Only dispatches the request from this page; whatever gets parsed arrives later through the
// callback set up in the constructor.
void ImportPreviewPage::selectFile()
{
    ImportStructureNotification::dispatch(this, QString());
}

void ImportPreviewPage::render()
{
    QWidget *bar = appBar();
    if (m_appBar) {
        // replaceWidget hands back the old layout item, which the caller must delete, but leaves
        // the old widget alive. That one goes with deleteLater, so a render set off from one of
        // the bar's own buttons does not destroy the button during its click.
        delete m_column->replaceWidget(m_appBar, bar);
        m_appBar->deleteLater();
    } else {
        m_column->addWidget(bar);
    }
    m_appBar = bar;

    // The floor plan stays when another file is parsed: it follows the rooms
    // the preview puts into the floor-plan service.
    const bool parsed = m_sources.preview->state().isParsed();
    // Which content is up is read from the widget tree: a renderer among the children means the
    // plan. With the invitation up, an unparsed state compares false with false and returns, and
    // the first parsed file compares true with false and rebuilds. A second file compares true
    // with true and keeps the renderer.
    const bool showsPlan = m_content && m_content->findChild<FloorPlanRenderer *>() != nullptr;
    if (m_content && parsed == showsPlan) {
        return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ImportPreviewContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(QvResponsive::pageContainerPadding(QvResponsive::windowSize(this)));
    if (parsed) {
        layout->addWidget(
            new FloorPlanRenderer(m_sources.floorPlan, FloorPlanRenderer::Parameters{}));
    } else {
        layout->addStretch(1);
        layout->addWidget(infoTile(), 0, Qt::AlignHCenter);
        layout->addStretch(1);
    }
    if (m_content) {
        delete m_column->replaceWidget(m_content, content);
        m_content->deleteLater();
    } else {
        // The stretch gives the content the height the bar leaves over. Later contents are swapped
        // into the same layout slot and so inherit it.
        m_column->addWidget(content, 1);
    }
    m_content = content;
}

QWidget *ImportPreviewPage::appBar()
{
    const application::ImportPreviewState &state = m_sources.preview->state();
    auto *select = new QvAppBarActionButton(m_texts->simple_text_constant_select_file(),
                                            AppIcons::importStructure, [this] { selectFile(); });
    select->button()->setObjectName(QStringLiteral("ImportPreviewSelectFileButton"));
    QvAppBarOptions options;
    options.showBackButton = true;
    options.title = m_texts->floorplan_preview_title();
    options.actions = {select};
    // The result is read only after isParsed has confirmed it; before that the bar has neither
    // subtitle nor status button.
    if (state.isParsed()) {
        options.subtitle = state.result->source;
        if (m_sources.showImportStatus) {
            // The action keeps its own copies of the result and the function, so it does not
            // depend on the holder's state at the time of the click. The QPointer turns null with
            // the page, and the click then does nothing.
            const domain::ImportResult result = *state.result;
            auto show = m_sources.showImportStatus;
            QPointer<QWidget> self(this);
            options.actions.push_back(new QvStatusActionButton(*m_texts, [self, show, result] {
                if (self) {
                    show(self, result);
                }
            }));
        }
    }
    auto *bar = new QvAppBar(options);
    bar->setObjectName(QStringLiteral("ImportPreviewAppBar"));
    return bar;
}

QWidget *ImportPreviewPage::infoTile()
{
    auto *button =
        new QvOutlineButton(m_texts->simple_text_constant_select_file(), [this] { selectFile(); });
    button->setObjectName(QStringLiteral("SelectPreviewButtonKey"));
    auto *tile = new QvInfoTile(QvInfoTileOptions{
        .title = m_texts->floorplan_preview_select_file_title(),
        .text = m_texts->floorplan_preview_select_file_info_text(),
        .icon = AppIcons::importStructure,
        .action = button,
    });
    tile->setObjectName(QStringLiteral("ImportPreviewInfoTile"));
    return tile;
}

void ImportPreviewPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), qvTheme().scaffoldBackgroundColor);
}

void ImportPreviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The padding depends on the window size, and render leaves existing content untouched, so it
    // has to be refreshed here. m_content is null until the first render.
    if (m_content) {
        m_content->layout()->setContentsMargins(
            QvResponsive::pageContainerPadding(QvResponsive::windowSize(this)));
    }
}

} // namespace orbilume::presentation
