#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class BuildingStructureCustomizationCubit;
class BuildingStructureUploadCubit;
enum class BuildingStructureUploadState;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvButton;
class StructureSelectionTree;

/// The review of a read drawing: how many lights and sensors the ticked
/// rooms hold, the floor with its rooms to tick, and the upload. Nothing is
/// written before the import button is pressed; a successful upload and
/// Cancel call `leave`.
class StructureImportPage : public QWidget
{
    Q_OBJECT

public:
    StructureImportPage(std::shared_ptr<application::BuildingStructureCustomizationCubit> review,
                        std::shared_ptr<application::BuildingStructureUploadCubit> upload,
                        std::shared_ptr<const l10n::AppLocalizations> texts,
                        std::function<void()> leave, QWidget *parent = nullptr);
    ~StructureImportPage() override;

    void setLeave(std::function<void()> leave) { m_leave = std::move(leave); }

private:
    void render();
    void react(application::BuildingStructureUploadState state);
    void renderCounts(int lights, int sensors);

    std::shared_ptr<application::BuildingStructureCustomizationCubit> m_review;
    std::shared_ptr<application::BuildingStructureUploadCubit> m_upload;
    std::shared_ptr<const l10n::AppLocalizations> m_texts;
    std::function<void()> m_leave;
    QHBoxLayout *m_counts;
    std::pair<int, int> m_shownCounts{-1, -1};
    StructureSelectionTree *m_tree;
    QvButton *m_cancel;
    QvButton *m_import;
    std::function<void()> m_importAction;
    core::Subscription m_reviewStates;
    core::Subscription m_uploadStates;
    core::Subscription m_uploadReactions;
};

} // namespace orbilume::presentation
