/*
 * Lists the inputs of one device and leads to the configuration of the selected one. A wide window
 * shows that configuration beside the list, while a phone opens it elsewhere and can use the
 * second page here, which wraps the same panel. Inputs and selection come from the assignment,
 * pressed pushbuttons from the events and the subtitle from the physical devices; each of these
 * streams redraws its own part. The layout waits for the first show or focus, as it depends on the
 * window. Going back from either page runs through the toggle-scene section's check of the
 * configuration.
 */
#include "input_details_page.h"

#include "input_configuration.h"
#include "inputs_presentation.h"
#include "pressed_pushbuttons.h"
#include "toggle_scene_section.h"

#include "application/device_management/get_physical_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/input_management_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/save_text_dialog.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/page/qv_split_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tap_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::InputAssignmentState;
using domain::AnyLogicalDevice;
using domain::BasicSwitch;

namespace {

// Compared with QString::size(), which counts UTF-16 units: 25 pass and 26 are refused, and a
// character outside the basic plane, such as many emoji, counts as two.
constexpr int kDescriptionMaxLength = 25;

/// A pane of the split page: it takes the whole height the page gives, so
/// that its list scrolls there instead of stopping at the list's own hint.
class FullHeightPane : public QWidget
{
public:
    explicit FullHeightPane(QWidget *child)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
    // QWIDGETSIZE_MAX is the largest height Qt allows a widget. The default size policy lets the
    // layout shrink the pane from there to the space at hand, while the width still follows the
    // child.
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), QWIDGETSIZE_MAX}; }
};

/// Light sensors first, the other sensors after them; pushbuttons by name.
std::vector<AnyLogicalDevice> inDisplayOrder(std::vector<AnyLogicalDevice> inputs)
{
    // The kind is read from the first input below, and front() must not be called on an empty
    // vector.
    if (inputs.empty()) {
        return inputs;
    }
    // The first input decides for the whole list, so this relies on a device having either
    // pushbuttons or sensors. The stable sort keeps inputs that compare equal in the order they
    // came in.
    if (inputs.front().is<BasicSwitch>()) {
        std::stable_sort(inputs.begin(), inputs.end(),
                         [](const AnyLogicalDevice &a, const AnyLogicalDevice &b) {
                             return a->compareTo(*b) < 0;
                         });
        return inputs;
    }
    // Keeps the order within both parts: presence P1, light L1, presence P2, light L2 become L1,
    // L2, P1, P2.
    std::stable_partition(inputs.begin(), inputs.end(), [](const AnyLogicalDevice &input) {
        return input.is<domain::LightSensor>();
    });
    return inputs;
}

// Selects another input, but asks first when the present configuration is incomplete. Everything
// is passed by value or as a pointer, since the coroutine may go on after its caller has returned;
// the texts must live until it ends.
QCoro::Task<> selectAfterQuestion(QPointer<QWidget> context,
                                  std::shared_ptr<application::InputAssignmentCubit> assignment,
                                  const l10n::AppLocalizations *texts, QString id)
{
    if (!assignment->state().configurationIsComplete()) {
        auto asking =
            ToggleSceneSection::showConfigurationIncompleteDialog(context, assignment, *texts);
        const bool goOn = co_await asking;
        // Declining keeps the present selection. The page may also have been closed while the
        // question was open, and then nothing is selected either.
        if (!goOn || !context) {
            co_return;
        }
    }
    auto selecting = assignment->selectInput(id);
    co_await selecting;
}

} // namespace

// Sets up the streams, the app bar and a first list, but leaves the arrangement to build(). The
// list slot exists from the start, so states that arrive before the first display already have a
// place to be drawn.
InputDetailsPage::InputDetailsPage(InputDetailsSources sources, const l10n::AppLocalizations &texts,
                                   QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_listSlot(makeSlot())
{
    setObjectName(QStringLiteral("InputDetailsPage"));
    // Stands in as the selection until the assignment reports its own.
    if (m_sources.preselected) {
        m_selected = AnyLogicalDevice(*m_sources.preselected);
    }
    const bool isSwitch = m_sources.device->type() == domain::DeviceType::basicSwitch;
    m_title = new QvAppBarTitle(
        InputProductDescription::getProductDescriptionForUI(m_texts, &*m_sources.device, isSwitch));
    QPointer<InputDetailsPage> self(this);
    auto *cog =
        new QvAppBarActionButton(m_texts.simple_text_constant_settings(), AppIcons::cog, [self] {
            if (self) {
                self->openMenu();
            }
        });
    m_cog = cog;
    // The back action holds its own assignment and texts, so that only the page itself can be gone
    // when it runs.
    auto assignmentForBack = m_sources.configuration.assignment;
    const l10n::AppLocalizations *backTexts = &m_texts;
    auto *appBar = new QvAppBar(
        QvAppBarOptions{.showBackButton = true,
                        .onBack =
                            [self, assignmentForBack, backTexts] {
                                core::detach(ToggleSceneSection::leaveWhenComplete(
                                                 self.data(), assignmentForBack, backTexts),
                                             QStringLiteral("Leave the input details"));
                            },
                        .titleWidget = m_title,
                        .actions = {cog}});
    appBar->setObjectName(QStringLiteral("InputDetailsAppBar"));

    // Kept for build(), which puts it into one of the two containers.
    m_appBar = appBar;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto assignment = m_sources.configuration.assignment;
    // The streams are followed before loadInputs() is started at the end, so that no state of that
    // load is missed.
    m_assignmentStates = follow(this, assignment->stream(), &InputDetailsPage::applyAssignment);
    m_eventStates = follow(this, m_sources.events->stream(), &InputDetailsPage::followEvents);
    m_deviceStates =
        follow(this, m_sources.physicalDevices->stream(), &InputDetailsPage::renderTitle);
    m_focus = new FocusDetector(
        this,
        [self] {
            if (self) {
                self->focusGained();
            }
        },
        [self] {
            if (self) {
                self->leaveLater();
            }
        });
    // The title and the list are drawn once by hand, without waiting for a first change from the
    // streams.
    renderTitle();
    renderList();
    // Registered once, from the first display on.
    m_sources.events->addListener(this);
    core::detach(assignment->loadInputs(m_sources.device, m_sources.preselected),
                 QStringLiteral("Inputs of the device"));
}

InputDetailsPage::~InputDetailsPage()
{
    // The events holder is not owned by the page alone and may have been closed earlier; the
    // removal is then skipped.
    if (!m_sources.events->isClosed()) {
        m_sources.events->removeListenerAfter(this, kLeaveDelay);
    }
}

void InputDetailsPage::showEvent(QShowEvent *event)
{
    // The content is created before the base class handles the event. focusGained() may have done
    // this already, hence the flag.
    if (!m_built) {
        build();
    }
    QWidget::showEvent(event);
}

void InputDetailsPage::build()
{
    // The layout follows the window the page is shown in.
    m_built = true;
    // Decided once and kept: resizing the window later does not switch between the phone and the
    // split layout.
    m_isPhone = QvResponsive::isPhone(this);
    auto *navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("InputDetailsNavigationPage"));
    auto *column = new QVBoxLayout(navigation);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const InputsPresentation presentation(m_texts, m_sources.gatewayVariant);
    column->addWidget(presentation.detailsPageImageForDevice(*m_sources.device), 0,
                      m_isPhone ? Qt::AlignHCenter : Qt::AlignLeft);
    column->addSpacing(int(Insets::lg()));
    column->addWidget(m_listSlot);
    column->addStretch();
    auto *scroll = new QvScrollArea(navigation);
    QWidget *container = nullptr;
    // A phone gets no configuration panel here; tapped() and focusGained() reach it through
    // openSettings.
    if (m_isPhone) {
        container = new QvPageContainer(QvPageContainerOptions{.appBar = m_appBar, .body = scroll},
                                        m_sources.page, *m_sources.errorDialogs, m_texts);
    } else {
        // The panel shares the assignment with this page. A selection made in the list reaches it
        // through that stream, so the two need no direct connection.
        auto *configuration = new InputConfiguration(m_sources.configuration, m_texts);
        container = new QvSplitPageContainer(m_appBar, new FullHeightPane(scroll),
                                             new FullHeightPane(configuration), m_sources.page,
                                             *m_sources.errorDialogs, m_texts);
    }
    layout()->addWidget(container);
    // The list drawn by the constructor did not know the layout yet, and the highlight of the
    // selected row depends on it.
    renderList();
}

// A success replaces the inputs and the selection; loading leaves the old list in place and only
// sets the flag that blocks taps. Other kinds return before the redraw.
void InputDetailsPage::applyAssignment(const InputAssignmentState &state)
{
    if (state.kind == InputAssignmentState::Kind::success) {
        m_loading = false;
        m_inputs = inDisplayOrder(state.devicesList);
        m_selected = state.selectedDevice;
        m_switchSelected = m_selected && m_selected->is<BasicSwitch>();
        domain::ObservableObjects fresh;
        // Successes arrive repeatedly, so just the pushbuttons not yet subscribed are added: with
        // inputs A and B and A subscribed, only B goes out. Sensors are skipped, as the list shows
        // no live state for them.
        const core::OrderedSet<QString> subscribed = m_sources.events->subscribedIds();
        for (const AnyLogicalDevice &input : m_inputs) {
            if (const auto *pushbutton = input.as<BasicSwitch>();
                pushbutton && !subscribed.contains(input.id())) {
                fresh.insert(domain::AnyObservableObject(*pushbutton));
            }
        }
        if (!fresh.isEmpty()) {
            core::detach(m_sources.events->subscribe(std::move(fresh)),
                         QStringLiteral("Subscribing the inputs"));
        }
        // The set is refilled from the states delivered with the inputs, which also drops ids of
        // pushbuttons that are no longer listed. Later events then change it one by one.
        if (m_switchSelected) {
            m_pressedIds.clear();
            for (const AnyLogicalDevice &input : m_inputs) {
                if (const auto *pushbutton = input.as<BasicSwitch>();
                    pushbutton && pushbutton->isCurrentlyPressed()) {
                    m_pressedIds.insert(input.id());
                }
            }
        }
    } else if (state.kind == InputAssignmentState::Kind::loading) {
        m_loading = true;
        // Covers a load that starts before anything was selected, so the intended input is known
        // when the rows arrive.
        if (!m_selected && m_sources.preselected) {
            m_selected = AnyLogicalDevice(*m_sources.preselected);
        }
    } else {
        return;
    }
    // Events are taken when they arrive; the states read with the inputs stand.
    renderList();
}

// The pressed set has to be updated before the redraw, because the rows take their icon colour
// from it.
void InputDetailsPage::followEvents()
{
    applyEvent();
    renderList();
}

void InputDetailsPage::applyEvent()
{
    // The set is handed over itself, so that the event can be noted in it directly.
    notePress(m_sources.events->state(), m_pressedIds);
}

// Looks the device up by id in the current list instead of using the copy the page was opened
// with, so a renamed sensor shows its new description. Without a match, or while the devices are
// not loaded, the subtitle is emptied.
void InputDetailsPage::renderTitle()
{
    std::optional<QString> description;
    const auto &state = m_sources.physicalDevices->state();
    if (state.isLoaded()) {
        for (const domain::AnyPhysicalDevice &sensor : state.sensors) {
            if (sensor.id() == m_sources.device.id()) {
                description = sensor->userDescription();
            }
        }
    }
    m_title->setSubtitle(description.value_or(QString()));
}

void InputDetailsPage::renderList()
{
    if (m_cog != nullptr) {
        // The menu behind the cog offers renaming a sensor, so it is hidden while a pushbutton is
        // selected.
        m_cog->setVisible(!m_switchSelected);
    }
    // An empty list counts as an error only once loading is over; until then just the top divider
    // is drawn.
    if (m_inputs.empty() && !m_loading) {
        auto *info = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.simple_text_constant_error(),
            .text = m_texts.input_details_page_empty_input_text(),
        });
        info->setObjectName(QStringLiteral("InputDetailsEmptyTile"));
        setSlot(m_listSlot, info);
        return;
    }
    const auto &theme = qvTheme();
    const InputsPresentation presentation(m_texts, m_sources.gatewayVariant);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // One divider on top and one below each row: three inputs give four dividers.
    column->addWidget(qvDivider());
    QPointer<InputDetailsPage> self(this);
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        // Copied because the tap callback keeps it, and m_inputs may be replaced while the row is
        // still there.
        const AnyLogicalDevice input = m_inputs[i];
        const bool isSwitch = input.is<BasicSwitch>();
        // Marks the input whose configuration is shown alongside; a phone has no such pane, so no
        // row is marked there.
        const bool highlighted = !m_isPhone && m_selected && m_selected->id() == input.id();
        auto *row = new QWidget;
        row->setFixedHeight(30);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        // The presence icon is the default for sensors that are not light sensors. Only
        // pushbuttons change colour, between pressed and not pressed.
        AppIcons icon = AppIcons::presence;
        QColor color = theme.colors.strongForeground;
        if (isSwitch) {
            icon = AppIcons::button;
            color = m_pressedIds.contains(input.id()) ? theme.colors.success : theme.colors.muted;
        } else if (input.is<domain::LightSensor>()) {
            icon = AppIcons::weatherCloud;
        }
        auto *deviceIcon = new QvAppIcon(icon, 25, color);
        deviceIcon->setObjectName(QStringLiteral("DeviceIcon"));
        rowLayout->addWidget(deviceIcon);
        rowLayout->addSpacing(int(Insets::lg()));
        auto *name =
            new QvLabel(presentation.createInputDeviceName(*input),
                        highlighted ? theme.texts.listEntryEmphasis : theme.texts.listEntry);
        name->setObjectName(QStringLiteral("DeviceInstanceText"));
        rowLayout->addWidget(name, 1);
        if (highlighted) {
            rowLayout->addSpacing(int(12 * Insets::scale()));
            auto *arrow = new QvAppIcon(AppIcons::arrowRight2, 20, theme.colors.strongForeground);
            arrow->setObjectName(QStringLiteral("NavigationIcon"));
            rowLayout->addWidget(arrow);
        }
        // Goes into the margins of the tap area and not into the column's spacing, so the divider
        // lies directly between two entries. A scale of 1.5 makes it 18.
        const int gap = int(12 * Insets::scale());
        auto *entry = new QvTapArea(
            row,
            [self, input] {
                if (self) {
                    self->tapped(input);
                }
            },
            QMargins(0, gap, 0, gap));
        entry->setCursor(Qt::PointingHandCursor);
        // Numbered by place in the sorted list, starting at 0, so the name does not stay with a
        // given input when the order changes.
        entry->setObjectName(QStringLiteral("inputDeviceEntry_%1").arg(i));
        column->addWidget(entry);
        column->addWidget(qvDivider());
    }
    setSlot(m_listSlot, list);
}

void InputDetailsPage::tapped(const AnyLogicalDevice &input)
{
    // Taps are ignored while a change is running, so a new selection does not start on top of it.
    if (m_loading) {
        return;
    }
    auto assignment = m_sources.configuration.assignment;
    // The settings open at once, without waiting for the selection to finish; their panel follows
    // the assignment and catches up. No question is asked here, because the back button of the
    // settings page checks the configuration when leaving.
    if (m_isPhone) {
        core::detach(assignment->selectInput(input.id()), QStringLiteral("Select input"));
        if (m_sources.openSettings) {
            m_sources.openSettings(input);
        }
        return;
    }
    core::detach(selectAfterQuestion(this, assignment, &m_texts, input.id()),
                 QStringLiteral("Select input"));
}

void InputDetailsPage::openMenu()
{
    QPointer<InputDetailsPage> self(this);
    std::vector<QvContextMenuList> lists{QvContextMenuList{
        .title = m_texts.simple_text_constant_settings(),
        .entries = {QvContextMenuEntryInformation{
            .key = QStringLiteral("ChangeUserDescriptionButton"),
            .label = m_texts.simple_text_constant_rename(),
            .icon = AppIcons::pencilWrite,
            .onTap =
                [self] {
                    // The page may go away while its menu is open; the entry then does nothing.
                    if (!self) {
                        return;
                    }
                    // The menu closes before the dialog opens.
                    if (QvOverlayHost *host = QvOverlayHost::of(self)) {
                        host->pop();
                    }
                    // Copied out of the page, because the dialog's callbacks may run after the
                    // page is gone. None of them uses the page pointer.
                    auto management = self->m_sources.management;
                    const domain::AnyPhysicalDevice device = self->m_sources.device;
                    const l10n::AppLocalizations *texts = &self->m_texts;
                    SaveTextDialogRequest request{
                        .title = texts->simple_text_constant_description(),
                        .text = texts->change_user_description_dialog_text(),
                        .hint = texts->simple_text_constant_description(),
                        .currentText = device->userDescription().value_or(QString()),
                        .validate = [texts](const QString &text) -> std::optional<QString> {
                            // Returning a text refuses the input with that message; nullopt
                            // accepts it. The empty text passes this check.
                            if (text.size() > kDescriptionMaxLength) {
                                return texts->simple_text_constant_error_name_too_long();
                            }
                            return std::nullopt;
                        },
                        .save =
                            [management, device](QString text) {
                                // Returns before the update is done; the dialog learns about its
                                // progress through the listener below.
                                core::detach(management->updateUserDescription(device, text),
                                             QStringLiteral("Sensor description"));
                            },
                        .isSaving = [management] { return management->isCurrentlyBusy(); },
                        .follow =
                            [management](std::function<void(SaveProgress)> onProgress) {
                                // Every state other than a running update counts as ended, a
                                // failure included. The template keyword is needed because the
                                // type of the state depends on the generic lambda.
                                return management->stream().listen([onProgress](const auto &state) {
                                    onProgress(state.template is<application::UpdateInProgress<
                                                       domain::AnyPhysicalDevice>>()
                                                   ? SaveProgress::running
                                                   : SaveProgress::ended);
                                });
                            },
                    };
                    core::detach(SaveTextDialog::show(self.data(), std::move(request), *texts),
                                 QStringLiteral("Sensor description"));
                },
        }},
    }};
    // Detached, so this function returns while the menu is still open.
    core::detach(QvContextMenu::right(this, std::move(lists)), QStringLiteral("Input menu"));
}

void InputDetailsPage::focusGained()
{
    // The focus may come before the page's own show handling has laid it out.
    if (!m_built) {
        build();
    }
    // With a preselected input, a phone goes straight on to its settings. This happens on the
    // first focus alone; otherwise coming back from the settings would open them again. It needs
    // m_isPhone, so it must stay after build().
    if (m_isPhone && m_firstFocus && m_sources.preselected && m_sources.openSettings) {
        m_sources.openSettings(AnyLogicalDevice(*m_sources.preselected));
    }
    m_firstFocus = false;
}

void InputDetailsPage::leaveLater()
{
    // Losing the focus leads to the same delayed removal as destroying the page, again only while
    // the events holder is open.
    if (!m_sources.events->isClosed()) {
        m_sources.events->removeListenerAfter(this, kLeaveDelay);
    }
}

// Puts the configuration panel on a page of its own, under an app bar. It is not told which input
// to show: the panel follows the shared assignment and shows whatever is selected there, while the
// title is a fixed text from the caller.
InputSettingsPage::InputSettingsPage(QString title, InputConfigurationSources configuration,
                                     std::shared_ptr<PageContainerSources> page,
                                     QvConnectionErrorDialogs &errorDialogs,
                                     const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("InputSettingsPage"));
    QPointer<QWidget> self(this);
    // Taken before the configuration is moved into the panel below, after which its pointers can
    // no longer be relied on.
    auto assignment = configuration.assignment;
    const l10n::AppLocalizations *backTexts = &texts;
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self, assignment, backTexts] {
                // The page is passed as a guarded pointer, so the check can notice when it has
                // been closed in the meantime.
                core::detach(ToggleSceneSection::leaveWhenComplete(self, assignment, backTexts),
                             QStringLiteral("Leave the input settings"));
            },
        .title = title});
    appBar->setObjectName(QStringLiteral("InputSettingsAppBar"));
    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar,
                               .body = new InputConfiguration(std::move(configuration), texts)},
        std::move(page), errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
}

} // namespace orbilume::presentation
