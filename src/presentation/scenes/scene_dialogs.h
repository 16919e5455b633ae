#pragma once

#include "core/subscription.h"
#include "domain/name.h"
#include "domain/scenes/light_scene.h"
#include "presentation/kit/app_icons.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetScenesCubit;
class SceneManagementCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvDropdownField;
class QvTextInputField;
class QvTonalButton;

/// The scenes a dialog created, as it closes with them.
using CreatedScenes = core::OrderedSet<domain::LightScene>;

/// "Create new scene": the name ("CreateSceneNameTextField"), a template
/// scene ("CreateSceneTemplateDropdown") and a pictogram
/// ("CreateSceneIconDropdown"); "Create" ("CreateSceneDialogConfirmButton")
/// is enabled only for a valid name and busy while the scenes are written.
/// The dialog closes with the created scenes, or without a result when the
/// creation failed.
class CreateSceneDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = CreatedScenes;

    CreateSceneDialog(const l10n::AppLocalizations &texts,
                      std::shared_ptr<application::SceneManagementCubit> management,
                      std::shared_ptr<application::GetScenesCubit> scenes, bool isPhone);

    /// The scenes offered as templates: every scene of the list, by name.
    static std::vector<domain::LightScene> templates(const application::GetScenesCubit &scenes);

private:
    void validate(const QString &text);
    void create();
    void react();
    void showTemplates();

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SceneManagementCubit> m_management;
    std::shared_ptr<application::GetScenesCubit> m_scenes;
    std::vector<domain::LightScene> m_templates;
    domain::NameValidity m_validity = domain::NameValidity::initial;
    int m_template = 0;
    std::optional<AppIcons> m_icon;
    bool m_creating = false;
    QvTextInputField *m_name;
    QvDropdownField *m_templateField;
    QvDropdownField *m_iconField;
    QvTonalButton *m_create;
    core::Subscription m_states;
    core::Subscription m_sceneStates;
};

/// "Rename scene": the scene's name, all selected, and "Save"
/// ("SaveSceneNameButton"), enabled only for a valid name. Save starts the
/// rename and closes the dialog at once.
class RenameSceneDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    RenameSceneDialog(const l10n::AppLocalizations &texts,
                      std::shared_ptr<application::SceneManagementCubit> management,
                      domain::LightScene scene);

private:
    void validate(const QString &text);

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SceneManagementCubit> m_management;
    domain::LightScene m_scene;
    QvTextInputField *m_field;
    QvTonalButton *m_save;
};

/// "Select icon": the offered scene pictograms
/// ("SelectSceneIconDialogIconButton_<name>"); a tap closes the dialog with
/// that pictogram. The schedule and threshold pictograms are never offered.
class SelectSceneIconDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = AppIcons;

    SelectSceneIconDialog(const l10n::AppLocalizations &texts, std::vector<AppIcons> icons);

    /// The pictograms a user may give a scene, in declaration order.
    static std::vector<AppIcons> offeredIcons();
};

/// Opens the create dialog; the created scenes, or none.
QCoro::Task<std::optional<CreatedScenes>>
showCreateSceneDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<application::SceneManagementCubit> management,
                      std::shared_ptr<application::GetScenesCubit> scenes);
QCoro::Task<> showRenameSceneDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<application::SceneManagementCubit> management,
                                    domain::LightScene scene);
/// The chosen pictogram, or none.
QCoro::Task<std::optional<AppIcons>> showSelectSceneIconDialog(QPointer<QWidget> context,
                                                               const l10n::AppLocalizations &texts);
/// Asks before deleting the scenes; on "Confirm" deletes them (under the
/// loading overlay) and answers true, after "Cancel" none.
QCoro::Task<std::optional<bool>>
showDeleteSceneDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<application::SceneManagementCubit> management,
                      std::vector<domain::LightScene> scenes);

} // namespace orbilume::presentation
