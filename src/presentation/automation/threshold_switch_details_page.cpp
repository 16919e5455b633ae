/*
 * Shows one threshold switch for editing: the widgets are painted from the state of a shared
 * details cubit, and edits go to that cubit, whose next state brings them back. The constructor
 * builds three sections, follows the cubit's stream and then runs `render`, which refreshes title,
 * Save action, sensor, values and scene names. Scene and sensor choices run as detached coroutines
 * that wait for a side sheet; the sensor choice can also move to a floor-plan page and return
 * through `showEvent`. Callbacks that touch the page test a `QPointer` first, because the page may
 * be gone when they run.
 */
#include "threshold_switch_details_page.h"

#include "automation_dialogs.h"
#include "info_tooltip_icon.h"
#include "page_window.h"
#include "sensor_selection_side_sheet.h"

#include "application/scenes/get_scenes_cubit.h"
#include "application/selection/selection_cubits.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/kit/scene_single_selection_side_sheet.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::ThresholdSwitchDetailsCubit;

namespace {

// The cubit comes in by value, so the coroutine frame owns a share of it until the save ends; a
// reference could dangle once the page that started the save is gone. The rename and delete
// helpers rely on the same thing.
QCoro::Task<> saveSwitch(std::shared_ptr<ThresholdSwitchDetailsCubit> details)
{
    auto saving = details->saveChanges();
    co_await saving;
}

QCoro::Task<> renameSwitch(std::shared_ptr<ThresholdSwitchDetailsCubit> details, QString name)
{
    auto renaming = details->renameThresholdSwitch(std::move(name));
    co_await renaming;
}

// Ends only when the cubit's deletion has ended. The delete dialog receives it as the action to
// run, next to the callback that leaves the page.
QCoro::Task<> deleteSwitch(std::shared_ptr<ThresholdSwitchDetailsCubit> details)
{
    auto deleting = details->deleteThresholdSwitch();
    co_await deleting;
}

/// The error dialog of the save rule (switch-on above switch-off).
QCoro::Task<> showErrorDialogTurnOnOffValue(QPointer<QWidget> context,
                                            const l10n::AppLocalizations *texts)
{
    // Captures the pointer to the texts, not a copy, so the texts have to outlive the dialog.
    // `save` passes `&m_texts`, and since `m_texts` is a reference this is the address of the
    // caller's object, not of a page member.
    auto builder = [texts] {
        auto *alert = new QvAlertDialog(
            *texts,
            QvAlertDialogOptions{
                .title = texts->simple_text_constant_error(),
                .text = texts->threshold_switch_details_error_turn_on_greater_than_turn_off(),
                .icon = AppIcons::warning,
                .content = nullptr,
                .buttonData = {},
                .secondButtonData = std::nullopt,
            });
        alert->setObjectName(QStringLiteral("ThresholdSwitchValueErrorDialog"));
        return alert;
    };
    // The awaited answer is dropped: the dialog only informs, and `save` neither waits for it nor
    // retries afterwards.
    auto showing = showQvDialog<bool>(context, std::move(builder));
    co_await showing;
}

// Shows the scene sheet and, once it has closed, copies the shared selection into the switch. The
// caller has to fill `selection` with the current scenes of the chosen side beforehand, because
// its content is written back even when the user changed nothing.
QCoro::Task<> pickScenes(QPointer<QWidget> page, QWidget *content, QWidget *header,
                         std::shared_ptr<ThresholdSwitchDetailsCubit> details,
                         std::shared_ptr<application::SelectedScenesCubit> selection, bool switchOn)
{
    auto showing = QvSideSheet::right<bool>(page, content, header);
    co_await showing;
    // `page` may have been cleared during the wait. Without the page the choice is discarded, and
    // the cubit keeps the scenes it had.
    if (!page) {
        co_return;
    }
    // Whatever closed the sheet, its selection goes to the switch.
    if (switchOn) {
        details->updateSwitchOnScenes(selection->selection());
    } else {
        details->updateSwitchOffScenes(selection->selection());
    }
}

// Runs the sensor sheet and decides afterwards whether the choice goes on elsewhere. The sensor
// itself is not handled here: the sources carry the details cubit, so it arrives through that
// cubit's state.
QCoro::Task<> pickSensor(QPointer<QWidget> page, SensorSelectionSources sources,
                         const l10n::AppLocalizations *texts, std::function<void()> thenFloorPlan)
{
    // Copied before `sources` is moved into the call below; reading `sources.filter` after the
    // move would use a moved-from object.
    auto filter = sources.filter;
    auto showing = showSensorSelectionSideSheet(page, std::move(sources), *texts);
    co_await showing;
    // Switching to the floor-plan view inside the sheet closed it.
    if (page && filter->state().canDrawFloorPlan()) {
        thenFloorPlan();
    }
}

// A scene field has room for one name, so the first scene in set order stands for the whole set.
// The empty case must be caught before `first()` and gives an empty text, which leaves the field
// without a value.
QString firstSceneName(const core::OrderedSet<domain::LightScene> &scenes)
{
    return scenes.isEmpty() ? QString() : scenes.first().name().text();
}

// The label is created without a parent; adding it to a section's layout hands its ownership to
// that section.
QvLabel *heading(const QString &text)
{
    return new QvLabel(text, qvTheme().texts.sectionHeader);
}

} // namespace

// The order in here matters. The three section builders create the widgets that `render`
// dereferences, so they have to run before the stream is followed and before the first `render`.
// `texts` is kept as a reference and must outlive the page; `sources` has been moved from, so the
// body reads `m_sources`.
ThresholdSwitchDetailsPage::ThresholdSwitchDetailsPage(ThresholdSwitchDetailsSources sources,
                                                       const l10n::AppLocalizations &texts,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("ThresholdSwitchDetailsRoutePage"));
    auto details = m_sources.sensorSelection.details;
    // Button callbacks hold this guarded pointer instead of `this`; it turns null when the page is
    // destroyed, so a late press does nothing.
    QPointer<ThresholdSwitchDetailsPage> self(this);
    m_title = new QvAppBarTitle(details->state().thresholdSwitch.name().text());
    auto *menu = new QvAppBarActionButton({}, AppIcons::cog, [self] {
        if (self) {
            self->openContextMenu();
        }
    });
    menu->button()->setObjectName(QStringLiteral("ThresholdSwitchContextMenuButton"));
    m_save = new QvTonalButton(texts.simple_text_constant_save());
    m_save->setObjectName(QStringLiteral("ThresholdSwitchSaveButton"));
    // The first action stands outermost right: Save, with the menu before it.
    auto *appBar = new QvAppBar(
        QvAppBarOptions{.showBackButton = true, .titleWidget = m_title, .actions = {m_save, menu}});

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Gaps are scaled and then rounded, because layouts take whole pixels: at a scale of 1.25 the
    // 24 becomes 30, and the 12 and 8 used in the sections become 15 and 10.
    const int sectionGap = qRound(24 * Insets::scale());
    column->addWidget(inputSection());
    column->addSpacing(sectionGap);
    column->addWidget(settingsSection());
    column->addSpacing(sectionGap);
    column->addWidget(outputSection());
    column->addStretch();
    auto *scroll = new QvScrollArea(content);
    scroll->setObjectName(QStringLiteral("ThresholdSwitchDetailsSctollable"));

    // `errorDialogs` is null by default in the sources and is dereferenced here, so whoever fills
    // the sources has to set it.
    auto *container = new QvPageContainer(QvPageContainerOptions{.appBar = appBar, .body = scroll},
                                          m_sources.page, *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("ThresholdSwitchDetailsContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    // The subscription is kept in `m_states`, which is declared last in the class and therefore
    // destroyed first, while the other members still exist.
    m_states = follow(this, details->stream(), &ThresholdSwitchDetailsPage::render);
    // The scene list is shared through the cubit, so it is requested only while nobody has asked
    // for it yet. Opening the page again after that reuses the list or the load already under way.
    // The scene sheet later picks its candidates from it.
    if (m_sources.scenes->state().status == application::GetScenesStatus::initial) {
        core::detach(m_sources.scenes->getAllScenes(),
                     QStringLiteral("scenes of a twilight switch"));
    }
    // Paints the state the cubit already holds, so the page does not depend on a stream event to
    // show its first values.
    render();
}

// Puts a label and its field into one row. On a phone layout they are stacked; otherwise they
// stand side by side, sharing the width one to two. The choice is made once, when the row is
// built, and the layout takes ownership of `field`.
QWidget *ThresholdSwitchDetailsPage::labelledRow(const QString &label, QWidget *field)
{
    auto *box = new QWidget;
    const int gap = qRound(12 * Insets::scale());
    auto *text = new QvLabel(label, qvTheme().texts.body);
    if (isPhoneLayout(this)) {
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, gap, 0, gap);
        column->setSpacing(gap);
        column->addWidget(text);
        column->addWidget(field);
    } else {
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, gap, 0, gap);
        row->setSpacing(gap);
        row->addWidget(text, 1);
        row->addWidget(field, 2);
    }
    return box;
}

// Builds the sensor choice and the row with its reading, and sets `m_sensor` and `m_sensorValue`.
// Both start without a value; `render` fills them.
QWidget *ThresholdSwitchDetailsPage::inputSection()
{
    QPointer<ThresholdSwitchDetailsPage> self(this);
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading(m_texts.simple_text_constant_inputs(1)));
    column->addSpacing(qRound(8 * Insets::scale()));
    column->addWidget(qvDivider());
    m_sensor = new QvSelectionFormField(
        m_texts.simple_text_constant_sensors(1), {},
        [self] {
            if (self) {
                self->showSensorSelection();
            }
        },
        AppIcons::sensor2);
    m_sensor->setObjectName(QStringLiteral("ThresholdSwitchSensorButton"));
    column->addWidget(labelledRow(m_texts.simple_text_constant_sensors(1), m_sensor));
    column->addWidget(qvDivider());

    auto details = m_sources.sensorSelection.details;
    auto *valueRow = new QWidget;
    auto *line = new QHBoxLayout(valueRow);
    const int gap = qRound(12 * Insets::scale());
    line->setContentsMargins(0, gap, 0, gap);
    line->setSpacing(0);
    line->addWidget(
        new QvLabel(m_texts.simple_text_constant_current_sensor_value(), qvTheme().texts.body));
    line->addSpacing(qRound(8 * Insets::scale()));
    line->addWidget(
        new InfoTooltipIcon(m_texts.simple_text_constant_current_sensor_value_tooltip()));
    line->addStretch();
    // Captures the cubit and not the page, so no guard is needed: the reading comes back as a new
    // state, and `render` shows it if the page still exists.
    auto *refresh = new QvIconButton(AppIcons::refresh, [details] {
        core::detach(details->refreshSensorValue(), QStringLiteral("read the sensor value"));
    });
    refresh->setObjectName(QStringLiteral("ThresholdSwitchRefreshSensorValueButton"));
    line->addWidget(refresh);
    line->addSpacing(gap);
    QvTextFieldOptions options;
    options.hintText = QStringLiteral("-");
    options.textAlign = Qt::AlignHCenter;
    m_sensorValue = new QvTextInputField(std::move(options));
    m_sensorValue->setObjectName(QStringLiteral("ThresholdSwitchSensorValueField"));
    m_sensorValue->setFixedWidth(80);
    // The field only displays. As it can neither be edited nor take focus, `render` may overwrite
    // it at any time, without the focus check that the two threshold fields need.
    m_sensorValue->lineEdit()->setReadOnly(true);
    m_sensorValue->lineEdit()->setFocusPolicy(Qt::NoFocus);
    line->addWidget(m_sensorValue);
    column->addWidget(valueRow);
    column->addWidget(qvDivider());
    return section;
}

// Builds the row for one of the two thresholds and stores its field in `m_turnOn` or `m_turnOff`.
// `turnOn` picks the texts, the object names, the calibration call and the setter together, so the
// two rows cannot drift apart.
QWidget *ThresholdSwitchDetailsPage::valueRow(bool turnOn)
{
    auto details = m_sources.sensorSelection.details;
    const QString title = turnOn ? m_texts.threshold_switch_details_turn_on_value()
                                 : m_texts.threshold_switch_details_turn_off_value();
    const QString tooltip = turnOn ? m_texts.threshold_switch_details_turn_on_value_tooltip()
                                   : m_texts.threshold_switch_details_turn_off_value_tooltip();
    auto *titleLine = new QWidget;
    auto *titleRow = new QHBoxLayout(titleLine);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(qRound(8 * Insets::scale()));
    titleRow->addWidget(new QvLabel(title, qvTheme().texts.body));
    titleRow->addWidget(new InfoTooltipIcon(tooltip));
    titleRow->addStretch();

    auto *calibrate =
        new QvFilledButton(m_texts.simple_text_constant_teach_in(), [details, turnOn] {
            // Calibration writes nothing into the field itself; the cubit works out the value, and
            // the field follows through the state.
            core::detach(turnOn ? details->teachInTurnOnValue() : details->teachInTurnOffValue(),
                         QStringLiteral("calibrate a twilight switch"));
        });
    calibrate->setObjectName(turnOn ? QStringLiteral("ThresholdSwitchSwitchOnTeachInButton")
                                    : QStringLiteral("ThresholdSwitchSwitchOffTeachInButton"));
    auto *field = QvNumberInputField::withInteger(
        QStringLiteral("-"),
        [details, turnOn](const QString &text) {
            // An empty field takes nothing; the state's value comes back.
            bool ok = false;
            // `toInt` reports failure for an empty text as well as for anything that is not a
            // whole number. "42" reaches the cubit as 42, while "" sets `ok` to false and returned
            // 0 must not be taken for an input.
            const int value = text.toInt(&ok);
            if (!ok) {
                return;
            }
            if (turnOn) {
                details->updateTurnOnValue(value);
            } else {
                details->updateTurnOffValue(value);
            }
        },
        1, 999,
        QvNumberFieldOptions{
            .autofocus = false, .canRequestFocus = true, .readOnly = false, .onChanged = {}});
    field->setObjectName(turnOn ? QStringLiteral("ThresholdSwitchSwitchOnValueTextField")
                                : QStringLiteral("ThresholdSwitchSwitchOffValueTextField"));
    field->setFixedWidth(80);
    (turnOn ? m_turnOn : m_turnOff) = field;

    auto *box = new QWidget;
    const int gap = qRound(12 * Insets::scale());
    // This layout has no parent yet, so the widgets added to it get theirs only when `addLayout`
    // below attaches it to the layout of `box`. Both branches therefore have to add it.
    auto *controls = new QHBoxLayout;
    controls->setSpacing(gap);
    controls->addStretch();
    controls->addWidget(calibrate);
    controls->addWidget(field);
    if (isPhoneLayout(this)) {
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, gap, 0, gap);
        column->setSpacing(gap);
        column->addWidget(titleLine);
        column->addLayout(controls);
    } else {
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, gap, 0, gap);
        row->setSpacing(gap);
        row->addWidget(titleLine, 1);
        row->addLayout(controls);
    }
    return box;
}

// Both rows are required, not just for display: the first call sets `m_turnOn` and the second
// `m_turnOff`, and `render` uses the two pointers without a null check.
QWidget *ThresholdSwitchDetailsPage::settingsSection()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading(m_texts.threshold_switch_details_settings_title()));
    column->addSpacing(qRound(8 * Insets::scale()));
    column->addWidget(qvDivider());
    column->addWidget(valueRow(true));
    column->addWidget(qvDivider());
    column->addWidget(valueRow(false));
    column->addWidget(qvDivider());
    return section;
}

// Builds the two scene fields, which differ only in text, object name and the flag they pass to
// `showSwitchOnOffSceneSelection`. Their scene names are left empty here and set by `render`.
QWidget *ThresholdSwitchDetailsPage::outputSection()
{
    QPointer<ThresholdSwitchDetailsPage> self(this);
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading(m_texts.simple_text_constant_outputs(1)));
    column->addSpacing(qRound(8 * Insets::scale()));
    m_switchOnScenes = new QvSelectionFormField(
        m_texts.threshold_switch_details_switch_on_scene(), {},
        [self] {
            if (self) {
                self->showSwitchOnOffSceneSelection(true);
            }
        },
        AppIcons::sceneIconDefaultIcon);
    m_switchOnScenes->setObjectName(QStringLiteral("ThresholdSwitchSceneSwitchOnButton"));
    m_switchOffScenes = new QvSelectionFormField(
        m_texts.threshold_switch_details_switch_off_scene(), {},
        [self] {
            if (self) {
                self->showSwitchOnOffSceneSelection(false);
            }
        },
        AppIcons::sceneIconDefaultIcon);
    m_switchOffScenes->setObjectName(QStringLiteral("ThresholdSwitchSceneSwitchOffButton"));
    const int gap = qRound(12 * Insets::scale());
    // The branches create sibling classes whose pointers have no common type of their own, hence
    // the casts to `QBoxLayout`. Like the controls of a value row, the layout gets its parent
    // through `addLayout`.
    QBoxLayout *fields = isPhoneLayout(this) ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                             : static_cast<QBoxLayout *>(new QHBoxLayout);
    fields->setSpacing(gap);
    fields->addWidget(m_switchOnScenes);
    fields->addWidget(m_switchOffScenes);
    column->addLayout(fields);
    return section;
}

// Copies the cubit's state into the widgets and changes nothing in the cubit. It runs once at the
// end of the constructor and again for what the stream delivers, so it has to stay cheap and give
// the same result when repeated.
void ThresholdSwitchDetailsPage::render()
{
    const application::ThresholdSwitchDetailsState &state =
        m_sources.sensorSelection.details->state();
    m_title->setTitle(state.thresholdSwitch.name().text());
    QPointer<ThresholdSwitchDetailsPage> self(this);
    // The action is replaced on each run. When `canSave()` is false the button gets an empty
    // action, so a press has nothing to call.
    m_save->setOnPressed(state.canSave() ? QvButton::Action([self] {
        if (self) {
            self->save();
        }
    })
                                         : QvButton::Action());
    // The sensor is an optional that holds a pointer, hence the double dereference. Without an
    // assigned sensor the field is emptied, which also clears the name of an earlier one.
    m_sensor->setValueText(state.assignedSensor ? (*state.assignedSensor)->productDescription()
                                                : QString());
    // The test asks whether there is a reading, not whether it differs from zero: a reading of 0
    // shows "0", and a missing one empties the field so that the "-" hint appears.
    m_sensorValue->setText(state.sensorValue ? QString::number(*state.sensorValue) : QString());
    // A field being typed in keeps its text until it is left.
    if (!m_turnOn->lineEdit()->hasFocus()) {
        m_turnOn->setText(QString::number(state.turnOnValue));
    }
    if (!m_turnOff->lineEdit()->hasFocus()) {
        m_turnOff->setText(QString::number(state.turnOffValue));
    }
    m_switchOnScenes->setValueText(firstSceneName(state.switchOnScenes));
    m_switchOffScenes->setValueText(firstSceneName(state.switchOffScenes));
}

// Checks the two thresholds before anything is sent. Equal values pass: 40 and 40 are saved, while
// switch-on 50 with switch-off 40 opens the error dialog and ends here, leaving both values in the
// state for the user to correct.
void ThresholdSwitchDetailsPage::save()
{
    auto details = m_sources.sensorSelection.details;
    const application::ThresholdSwitchDetailsState &state = details->state();
    if (state.turnOnValue > state.turnOffValue) {
        core::detach(showErrorDialogTurnOnOffValue(this, &m_texts),
                     QStringLiteral("twilight switch values"));
        return;
    }
    // `reportingFailure` wraps the save task with the page and its texts, and the result is
    // detached, so the press returns without waiting for the save.
    core::detach(reportingFailure(this, m_texts, QStringLiteral("Saving a twilight switch"),
                                  saveSwitch(details)),
                 QStringLiteral("save a twilight switch"));
}

// Not a coroutine itself: it hands on the task of the shared naming dialog. Being static, it needs
// no page, only a context widget, the texts and the function that writes the name.
QCoro::Task<> ThresholdSwitchDetailsPage::showRenameThresholdSwitchDialog(
    QPointer<QWidget> context, const l10n::AppLocalizations &texts,
    std::function<QCoro::Task<>(QString)> rename)
{
    return showAutomationNamingDialog(context, texts,
                                      AutomationNamingRequest{
                                          .title = texts.threshold_rename_title(),
                                          .text = texts.threshold_create_subtitle(),
                                          .write = std::move(rename),
                                      });
}

void ThresholdSwitchDetailsPage::openContextMenu()
{
    // A hidden page opens no menu, for instance when another page covers it by the time the press
    // is handled.
    if (!isVisible()) {
        return;
    }
    core::detach(QvContextMenu::right(this, createContextMenuEntries()),
                 QStringLiteral("twilight switch menu"));
}

// Builds the entries afresh for each opening. Both follow the same order on a tap: close the menu,
// check that the page still exists, then open a dialog on it.
std::vector<QvContextMenuList> ThresholdSwitchDetailsPage::createContextMenuEntries()
{
    QPointer<ThresholdSwitchDetailsPage> self(this);
    // The host is looked up now and guarded by its own pointer, so the menu can still be closed
    // when the page has gone in the meantime.
    QPointer<QvOverlayHost> host = QvOverlayHost::of(this);
    const auto closeMenu = [host] {
        if (host) {
            host->pop();
        }
    };
    auto details = m_sources.sensorSelection.details;
    return {{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("ThresholdSwitchContextRenameButton"),
                    .label = m_texts.simple_text_constant_rename(),
                    .icon = AppIcons::pencilWrite,
                    .onTap =
                        [self, closeMenu, details] {
                            // `pop()` is not told which overlay to remove, so it runs before the
                            // next dialog is opened.
                            closeMenu();
                            if (!self) {
                                return;
                            }
                            core::detach(showRenameThresholdSwitchDialog(
                                             self.data(), self->m_texts,
                                             [details](QString name) {
                                                 // Uses only the shared cubit, so a confirmed name is
                                                 // still written if the page disappears while the
                                                 // dialog is open.
                                                 return renameSwitch(details, std::move(name));
                                             }),
                                         QStringLiteral("rename a twilight switch"));
                        },
                },
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("ThresholdSwitchContextDeleteButton"),
                    .label = m_texts.simple_text_constant_delete(),
                    .icon = AppIcons::deleteBin,
                    .onTap =
                        [self, closeMenu, details] {
                            closeMenu();
                            if (!self) {
                                return;
                            }
                            // The dialog takes a set of switches, as the overview tab deletes
                            // several at once; here it holds just this one, read at the time of
                            // the tap. The last callback closes the page, which would otherwise go
                            // on showing a deleted switch.
                            core::detach(showDeleteThresholdSwitchDialog(
                                             self.data(), self->m_texts,
                                             {details->state().thresholdSwitch},
                                             [details] { return deleteSwitch(details); },
                                             [self] {
                                                 if (self) {
                                                     self->leave();
                                                 }
                                             }),
                                         QStringLiteral("delete a twilight switch"));
                        },
                    .destructive = true,
                },
            },
    }};
}

// Prepares the scene sheet for one side and starts `pickScenes`. Suppose switch-on calls A,
// switch-off calls B, and A, B and C are regular scenes: choosing for switch-on offers A and C. A
// stays in the list because only the other side's scenes are removed.
void ThresholdSwitchDetailsPage::showSwitchOnOffSceneSelection(bool switchOn)
{
    auto details = m_sources.sensorSelection.details;
    const application::ThresholdSwitchDetailsState &state = details->state();
    const core::OrderedSet<domain::LightScene> &other =
        switchOn ? state.switchOffScenes : state.switchOnScenes;
    // Plain scenes only, and none that the other side calls.
    std::optional<std::vector<domain::LightScene>> selectable;
    const application::GetScenesState &scenes = m_sources.scenes->state();
    // While the scene list has not been loaded, `selectable` stays without a value. That differs
    // from an empty vector, which means that scenes are loaded but none qualifies.
    if (scenes.sceneStates) {
        selectable.emplace();
        for (const application::SceneState &entry : *scenes.sceneStates) {
            if (entry.scene.type() == domain::LightSceneType::regular
                && !other.contains(entry.scene)) {
                selectable->push_back(entry.scene);
            }
        }
    }
    // One selection object serves both sides, so it must be reset to this side's scenes before the
    // sheet opens. Otherwise `pickScenes` could write the scenes last chosen for the other side
    // into this one.
    m_sources.selectedScenes->setSelection(switchOn ? state.switchOnScenes : state.switchOffScenes);
    auto *content =
        new SceneSingleSelectionSideSheet(m_sources.scenes, m_sources.selectedScenes,
                                          std::move(selectable), m_texts, m_sources.openScenes);
    auto *header = new QvSideSheetHeader(m_texts.simple_text_constant_scene_selection());
    core::detach(pickScenes(this, content, header, details, m_sources.selectedScenes, switchOn),
                 QStringLiteral("choose twilight switch scenes"));
}

// Entry point of the sensor choice, called by the sensor field and again by `showEvent`. The
// filter's view decides the place: floor plan on its own page, otherwise the list in the side
// sheet. Each place can hand over to the other when the user changes the view.
void ThresholdSwitchDetailsPage::showSensorSelection()
{
    if (m_sources.sensorSelection.filter->state().canDrawFloorPlan()) {
        openSensorFloorPlan();
        return;
    }
    QPointer<ThresholdSwitchDetailsPage> self(this);
    core::detach(pickSensor(this, m_sources.sensorSelection, &m_texts,
                            [self] {
                                if (self) {
                                    self->openSensorFloorPlan();
                                }
                            }),
                 QStringLiteral("choose a light sensor"));
}

// Opens the floor plan with the same details cubit, so a sensor chosen there lands in the state
// this page renders.
void ThresholdSwitchDetailsPage::openSensorFloorPlan()
{
    StackRouter *router = StackRouter::of(this);
    if (router == nullptr) {
        return;
    }
    // Set only once a router is known, and before the push. Setting it ahead of the null check
    // would leave it standing with no page to return from, and a later show would be mistaken for
    // a return.
    m_awaitingFloorPlan = true;
    router->push(SensorSelectionFloorPlanRoute(
        SensorSelectionFloorPlanRouteArgs{.detailsCubit = m_sources.sensorSelection.details}));
}

// Recognises the return from the floor plan by the flag. Ordinary shows, including the first one,
// find it unset and end after the base class call. If the filter still stands on the floor plan,
// the return needs nothing more.
void ThresholdSwitchDetailsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_awaitingFloorPlan) {
        return;
    }
    // Back from the floor-plan page: when it left because the filter
    // switched to the list, the selection goes on in the side sheet.
    m_awaitingFloorPlan = false;
    if (!m_sources.sensorSelection.filter->state().canDrawFloorPlan()) {
        QPointer<ThresholdSwitchDetailsPage> self(this);
        // Waits for the next turn of the event loop, so the sheet opens after the show event has
        // been handled. With `this` as context, Qt drops the timer if the page is destroyed first.
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->showSensorSelection();
            }
        });
    }
}

// Runs after a deletion, when the user may already have moved on. It pops only if a details route
// is on top; an unconditional pop would close whatever page stands there instead.
void ThresholdSwitchDetailsPage::leave()
{
    if (StackRouter *router = StackRouter::of(this)) {
        if (router->topRoute() != nullptr
            && router->topRoute()->routeName() == ThresholdSwitchDetailsRoute::name()) {
            router->pop();
        }
    }
}

} // namespace orbilume::presentation
