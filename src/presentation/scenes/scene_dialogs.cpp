/*
 * Builds the dialogs that create, rename, re-icon and delete scenes, each opened by a coroutine
 * that ends when its dialog has closed. The scene management holder does the writing, and the
 * dialogs differ in how they wait for it. The create dialog stays open and follows the holder's
 * states until its scene is finished or has failed, while the rename dialog starts its write and
 * closes at once. The icon dialog writes nothing and only returns the choice, and deletion runs as
 * the confirm action of a standard dialog. Both name dialogs give their button an action only
 * while the name is valid.
 */
#include "scene_dialogs.h"

#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/scene_icon.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/error_content.h"
#include "presentation/utils/follow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetScenesCubit;
using application::SceneManagementCubit;
using domain::LightScene;
using domain::Name;
using domain::NameValidity;

namespace {

/// The name field of the create and rename dialogs.
QvTextInputField *nameField(const l10n::AppLocalizations &texts, const QString &key,
                            std::function<void(const QString &)> onChanged)
{
    QvTextFieldOptions options;
    options.hintText = texts.simple_text_constant_scene_name();
    options.autofocus = true;
    options.onChanged = std::move(onChanged);
    auto *field = new QvTextInputField(std::move(options));
    field->setObjectName(key);
    return field;
}

QWidget *rightAligned(QWidget *button)
{
    // The stretch takes the spare width, so the button keeps its own width at the end of the row.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(button);
    return row;
}

/// One pictogram of the icon dialog; a press closes the dialog with it.
class IconButton : public QAbstractButton
{
public:
    explicit IconButton(AppIcons icon)
        : m_icon(icon)
    {
        setObjectName(QStringLiteral("SelectSceneIconDialogIconButton_") + name(icon));
        setCursor(Qt::PointingHandCursor);
        // The value's type has to be AppIcons, since that is the result
        // showSelectSceneIconDialog() waits for.
        connect(this, &QAbstractButton::clicked, this,
                [this] { QvBaseDialog::closeWithResult(m_icon, this); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The pictogram is the largest centred square that fits, at most 70 wide. A button of 100
        // x 70 gives side 70 at x 15 and y 0; one of 60 x 70 gives side 60 at x 0 and y 5.
        const int side = qMin(70, qMin(width(), height()));
        const QRect place((width() - side) / 2, (height() - side) / 2, side, side);
        painter.drawPixmap(place, QvIconRenderer::instance().pixmap(
                                      m_icon, side, qvTheme().primaryColor, devicePixelRatioF()));
    }

private:
    AppIcons m_icon;
};

// A coroutine with value parameters, so that the holder and the scenes live in its own frame until
// the deletion ends, whatever happens to the lambda that called it.
QCoro::Task<> deleteScenes(std::shared_ptr<SceneManagementCubit> management,
                           std::vector<LightScene> scenes)
{
    auto deleting = management->deleteScenes(std::move(scenes));
    co_await deleting;
}

} // namespace

// Returns a sorted copy and leaves the holder's list as it is. The position matters to the dialog:
// scene i here is entry i + 1 of the dropdown, because entry 0 stands for no template.
std::vector<LightScene> CreateSceneDialog::templates(const GetScenesCubit &scenes)
{
    std::vector<LightScene> all = scenes.state().availableScenes().toVector();
    std::stable_sort(all.begin(), all.end(),
                     [](const LightScene &a, const LightScene &b) { return a.compareTo(b) < 0; });
    return all;
}

CreateSceneDialog::CreateSceneDialog(const l10n::AppLocalizations &texts,
                                     std::shared_ptr<SceneManagementCubit> management,
                                     std::shared_ptr<GetScenesCubit> scenes, bool isPhone)
    : QvBaseDialog(QvBaseDialogOptions{
        .title = texts.scene_create_title(),
        .text = texts.scene_create_subtitle(),
    })
    , m_texts(texts)
    , m_management(std::move(management))
    , m_scenes(std::move(scenes))
{
    // validate() reaches for both the name field and m_create, so the text must not change before
    // the button has been built further down.
    m_name = nameField(texts, QStringLiteral("CreateSceneNameTextField"),
                       [this](const QString &text) { validate(text); });

    m_templateField = new QvDropdownField({}, 0, texts.scene_create_choose_template(),
                                          QvDropdownField::Arrow::sharp, [this](int index) {
                                              m_template = index;
                                              m_templateField->setCurrent(index);
                                          });
    m_templateField->setObjectName(QStringLiteral("CreateSceneTemplateDropdown"));
    // Needs m_scenes and the dropdown, which starts without entries. The same method later serves
    // the updates of the scene list.
    showTemplates();
    m_templateField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Keys, icons and the empty entry texts run in parallel under one index, by which the callback
    // also finds the chosen icon. They must keep the same length and order.
    const std::vector<AppIcons> icons = SelectSceneIconDialog::offeredIcons();
    QStringList iconKeys;
    for (AppIcons icon : icons) {
        iconKeys.append(QStringLiteral("CreateSceneIconDropdownItem_") + name(icon));
    }
    // The field never shows an entry as chosen: always "Symbol" and the pictogram.
    m_iconField = new QvDropdownField(QStringList(int(icons.size()), QString()), std::nullopt,
                                      texts.simple_text_constant_symbol(),
                                      QvDropdownField::Arrow::sharp, [this, icons](int index) {
                                          m_icon = icons.at(std::size_t(index));
                                          m_iconField->setHintIcon(m_icon);
                                      });
    m_iconField->setObjectName(QStringLiteral("CreateSceneIconDropdown"));
    m_iconField->setEntryKeys(iconKeys);
    m_iconField->setEntryIcons(icons);
    // The same icon that create() falls back to while m_icon is unset, so the field shows what an
    // untouched choice will give.
    m_iconField->setHintIcon(AppIcons::sceneIconDefaultIcon);
    m_iconField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_create = new QvTonalButton(texts.simple_text_constant_create());
    m_create->setObjectName(QStringLiteral("CreateSceneDialogConfirmButton"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_name);
    column->addSpacing(Insets::px(Insets::sm()));
    auto *row = new QHBoxLayout;
    row->setSpacing(Insets::px(Insets::xxxl()));
    // Beside each other the fields share the width 2 to 1: of 300 pixels left after the spacing,
    // the template field gets about 200. On phones it has the row to itself and the icon field
    // goes below.
    row->addWidget(m_templateField, 2);
    if (!isPhone) {
        row->addWidget(m_iconField, 1);
    }
    column->addLayout(row);
    if (isPhone) {
        column->addSpacing(Insets::px(Insets::lg()));
        column->addWidget(m_iconField);
    }
    column->addSpacing(Insets::px(Insets::lg()));
    column->addWidget(rightAligned(m_create));
    setContent(content);

    m_states = follow(this, m_management->stream(), &CreateSceneDialog::react);
    // The list may still be loading, or reload while the dialog is open.
    m_sceneStates = follow(this, m_scenes->stream(), &CreateSceneDialog::showTemplates);
    // Runs the check once so that the button's action matches the empty name. The two lines after
    // it take back the validity and the error text, so the dialog does not open with a complaint
    // about a name nobody has typed yet.
    validate(QString());
    m_validity = NameValidity::initial;
    m_name->setErrorText(std::nullopt);
}

void CreateSceneDialog::showTemplates()
{
    // The chosen template stays chosen by its id, wherever the new order puts it.
    const std::optional<QString> chosen =
        m_template > 0 ? std::optional<QString>(m_templates.at(std::size_t(m_template - 1)).id())
                       : std::nullopt;
    // Replaced only after the chosen id has been read, because m_template still counts in the old
    // list. With a and b listed and b chosen, m_template is 2; if the new list is a, c, b it
    // becomes 3. If b is gone it stays 0, which is "no template".
    m_templates = templates(*m_scenes);
    m_template = 0;
    QStringList texts{m_texts.scene_detail_no_template()};
    QStringList keys{QStringLiteral("CreateSceneTemplateDropdownItem_NoTemplate")};
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        const LightScene &scene = m_templates[i];
        texts.append(scene.name().text());
        keys.append(QStringLiteral("CreateSceneTemplateDropdownItem_") + scene.name().text());
        if (chosen && scene.id() == *chosen) {
            m_template = int(i) + 1;
        }
    }
    // The entries go in first, as m_template is a position in the new list.
    m_templateField->setEntries(texts, keys);
    m_templateField->setCurrent(m_template);
}

void CreateSceneDialog::validate(const QString &text)
{
    m_validity = Name::validate(text);
    m_name->setErrorText(getNameValidityErrorMessage(m_validity, m_texts));
    // For a name that is not allowed the button gets an empty action, so create() cannot be
    // reached from it.
    m_create->setOnPressed(m_validity == NameValidity::allowed
                               ? QvButton::Action([this] { create(); })
                               : QvButton::Action());
}

void CreateSceneDialog::create()
{
    // A busy holder drops the request: the dialog stays as it is.
    if (m_creating || m_management->isCurrentlyBusy()) {
        return;
    }
    // Set before the call, because the holder may report states while createScene() is still being
    // called, and react() ignores states as long as this is false.
    m_creating = true;
    // Entry 0 means no template, so entry 2 is m_templates[1]. The scene is copied, which keeps
    // the choice independent of a later reload of the list.
    const std::optional<LightScene> chosen =
        m_template > 0 ? std::optional<LightScene>(m_templates.at(std::size_t(m_template - 1)))
                       : std::nullopt;
    const SceneIcon icon = m_icon ? SceneIcon::fromTag(SceneIcon(*m_icon).tag())
                                  : SceneIcon(AppIcons::sceneIconDefaultIcon);
    core::detach(m_management->createScene(m_name->text(), icon.tag(), chosen),
                 QStringLiteral("Create scene"));
    // Shows the progress at once if the call has made the holder busy; later changes come through
    // react().
    m_create->setLoading(m_management->isCurrentlyBusy());
}

void CreateSceneDialog::react()
{
    // The holder is shared, so its states may belong to a rename or a deletion. They concern this
    // dialog only after create() has started a request.
    if (!m_creating) {
        return;
    }
    const auto &state = m_management->state();
    m_create->setLoading(state.is<application::UpdateInProgress<LightScene>>());
    // A finished update closes the dialog with the created scenes; a failed one closes it without
    // a result, so the caller receives an empty optional. m_creating is reset first in both cases,
    // so that further states are ignored while the dialog goes away.
    if (const auto *finished = state.as<application::UpdateFinished<LightScene>>()) {
        m_creating = false;
        QvBaseDialog::closeWithResult(CreatedScenes(finished->updatedData), this);
    } else if (state.is<application::UpdateFailure<LightScene>>()) {
        m_creating = false;
        QvBaseDialog::close(this);
    }
}

RenameSceneDialog::RenameSceneDialog(const l10n::AppLocalizations &texts,
                                     std::shared_ptr<SceneManagementCubit> management,
                                     LightScene scene)
    : QvBaseDialog(QvBaseDialogOptions{
        .title = texts.rename_scene_dialog_title(),
        .text = texts.rename_scene_dialog_text(),
    })
    , m_texts(texts)
    , m_management(std::move(management))
    , m_scene(std::move(scene))
{
    // Built before the field because validate() gives this button its action and may run as soon
    // as the field's text is set.
    m_save = new QvTonalButton(texts.simple_text_constant_save());
    m_save->setObjectName(QStringLiteral("SaveSceneNameButton"));
    m_field = nameField(texts, QStringLiteral("RenameSceneNameTextField"),
                        [this](const QString &text) { validate(text); });
    m_field->setText(m_scene.name().text());
    // With the old name selected, the first key typed replaces it.
    m_field->lineEdit()->selectAll();
    // Gives the button its action for the name as it stands, without waiting for an edit.
    validate(m_field->text());

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_field);
    column->addSpacing(Insets::px(Insets::sm()));
    column->addWidget(rightAligned(m_save));
    setContent(content);
}

void RenameSceneDialog::validate(const QString &text)
{
    const NameValidity validity = Name::validate(text);
    m_field->setErrorText(getNameValidityErrorMessage(validity, m_texts));
    if (validity != NameValidity::allowed) {
        m_save->setOnPressed({});
        return;
    }
    // Reads the field when the button is pressed and not the text checked here. The write is
    // detached and the dialog closes without waiting for its outcome.
    m_save->setOnPressed([this] {
        // The holder trims and writes the name; the lists follow its finish.
        core::detach(m_management->renameScene(m_scene, m_field->text()),
                     QStringLiteral("Rename scene"));
        QvBaseDialog::close(this);
    });
}

std::vector<AppIcons> SelectSceneIconDialog::offeredIcons()
{
    std::vector<AppIcons> icons;
    for (AppIcons icon : SceneIcon::sceneIconsList()) {
        // The schedule and threshold pictograms are not offered for a scene; the others keep the
        // order of the source list.
        if (icon != AppIcons::sceneIconSchedule && icon != AppIcons::sceneIconThreshold) {
            icons.push_back(icon);
        }
    }
    return icons;
}

SelectSceneIconDialog::SelectSceneIconDialog(const l10n::AppLocalizations &texts,
                                             std::vector<AppIcons> icons)
    : QvBaseDialog(QvBaseDialogOptions{
        .title = texts.dialog_select_scene_symbol_title(),
        .text = texts.dialog_select_scene_symbol_text(),
    })
{
    // Repeats the filter of offeredIcons() because the caller hands over the full list. It has to
    // run before the grid is built, which copies the icons and takes their number.
    std::erase_if(icons, [](AppIcons icon) {
        return icon == AppIcons::sceneIconSchedule || icon == AppIcons::sceneIconThreshold;
    });
    const int inner = Insets::px(Insets::lg());
    // Five buttons to a row, so twelve icons give three rows with two in the last. The fixed tile
    // height of 70 is also the largest size IconButton paints.
    auto *grid =
        new QvGridView([icons](int index) { return new IconButton(icons.at(std::size_t(index))); },
                       int(icons.size()), 70,
                       QvGridViewOptions{.padding = QMargins(inner, inner, inner, inner),
                                         .columns = 5,
                                         .fixedTileHeight = true});
    grid->setObjectName(QStringLiteral("SelectSceneIconDialogGrid"));
    setContent(grid);
}

QCoro::Task<std::optional<CreatedScenes>>
showCreateSceneDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<SceneManagementCubit> management,
                      std::shared_ptr<GetScenesCubit> scenes)
{
    // Decided once, before the dialog exists. Without a context widget the wide layout is used.
    const bool phone = context && QvResponsive::isPhone(context);
    // Only a pointer to the translations goes into the builder, so the caller's object must
    // outlive the dialog. The other show functions rely on this too.
    const l10n::AppLocalizations *shownTexts = &texts;
    QvDialogOptions<CreatedScenes> options;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<CreatedScenes>(
        context,
        [shownTexts, management, scenes, phone] {
            return new CreateSceneDialog(*shownTexts, management, scenes, phone);
        },
        std::move(options));
    // Empty if the dialog closed without created scenes, as it does after a failed creation.
    auto result = co_await showing;
    co_return result;
}

QCoro::Task<> showRenameSceneDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::shared_ptr<SceneManagementCubit> management,
                                    LightScene scene)
{
    const l10n::AppLocalizations *shownTexts = &texts;
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        context,
        [shownTexts, management, scene] {
            return new RenameSceneDialog(*shownTexts, management, scene);
        },
        std::move(options));
    // Waits just for the dialog to close. The result is dropped, since the rename dialog never
    // sets one and its write may still be running.
    co_await showing;
}

QCoro::Task<std::optional<AppIcons>> showSelectSceneIconDialog(QPointer<QWidget> context,
                                                               const l10n::AppLocalizations &texts)
{
    const l10n::AppLocalizations *shownTexts = &texts;
    QvDialogOptions<AppIcons> options;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<AppIcons>(
        context,
        [shownTexts] {
            const QList<AppIcons> &all = SceneIcon::sceneIconsList();
            return new SelectSceneIconDialog(*shownTexts,
                                             std::vector<AppIcons>(all.begin(), all.end()));
        },
        std::move(options));
    auto result = co_await showing;
    co_return result;
}

QCoro::Task<std::optional<bool>>
showDeleteSceneDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                      std::shared_ptr<SceneManagementCubit> management,
                      std::vector<LightScene> scenes)
{
    const qint64 count = qint64(scenes.size());
    const l10n::AppLocalizations *shownTexts = &texts;
    QvDialogOptions<bool> options;
    // Hands the dialog the deletion as a task to run on confirmation. Unlike the other dialogs
    // here, this one leaves showLoaderOverlay at its default.
    options.onConfirm = [management, scenes] { return deleteScenes(management, scenes); };
    auto showing = showQvDialog<bool>(
        context,
        [shownTexts, count] {
            // The builder needs only the number of scenes for title and text; the scenes
            // themselves are kept by the confirm action.
            return makeQvConfirmationDialog(*shownTexts,
                                            shownTexts->delete_scene_dialog_title(count),
                                            shownTexts->delete_scene_dialog_text(count));
        },
        std::move(options));
    // Passed on as it comes: the scene page takes any value as a sign to leave and an empty
    // optional as a sign to stay.
    auto result = co_await showing;
    co_return result;
}

} // namespace orbilume::presentation
