#pragma once

#include "application/schedules/event_configuration_cubit.h"
#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventScenesSelectionCubit;
class LocationDialogCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class EventTimeField;
class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;
class QvFilledButton;
class QvSelectionFormField;
class QvTextInputField;
class QvToggleSwitch;
class WeekdayChips;

/// What the event editor reads and drives.
struct EventConfigurationSources
{
    std::shared_ptr<application::EventConfigurationCubit> editor;
    /// A new holder of the scene choice, each time it opens.
    std::function<std::shared_ptr<application::EventScenesSelectionCubit>(
        std::optional<domain::LightScene>)>
        makeSceneChoice;
    /// A new holder of the site-location dialog, each time it opens.
    std::function<std::shared_ptr<application::LocationDialogCubit>()> makeLocationDialog;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// The editor of one event of a schedule (container "EventConfigPage"):
/// the kind of event ("EventConfigTypeDropdown"), the scene
/// ("SceneSelectionTrigger"), for sun events the offset
/// ("EventOffsetTextField") and the window limits ("NotEarlierOptionalSwitch",
/// "NotEarlierTimeConfig", "NotLaterOptionalSwitch", "NotLaterTimeConfig"),
/// for a fixed time the time ("AbsoluteTimeConfig"), the weekdays and Save
/// ("SaveButtonEnabled" / "SaveButtonDisabled"). A sun event at a site
/// without a position asks for the site first.
class EventConfigurationPage : public QWidget
{
    Q_OBJECT

public:
    EventConfigurationPage(EventConfigurationSources sources, const l10n::AppLocalizations &texts,
                           QWidget *parent = nullptr);

    /// The offset field's text read as a whole number, 0 when it is none.
    static int offsetOf(const QString &text);

private:
    void render();
    void renderTypeRow();
    void buildConfiguration();
    QWidget *offsetRow();
    QWidget *limitRow(application::TimeConfigurationType type);
    QWidget *absoluteTimeRow();
    void pickTime(application::TimeConfigurationType type);
    void chooseScene();
    void save();
    void checkLocation();

    EventConfigurationSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QvAppBarTitle *m_title;
    QvFilledButton *m_save;
    QWidget *m_typeSlot;
    QvSelectionFormField *m_scene;
    QWidget *m_configurationSlot;
    std::optional<application::ScheduleEventType> m_builtType;
    std::optional<bool> m_builtAstroAllowed;
    QvTextInputField *m_offset = nullptr;
    QvToggleSwitch *m_minSwitch = nullptr;
    EventTimeField *m_minTime = nullptr;
    QvToggleSwitch *m_maxSwitch = nullptr;
    EventTimeField *m_maxTime = nullptr;
    EventTimeField *m_absoluteTime = nullptr;
    WeekdayChips *m_weekdays = nullptr;
    bool m_askingForLocation = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
