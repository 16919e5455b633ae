/*
 * Ties a tabbed page to a configuration cubit and a transfer cubit. Their streams drive the page:
 * each configuration state brings the title, the Save button, the shimmer and the tab badges up to
 * date, while transfer states are watched for failures. Tab views and their holders are made on
 * first show, from the configuration state of that moment. Saving and leaving run as detached
 * coroutines that share ownership of the cubits but hold the page weakly, so they check that it
 * still exists after waiting.
 */
#include "scene_configuration_page.h"

#include "scene_failure_notice.h"
#include "tab_brightness.h"
#include "tab_color_temperature.h"
#include "tab_presence_detection.h"

#include "application/groups/group_parameters_bloc.h"
#include "application/scenes/scene_brightness_cubit.h"
#include "application/scenes/scene_color_temperature_cubit.h"
#include "application/scenes/scene_configuration_cubit.h"
#include "application/scenes/scene_presence_detection_cubit.h"
#include "application/scenes/transfer_scene_configuration_cubit.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/save_reminder_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_page_padding.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/close_with.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::SceneConfigurationCubit;
using application::SceneConfigurationState;
using domain::DeviceFeature;
using domain::Group;
using domain::LightScene;

namespace {

// The coroutine takes its arguments by value because they must survive the wait for the save. The
// texts come as a bare pointer, so they have to outlive the flow.
QCoro::Task<> saveFlow(QPointer<SceneConfigurationPage> page, const l10n::AppLocalizations *texts,
                       std::shared_ptr<SceneConfigurationCubit> configuration,
                       std::shared_ptr<application::TransferSceneConfigurationCubit> transfer,
                       QPointer<QvOverlayHost> host)
{
    if (host) {
        host->showLoader();
    }
    // The outcome is kept in a flag so that the loader is hidden on success and failure alike
    // before a notice or another page is shown.
    bool saved = false;
    try {
        auto saving = configuration->saveSceneConfiguration();
        co_await saving;
        saved = true;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(QStringLiteral("Scene configuration not saved: %1")
                                               .arg(QString::fromUtf8(error.what())),
                                           core::LogLevel::warning,
                                           QStringLiteral("communication"));
    }
    // Tested again because the host may have been destroyed during the wait, which turns the
    // QPointer null.
    if (host) {
        host->hideLoader();
    }
    // With the page gone or hidden, neither the failure notice nor the transfer page may come up
    // over whatever is shown instead.
    if (!page || !page->isVisible()) {
        co_return;
    }
    if (!saved) {
        // The edits stay pending and Save stays enabled for another try.
        showSceneWriteFailure(page.data(), *texts);
        co_return;
    }
    // Read after the save has finished, so the transfer route gets the group as the configuration
    // holds it now, not as it was when Save was pressed.
    const SceneConfigurationState &state = configuration->state();
    if (SceneConfigurationPage::drivesSeveralGroups(state.scene)) {
        if (StackRouter *router = StackRouter::of(page)) {
            router->push(TransferSceneConfigurationRoute(TransferSceneConfigurationRouteArgs{
                .currentGroup = state.group,
                .transferSceneSettingsCubit = transfer,
                .sceneConfigurationCubit = configuration,
            }));
        }
    }
}

QCoro::Task<> reminderFlow(QPointer<SceneConfigurationPage> page,
                           const l10n::AppLocalizations *texts,
                           std::shared_ptr<SceneConfigurationCubit> configuration)
{
    // The dialog gets a callback that starts save(), which runs as a flow of its own. This
    // coroutine waits only for the chosen action and then decides whether the page is popped.
    auto asking = QvDialogs::showPlain<SaveReminderAction>(page.data(), [page, texts] {
        auto *dialog = new SaveReminderDialog(*texts, [page] {
            if (page) {
                page->save();
            }
        });
        dialog->setObjectName(QStringLiteral("SceneConfigurationPageSaveReminderDialog"));
        return dialog;
    });
    const std::optional<SaveReminderAction> action = co_await asking;
    if (!action || !page) {
        // Closed beside it: the page stays with its edits.
        co_return;
    }
    // saveFlow pushes the transfer page only while this page is visible, so popping here would
    // lose it. Saving a scene with a single group does not enter this branch and goes on to the
    // pop below, as the other actions do.
    if (*action == SaveReminderAction::save
        && SceneConfigurationPage::drivesSeveralGroups(configuration->state().scene)) {
        // The save flow opens the transfer page when it is done.
        co_return;
    }
    if (StackRouter *router = StackRouter::of(page)) {
        router->pop();
    }
}

} // namespace

// Each entry is true as soon as one of the features its tab needs is missing, and the order must
// match the tab indexes. A group with onoff, lightSensing and dimmable, but neither motionSensing
// nor wwcw, gives true, false, true.
std::array<bool, 3> SceneConfigurationPage::badgesFor(const Group &group)
{
    const domain::FeatureSet &features = group.supportedFeatures();
    return {
        !features.supports(DeviceFeature::motionSensing)
            || !features.supports(DeviceFeature::onoff),
        !features.supports(DeviceFeature::lightSensing)
            || !features.supports(DeviceFeature::dimmable),
        !features.supports(DeviceFeature::wwcw),
    };
}

bool SceneConfigurationPage::drivesSeveralGroups(const LightScene &scene)
{
    return scene.groupIds().size() > 1;
}

// Both cubits are made from m_sources, since the parameter has been moved from by then. The class
// must therefore keep m_sources declared ahead of them, because members are initialised in
// declaration order.
SceneConfigurationPage::SceneConfigurationPage(SceneScreenSources sources, LightScene scene,
                                               Group group, const l10n::AppLocalizations &texts,
                                               QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_configuration(m_sources.makeConfiguration(scene, group))
    , m_transfer(m_sources.makeTransfer(scene, group))
    , m_tabSlot(makeSlot())
{
    setObjectName(QStringLiteral("SceneConfigurationRoutePage"));
    closeWith(this, m_configuration, m_transfer);
    QPointer<SceneConfigurationPage> self(this);
    m_title = new QvAppBarTitle(group.name().text(), scene.name().text());
    m_save = new QvTonalButton(texts.simple_text_constant_save());
    m_save->setObjectName(QStringLiteral("SceneConfigurationSaveButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self] {
                if (self) {
                    self->leave();
                }
            },
        .titleWidget = m_title,
        .actions = {m_save},
    });
    appBar->setObjectName(QStringLiteral("SceneConfigurationAppBar"));

    m_savingNote = new QvLabel(texts.simple_text_constant_saving(), qvTheme().texts.caption);
    m_savingNote->setObjectName(QStringLiteral("SceneConfigurationSavingNote"));
    m_savingNote->setAlignment(Qt::AlignCenter);
    m_savingNote->setVisible(false);
    m_stack = new QStackedWidget;
    // Three empty pages make stack indexes equal tab indexes from the start, so showTab() can fill
    // any tab first without building the others.
    for (int i = 0; i < 3; ++i) {
        auto *placeholder = new QWidget;
        static_cast<QStackedWidget *>(m_stack)->addWidget(placeholder);
    }
    auto *tabContent = new QWidget;
    auto *tabColumn = new QVBoxLayout(tabContent);
    keepPagePadding(tabContent, {}, true);
    tabColumn->addWidget(m_stack);
    // Only the tab content sits inside the shimmer. The tab slot and the saving note are added to
    // the column beside it, so the note is not covered by the loading state it explains.
    m_body = new QvShimmer(tabContent);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabSlot);
    column->addWidget(m_savingNote);
    column->addWidget(m_body, 1);

    // The error dialogs are dereferenced here, so the sources must carry them before a page is
    // built.
    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = body, .padding = QMargins()},
        m_sources.page, *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("SceneConfigurationContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    m_states = follow(this, m_configuration->stream(), &SceneConfigurationPage::render);
    m_transferStates = follow(this, m_transfer->stream(), &SceneConfigurationPage::followTransfer);
    // render() has to run before showTab(), because it creates m_tabs through renderTabs() and
    // showTab() uses that pointer without a null test.
    render();
    showTab(0);
}

SceneConfigurationPage::~SceneConfigurationPage() = default;

void SceneConfigurationPage::followTransfer(
    const application::TransferSceneConfigurationState &state)
{
    // Only the step from no failure to a failure is told. Further states that still carry the
    // failure stay silent until one without it resets the flag. The flag also follows the state
    // while the page is hidden, so a failure that arrived then is not told later.
    if (state.transferFailure && !m_transferFailed && isVisible()) {
        showSceneWriteFailure(this, m_texts);
    }
    m_transferFailed = state.transferFailure.has_value();
}

void SceneConfigurationPage::render()
{
    const SceneConfigurationState &state = m_configuration->state();
    m_title->setTitle(state.group.name().text());
    m_title->setSubtitle(state.scene.name().text());
    QPointer<SceneConfigurationPage> self(this);
    // An empty action is set while there is nothing to save or a save is running, so a press
    // cannot start a second save on top of the first.
    m_save->setOnPressed(state.configurationChanged && !state.isSaving ? QvButton::Action([self] {
        if (self) {
            self->save();
        }
    })
                                                                       : QvButton::Action());
    m_save->setLoading(state.isSaving);
    // No edit may be made while the save runs: the save would drop it.
    m_body->setLoading(state.isSaving);
    m_savingNote->setVisible(state.isSaving);
    renderTabs();
}

void SceneConfigurationPage::renderTabs()
{
    // render() comes here on every state, so the bar is rebuilt only when a badge changes. The
    // null test is needed for the first call: m_badges starts as all false, which is also the
    // result for a group that supports everything, and comparing alone would then leave the page
    // without a bar.
    const std::array<bool, 3> badges = badgesFor(m_configuration->state().group);
    if (m_tabs != nullptr && badges == m_badges) {
        return;
    }
    m_badges = badges;
    std::vector<QvTab *> tabs{
        new QvTab(AppIcons::presence, m_texts.scene_configuration_tab_presence_detection(), true,
                  badges[0]),
        new QvTab(AppIcons::weatherCloud, m_texts.simple_text_constant_brightness(), true,
                  badges[1]),
        new QvTab(AppIcons::hcl, m_texts.simple_text_constant_colortemp(), true, badges[2]),
    };
    tabs.at(0)->setObjectName(QStringLiteral("SceneConfigurationTabPresenceDetection"));
    tabs.at(1)->setObjectName(QStringLiteral("SceneConfigurationTabBrightness"));
    tabs.at(2)->setObjectName(QStringLiteral("SceneConfigurationTabColorTemp"));
    m_tabs = new QvTabBar(tabs);
    // Its tabs share a centred strip 650 wide; its rule spans the page.
    m_tabs->setCentredWidth(650);
    // 50 high at the least; the error badges need a little more.
    m_tabs->setMinimumHeight(50);
    // The selected tab is restored before the signal is connected, so rebuilding the bar does not
    // run showTab().
    m_tabs->setCurrentIndex(m_current);
    connect(m_tabs, &QvTabBar::currentChanged, this, &SceneConfigurationPage::showTab);
    setSlot(m_tabSlot, m_tabs);
}

void SceneConfigurationPage::showTab(int index)
{
    // Focus is dropped while the old tab is still the current one. A SizedTextField hands its text
    // to its holder when it loses focus, so a value being typed is passed on before the switch.
    dropFocusWithin(this);
    m_current = index;
    // When the change came from the bar itself the indexes already agree, and it is not set a
    // second time.
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index);
    }
    auto *stack = static_cast<QStackedWidget *>(m_stack);
    if (m_tabViews.at(std::size_t(index)) == nullptr) {
        // A tab's holder comes into being when the tab is first shown.
        QWidget *view = makeTab(index);
        // The view goes in at the placeholder's index and pushes it one place on; taking the
        // placeholder out then restores the other indexes. For index 1 the stack goes from p0, p1,
        // p2 to p0, view, p1, p2 and ends as p0, view, p2. removeWidget() does not delete the
        // widget, hence the deleteLater().
        QWidget *placeholder = stack->widget(index);
        stack->insertWidget(index, view);
        stack->removeWidget(placeholder);
        placeholder->deleteLater();
        m_tabViews.at(std::size_t(index)) = view;
    }
    stack->setCurrentIndex(index);
}

// The new holder starts from the scene and group in the configuration's present state. The preview
// callback holds the page weakly, so a call that comes after the page is gone does nothing.
QWidget *SceneConfigurationPage::makeTab(int index)
{
    const SceneConfigurationState &state = m_configuration->state();
    QPointer<SceneConfigurationPage> self(this);
    SceneTabContext context{
        .preferences = m_sources.preferences,
        .groups = m_sources.groups,
        .preview =
            [self](domain::LightParameter parameter) {
                if (self) {
                    self->preview(parameter);
                }
            },
        .gatewayFirmware = m_sources.gatewayFirmware,
        .clock = m_sources.clock,
    };
    switch (index) {
    case 0: {
        auto holder = m_sources.makePresence(state.scene, state.group);
        closeWith(this, holder);
        return new TabPresenceDetection(holder, context, m_texts);
    }
    case 1: {
        auto holder = m_sources.makeBrightness(state.scene, state.group);
        closeWith(this, holder);
        return new TabBrightness(holder, context, m_texts);
    }
    // Takes every index but 0 and 1. From showTab() that can only be 2, because its checked access
    // to the three tab views throws for anything beyond.
    default: {
        auto holder = m_sources.makeColorTemperature(state.scene, state.group);
        closeWith(this, holder);
        return new TabColorTemperature(holder, context, m_texts);
    }
    }
}

void SceneConfigurationPage::preview(const domain::LightParameter &parameter)
{
    // Fetched at the first preview and then kept, so a page on which nothing is previewed never
    // asks for it.
    if (!m_parameters) {
        m_parameters = m_sources.groupParameters();
    }
    // The lights show the value; the scene changes only with Save.
    const Group group = m_configuration->state().group.setLightParameter(parameter);
    // The event carries a local group with the new value applied; nothing is written back to the
    // configuration here.
    m_parameters->add(application::ChangeGroupParameter{{group}, parameter, false});
}

void SceneConfigurationPage::save()
{
    // The overlay host is looked up now, while the page surely exists. The flow is detached, so
    // save() does not report the result to its caller; the outcome shows in the notice, the
    // transfer page and the configuration's state.
    core::detach(saveFlow(this, &m_texts, m_configuration, m_transfer, QvOverlayHost::of(this)),
                 QStringLiteral("Save scene configuration"));
}

void SceneConfigurationPage::leave()
{
    // Without pending edits the page goes at once. Otherwise it stays open until the reminder flow
    // has an answer.
    if (!m_configuration->state().configurationChanged) {
        pop();
        return;
    }
    core::detach(reminderFlow(this, &m_texts, m_configuration),
                 QStringLiteral("Scene configuration reminder"));
}

void SceneConfigurationPage::pop()
{
    // Outside a router there is nothing to pop, and the call has no effect.
    if (StackRouter *router = StackRouter::of(this)) {
        router->pop();
    }
}

} // namespace orbilume::presentation
