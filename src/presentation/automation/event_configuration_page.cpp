/*
 * Builds the editor page for one schedule event on top of a shared editor object that holds the
 * event's state. Input goes to the editor, whose stream triggers `render()`; that pushes the state
 * into the widgets, rebuilds the dropdown or the lower section only when their kind changes, and
 * finally checks whether the site must be asked for. Dialogs and saving run as detached coroutines
 * that hold the editor by shared pointer and the page by `QPointer`. Where they wait before
 * changing the editor, they check first that the page still exists.
 */
#include "event_configuration_page.h"

#include "automation_dialogs.h"
#include "event_scene_choice_sheet.h"
#include "event_time_field.h"
#include "location_dialog.h"
#include "page_window.h"
#include "time_picker_dialog.h"
#include "weekday_chips.h"

#include "application/schedules/event_scenes_selection_cubit.h"
#include "application/site_location/location_dialog_cubit.h"
#include "core/detach.h"
#include "core/lifetime.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_hint_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/text_input_formatter.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::EventConfigurationCubit;
using application::EventConfigurationState;
using application::ScheduleEventType;
using application::TimeConfigurationType;

namespace {

using TypeDropdown = QvBorderedDropdownButton<ScheduleEventType>;

// The switch has no default branch, so a compiler can warn when a new kind is added; the empty
// string after it only covers values outside the enum.
QString typeText(ScheduleEventType type, const l10n::AppLocalizations &texts)
{
    switch (type) {
    case ScheduleEventType::sunrise: return texts.simple_text_constant_sunrise();
    case ScheduleEventType::sunset: return texts.simple_text_constant_sunset();
    case ScheduleEventType::absoluteTime: return texts.event_configuration_time_and_weekday();
    }
    return {};
}

QString limitLabel(TimeConfigurationType type, const l10n::AppLocalizations &texts)
{
    switch (type) {
    case TimeConfigurationType::notEarlierThen: return texts.event_configuration_not_earlier_than();
    case TimeConfigurationType::notLaterThen: return texts.event_configuration_not_later_than();
    case TimeConfigurationType::absTime: return texts.simple_text_constant_time();
    }
    return {};
}

// Maps a limit to the state field it edits. The same `type` later goes to `setSelectedTime()`, so
// the picker opens with the value it is going to replace.
std::optional<domain::Time> timeOf(const EventConfigurationState &state, TimeConfigurationType type)
{
    switch (type) {
    case TimeConfigurationType::notEarlierThen: return state.astroMinTime;
    case TimeConfigurationType::notLaterThen: return state.astroMaxTime;
    case TimeConfigurationType::absTime: return state.selectedAbsoluteTime;
    }
    return std::nullopt;
}

// Lays out one settings line: `start` takes the free width, and the widgets in `end` follow at
// their own width in the given order. The box has no parent until the caller adds it to a layout,
// which then takes it over.
QWidget *row(QWidget *start, std::vector<QWidget *> end)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    const int gap = qRound(12 * Insets::scale());
    line->setContentsMargins(0, gap, 0, gap);
    line->setSpacing(gap);
    line->addWidget(start, 1);
    for (QWidget *widget : end) {
        line->addWidget(widget, 0, Qt::AlignVCenter);
    }
    return box;
}

// The parameters are values because the coroutine outlives the call that starts it: references to
// the caller's locals would dangle after the first wait. `texts` is a bare pointer, so the object
// behind it must live until the coroutine ends.
QCoro::Task<> pickTimeFor(QPointer<QWidget> page, const l10n::AppLocalizations *texts,
                          std::shared_ptr<EventConfigurationCubit> editor,
                          TimeConfigurationType type)
{
    // A limit that has no time yet opens the picker at 0:00.
    const domain::Time initial = timeOf(editor->state(), type).value_or(domain::Time(0, 0));
    auto picking = showTimePicker(page, *texts, limitLabel(type, *texts), initial);
    const std::optional<domain::Time> picked = co_await picking;
    // An empty result means nothing was picked. The page is checked as well because it can be
    // destroyed while the picker is open, and then the pick is dropped.
    if (!picked || !page) {
        co_return;
    }
    // The editor decides whether the time is acceptable. `true` ends here; `false` leads to the
    // hint about the time frame, after which the user has to open the picker again.
    if (editor->setSelectedTime(*picked, type)) {
        co_return;
    }
    auto builder = [texts] {
        auto *hint =
            new QvHintDialog(*texts, texts->simple_text_constant_notice(),
                             texts->event_configuration_time_hint(), false, QStringLiteral("OK"));
        hint->setObjectName(QStringLiteral("WrongTimeFrameWarning"));
        return hint;
    };
    auto hinting = showQvDialog<bool>(page, std::move(builder));
    co_await hinting;
}

// Changes the editor only when a scene was chosen and the page still exists; closing the sheet
// without a choice keeps the previous scene.
QCoro::Task<> chooseSceneFor(QPointer<QWidget> page, const l10n::AppLocalizations *texts,
                             std::shared_ptr<EventConfigurationCubit> editor,
                             std::shared_ptr<application::EventScenesSelectionCubit> choice)
{
    auto choosing = showEventSceneChoice(page, *texts, std::move(choice));
    const std::optional<domain::LightScene> chosen = co_await choosing;
    if (chosen && page) {
        editor->setSelectedScene(*chosen);
    }
}

QCoro::Task<> saveFor(QPointer<QWidget> page, const l10n::AppLocalizations *texts,
                      std::shared_ptr<EventConfigurationCubit> editor)
{
    // Checked before anything is written: when the time is taken, the alert is shown and the
    // coroutine ends without saving, leaving the editor as it was.
    if (editor->state().timeAlreadyInUse()) {
        auto builder = [texts] {
            auto *alert = new QvAlertDialog(
                *texts, QvAlertDialogOptions{
                            .title = texts->simple_text_constant_caution(),
                            .text = texts->event_configuration_time_already_in_use_warning(),
                            .icon = AppIcons::warning,
                            .content = nullptr,
                            .buttonData = {},
                            .secondButtonData = std::nullopt,
                        });
            alert->setObjectName(QStringLiteral("TimeWithinTimeFrame"));
            return alert;
        };
        auto alerting = showQvDialog<bool>(page, std::move(builder));
        co_await alerting;
        co_return;
    }
    // The save task is handed to `reportingFailure`, which takes it over and is awaited in its
    // place.
    auto saving = editor->saveConfiguration();
    auto reporting =
        reportingFailure(page, *texts, QStringLiteral("Saving an event"), std::move(saving));
    co_await reporting;
}

/// Asks for the site; without one the event falls back to a fixed time.
QCoro::Task<bool> askForLocation(QPointer<QWidget> page, const l10n::AppLocalizations *texts,
                                 std::shared_ptr<application::LocationDialogCubit> dialog)
{
    // Stays false when the dialog throws, so a failed write is treated by the caller like a
    // declined question.
    bool stored = false;
    bool failed = false;
    try {
        auto asking = showLocationDialog(page, *texts, std::move(dialog));
        stored = co_await asking;
    } catch (const core::ObjectReleasedError &) {
        co_return false;
    } catch (const std::exception &) {
        // C++ does not allow `co_await` inside a catch block, so the failure is only noted here
        // and reported after it.
        failed = true;
    }
    if (failed && page) {
        auto reporting = showWriteFailure(page, *texts);
        co_await reporting;
    }
    co_return stored;
}

// Asks for the site and then settles the event type. When the page is gone after the wait, the
// editor is left alone and `done` is not called, as there is no page left to ask again.
QCoro::Task<> checkLocationFor(QPointer<QWidget> page, const l10n::AppLocalizations *texts,
                               std::shared_ptr<EventConfigurationCubit> editor,
                               std::shared_ptr<application::LocationDialogCubit> dialog,
                               std::function<void()> done)
{
    auto asking = askForLocation(page, texts, std::move(dialog));
    const bool stored = co_await asking;
    if (!page) {
        co_return;
    }
    // Without a stored site a sun event cannot stay, so the type goes to a fixed time. This
    // happens before `done()`: a render triggered by the change still finds the question marked as
    // open and does not start a second one.
    if (!stored) {
        editor->setType(ScheduleEventType::absoluteTime);
    }
    done();
}

} // namespace

// Unfinished input is normal while typing: "-15" gives -15, while "", "-" and ".5" are not whole
// numbers and give 0.
int EventConfigurationPage::offsetOf(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

EventConfigurationPage::EventConfigurationPage(EventConfigurationSources sources,
                                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_typeSlot(makeSlot())
    , m_configurationSlot(makeSlot())
{
    setObjectName(QStringLiteral("EventConfigurationRoutePage"));
    // The callbacks hold a `QPointer` instead of a bare `this`, so one that runs after the page is
    // destroyed does nothing.
    QPointer<EventConfigurationPage> self(this);
    m_title = new QvAppBarTitle(texts.simple_text_constant_event_details(),
                                m_sources.editor->state().schedule.name());
    m_save = new QvFilledButton(texts.simple_text_constant_save());
    auto *appBar = new QvAppBar(
        QvAppBarOptions{.showBackButton = true, .titleWidget = m_title, .actions = {m_save}});

    m_scene = new QvSelectionFormField(
        texts.simple_text_constant_scenes(1), {},
        [self] {
            if (self) {
                self->chooseScene();
            }
        },
        AppIcons::sceneIconDefaultIcon);
    m_scene->setObjectName(QStringLiteral("SceneSelectionTrigger"));

    auto *typeAndScene = new QWidget;
    auto *typeRow = new QHBoxLayout(typeAndScene);
    const int scale8 = qRound(8 * Insets::scale());
    typeRow->setContentsMargins(0, scale8, 0, scale8);
    typeRow->setSpacing(qRound(12 * Insets::scale()));
    typeRow->addWidget(m_typeSlot, 0, Qt::AlignVCenter);
    typeRow->addWidget(m_scene, 1, Qt::AlignVCenter);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(typeAndScene);
    column->addWidget(m_configurationSlot);
    column->addStretch();

    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = new QvScrollArea(content)}, m_sources.page,
        *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("EventConfigPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    // Subscribing and the first render come last, because `render()` uses the title, the save
    // button, the scene field and both slots without checking them. The explicit call fills the
    // page with the current state without waiting for a change.
    m_states = follow(this, m_sources.editor->stream(), &EventConfigurationPage::render);
    render();
}

// Brings the widgets in line with the editor's state and can run any number of times. It does not
// write to the offset field, so a state change caused by typing there does not replace the text
// under the cursor.
void EventConfigurationPage::render()
{
    const EventConfigurationState &state = m_sources.editor->state();
    m_title->setSubtitle(state.schedule.name());
    const bool canSave = state.canSave();
    m_save->setObjectName(canSave ? QStringLiteral("SaveButtonEnabled")
                                  : QStringLiteral("SaveButtonDisabled"));
    QPointer<EventConfigurationPage> self(this);
    // The action is set anew on each render; when the event cannot be saved it is an empty one,
    // which matches the "SaveButtonDisabled" name.
    m_save->setOnPressed(canSave ? QvButton::Action([self] {
        if (self) {
            self->save();
        }
    })
                                 : QvButton::Action());
    renderTypeRow();
    m_scene->setValueText(state.selectedScene ? state.selectedScene->name().text() : QString());
    // `m_builtType` is empty at first and so differs from any type: the first render always builds
    // the section. This is also what makes `m_weekdays` valid further down. Later renders with the
    // same type keep the widgets.
    if (m_builtType != state.eventType) {
        buildConfiguration();
    }
    // The two switches and two time fields are created together, so one check stands for all four.
    // They are null while a fixed time is being edited, just as `m_absoluteTime` is null for sun
    // events.
    if (m_minSwitch != nullptr) {
        m_minSwitch->setValue(state.isMinTimeConfigActive);
        m_minTime->setTime(state.astroMinTime);
        m_minTime->setActive(state.isMinTimeConfigActive);
        m_maxSwitch->setValue(state.isMaxTimeConfigActive);
        m_maxTime->setTime(state.astroMaxTime);
        m_maxTime->setActive(state.isMaxTimeConfigActive);
    }
    if (m_absoluteTime != nullptr) {
        m_absoluteTime->setTime(state.selectedAbsoluteTime);
    }
    m_weekdays->setChosen(state.selectedWeekdays);
    // Runs on each render, so the question comes up as soon as the state calls for it, whether on
    // opening the page or after a change of type.
    checkLocation();
}

// Updates the width on each call but creates a new dropdown only when the permission for sun
// events changes. The first call always creates one, because an empty `m_builtAstroAllowed` equals
// neither true nor false.
void EventConfigurationPage::renderTypeRow()
{
    const EventConfigurationState &state = m_sources.editor->state();
    const bool astroAllowed = m_sources.editor->astroFunctionalityIsAllowed();
    const int width =
        qRound(QvResponsive::eventConfigurationTypeSelectionWidth(pageWindowSize(this)));
    m_typeSlot->setFixedWidth(width);
    if (m_builtAstroAllowed == astroAllowed) {
        // With an unchanged list it is enough to move the selection, which also covers a type set
        // from elsewhere, such as the fallback to a fixed time.
        if (auto *dropdown = m_typeSlot->findChild<TypeDropdown *>()) {
            dropdown->setValue(state.eventType);
        }
        return;
    }
    m_builtAstroAllowed = astroAllowed;
    std::vector<QvDropdownItem<ScheduleEventType>> items;
    if (astroAllowed) {
        items.push_back({ScheduleEventType::sunrise, typeText(ScheduleEventType::sunrise, m_texts),
                         QStringLiteral("EventTypeSunrise")});
        items.push_back({ScheduleEventType::sunset, typeText(ScheduleEventType::sunset, m_texts),
                         QStringLiteral("EventTypeSunset")});
    }
    // The fixed time is offered in both cases, so the list is never empty.
    items.push_back({ScheduleEventType::absoluteTime,
                     typeText(ScheduleEventType::absoluteTime, m_texts),
                     QStringLiteral("EventTypeAbs")});
    // The callback captures the shared pointer and not the page, so it needs no check of the
    // page's lifetime.
    auto editor = m_sources.editor;
    auto *dropdown = new TypeDropdown(state.eventType, std::move(items),
                                      [editor](ScheduleEventType type) { editor->setType(type); });
    dropdown->setObjectName(QStringLiteral("EventConfigTypeDropdown"));
    // As high as the scene field beside it, so the two boxes line up.
    dropdown->setMinimumHeight(m_scene->sizeHint().height());
    setSlot(m_typeSlot, dropdown);
}

// Replaces the whole lower section for the current type. The new widgets get their switch
// positions, times and weekdays from the rest of `render()`, so a call from elsewhere would need a
// render after it.
void EventConfigurationPage::buildConfiguration()
{
    const EventConfigurationState &state = m_sources.editor->state();
    m_builtType = state.eventType;
    // Cleared first because these pointers belong to the section being replaced; those the new
    // type does not need must read as null in `render()`. `m_weekdays` is missing here because it
    // is reassigned below for both kinds.
    m_offset = nullptr;
    m_minSwitch = nullptr;
    m_minTime = nullptr;
    m_maxSwitch = nullptr;
    m_maxTime = nullptr;
    m_absoluteTime = nullptr;
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(qvDivider());
    if (state.eventType == ScheduleEventType::absoluteTime) {
        column->addWidget(absoluteTimeRow());
    } else {
        column->addWidget(offsetRow());
        column->addWidget(qvDivider());
        column->addWidget(limitRow(TimeConfigurationType::notEarlierThen));
        column->addWidget(qvDivider());
        column->addWidget(limitRow(TimeConfigurationType::notLaterThen));
    }
    column->addWidget(qvDivider());
    auto editor = m_sources.editor;
    m_weekdays =
        new WeekdayChips(m_texts, [editor](domain::Weekday day) { editor->selectWeekday(day); });
    const int gap = qRound(12 * Insets::scale());
    auto *weekdays = new QWidget;
    auto *weekdaysLayout = new QVBoxLayout(weekdays);
    weekdaysLayout->setContentsMargins(0, gap, 0, gap);
    weekdaysLayout->addWidget(m_weekdays);
    column->addWidget(weekdays);
    setSlot(m_configurationSlot, section);
}

// Creates the offset line and fills it once from the state. From then on the text belongs to the
// user, and the editor follows each edit.
QWidget *EventConfigurationPage::offsetRow()
{
    auto editor = m_sources.editor;
    auto *label = new QWidget;
    auto *labels = new QVBoxLayout(label);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(qRound(4 * Insets::scale()));
    labels->addWidget(
        new QvLabel(m_texts.simple_text_constant_time_offset_minutes(), qvTheme().texts.body));
    labels->addWidget(
        new QvLabel(QStringLiteral("± 180 ") + m_texts.simple_text_constant_minute_short(),
                    qvTheme().texts.tileDetailSecondary));
    QvTextFieldOptions options;
    // Four characters are just enough for the longest allowed value, "-180".
    options.maxLength = 4;
    options.textAlign = Qt::AlignHCenter;
    options.inputFormatters = {
        std::make_shared<FilteringTextInputFormatter>(QStringLiteral("\\-?\\.?[0-9]*")),
        std::make_shared<LimitRangeTextInputFormatter>(-180, 180, 0)};
    // Sends each intermediate text on: typing "-15" passes 0 for "-", then -1, then -15.
    options.onChanged = [editor](const QString &text) { editor->setOffset(offsetOf(text)); };
    QPointer<EventConfigurationPage> self(this);
    // Submitting also rewrites the field with the number that was understood, so "-" turns into
    // "0" and "007" into "7".
    options.onSubmitted = [self, editor](const QString &text) {
        const int offset = offsetOf(text);
        editor->setOffset(offset);
        if (self && self->m_offset) {
            self->m_offset->setText(QString::number(offset));
        }
    };
    m_offset = new QvTextInputField(std::move(options));
    m_offset->setObjectName(QStringLiteral("EventOffsetTextField"));
    m_offset->setFixedWidth(100);
    m_offset->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_offset->setText(QString::number(m_sources.editor->state().offsetMinutes));
    return row(label, {m_offset});
}

// Builds either limit line; `type` chooses the names, the label and which pair of members receives
// the widgets. The switch starts as off only for the moment: `render()` sets its real value right
// after the section is built.
QWidget *EventConfigurationPage::limitRow(TimeConfigurationType type)
{
    auto editor = m_sources.editor;
    const bool earliest = type == TimeConfigurationType::notEarlierThen;
    auto *toggle = new QvToggleSwitch(
        false, [editor, type](bool active) { editor->setTimeConfigActive(active, type); });
    toggle->setObjectName(earliest ? QStringLiteral("NotEarlierOptionalSwitch")
                                   : QStringLiteral("NotLaterOptionalSwitch"));
    auto *field = new EventTimeField;
    field->setObjectName(earliest ? QStringLiteral("NotEarlierTimeConfig")
                                  : QStringLiteral("NotLaterTimeConfig"));
    QPointer<EventConfigurationPage> self(this);
    connect(field, &QAbstractButton::clicked, this, [self, type] {
        if (self) {
            self->pickTime(type);
        }
    });
    (earliest ? m_minSwitch : m_maxSwitch) = toggle;
    (earliest ? m_minTime : m_maxTime) = field;
    return row(new QvLabel(limitLabel(type, m_texts), qvTheme().texts.body), {toggle, field});
}

// Like a limit line but without a switch, as a fixed time cannot be turned off. The field starts
// without a time and gets it from `render()`.
QWidget *EventConfigurationPage::absoluteTimeRow()
{
    m_absoluteTime = new EventTimeField;
    m_absoluteTime->setObjectName(QStringLiteral("AbsoluteTimeConfig"));
    QPointer<EventConfigurationPage> self(this);
    connect(m_absoluteTime, &QAbstractButton::clicked, this, [self] {
        if (self) {
            self->pickTime(TimeConfigurationType::absTime);
        }
    });
    return row(new QvLabel(m_texts.simple_text_constant_time(), qvTheme().texts.body),
               {m_absoluteTime});
}

// Returns at once; the detached coroutine carries on by itself and receives the page as a
// `QPointer`, so closing the page during the pick does no harm to it.
void EventConfigurationPage::pickTime(TimeConfigurationType type)
{
    core::detach(pickTimeFor(this, &m_texts, m_sources.editor, type),
                 QStringLiteral("pick an event time"));
}

void EventConfigurationPage::chooseScene()
{
    // Each opening gets a fresh holder that starts from the scene selected now, so nothing of an
    // earlier, abandoned choice carries over.
    auto choice = m_sources.makeSceneChoice(m_sources.editor->state().selectedScene);
    core::detach(chooseSceneFor(this, &m_texts, m_sources.editor, std::move(choice)),
                 QStringLiteral("choose an event scene"));
}

void EventConfigurationPage::save()
{
    core::detach(saveFor(this, &m_texts, m_sources.editor), QStringLiteral("save an event"));
}

// Starts the site question at most once at a time. Renders go on while the dialog is open and the
// state may still ask for it, which is what `m_askingForLocation` holds back.
void EventConfigurationPage::checkLocation()
{
    if (m_askingForLocation || !m_sources.editor->state().shouldShowLocationDialog()) {
        return;
    }
    // Set before the coroutine starts, so that a render caused by starting it already finds the
    // flag.
    m_askingForLocation = true;
    QPointer<EventConfigurationPage> self(this);
    core::detach(checkLocationFor(this, &m_texts, m_sources.editor, m_sources.makeLocationDialog(),
                                  [self] {
                                      // Clearing the flag allows a new question, for instance when
                                      // the user picks a sun event again after declining.
                                      if (self) {
                                          self->m_askingForLocation = false;
                                      }
                                  }),
                 QStringLiteral("ask for the site location"));
}

} // namespace orbilume::presentation
