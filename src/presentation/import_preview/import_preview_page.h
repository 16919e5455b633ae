#pragma once

#include "core/subscription.h"
#include "domain/structure_import/import_result.h"
#include "presentation/floor_plan/floor_plan_renderer.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace orbilume::application {
class BuildingStructureFileImportCubit;
class ImportPreviewCubit;
} // namespace orbilume::application
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What the building-plan preview works with; nothing of it needs a session.
struct ImportPreviewSources
{
    std::shared_ptr<application::ImportPreviewCubit> preview;
    /// The file import the preview reads its plans with.
    std::shared_ptr<application::BuildingStructureFileImportCubit> import;
    FloorPlanRendererSources floorPlan;
    /// Opens the import status of a parsed file over `context`; while
    /// absent the page offers no status button.
    std::function<void(QWidget *context, domain::ImportResult result)> showImportStatus = {};
};

/// Looks at a building plan file without a gateway (key "ImportPreviewPage"):
/// the app bar with "Building plan preview", the file's name once one is
/// parsed and "Select file"; below it ("ImportPreviewContent") an invitation
/// to pick a file ("SelectPreviewButtonKey"), or the parsed plan's rooms as
/// a floor plan ("floorPlanRenderer"). Nothing is sent to any gateway.
class ImportPreviewPage : public QWidget
{
    Q_OBJECT

public:
    ImportPreviewPage(ImportPreviewSources sources,
                      std::shared_ptr<const l10n::AppLocalizations> texts,
                      QWidget *parent = nullptr);
    ~ImportPreviewPage() override;

    /// Asks for a plan file, as the page's buttons do.
    void selectFile();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *appBar();
    QWidget *infoTile();

    ImportPreviewSources m_sources;
    std::shared_ptr<const l10n::AppLocalizations> m_texts;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_appBar = nullptr;
    QWidget *m_content = nullptr;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
