#pragma once

#include "domain/light_management/brightness.h"
#include "domain/orbilume_system/firmware_version.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::core {
class Clock;
}
namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetGroupsCubit;
class ScenePreferences;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvLabel;
class QvNumberInputField;

/// What the configuration tabs share with their page.
struct SceneTabContext
{
    std::shared_ptr<application::ScenePreferences> preferences;
    /// The session's group list: the sliders wait while groups update.
    std::shared_ptr<application::GetGroupsCubit> groups;
    /// Shows a value on the group's lights at once (the scene is untouched).
    std::function<void(domain::LightParameter)> preview;
    std::function<std::optional<domain::FirmwareVersion>()> gatewayFirmware;
    core::Clock *clock = nullptr;
};

/// The box of the small number fields: 70 x 40 on phones, 90 x 50 elsewhere.
QSize responsiveTextFieldSize(const QWidget *widget);

/// The small whole-number input of the configuration tabs in its fixed box:
/// digits only, limited to min..max and `maxLength` digits. Every edit and
/// leaving the field report the (filtered) text through `onChanged`; an empty
/// text is reported too and must be ignored. Enter runs `onEditingComplete`.
///
/// The field is never rewritten while it has the keyboard focus: what the
/// holder stores for a partly typed number (a clamped level, say) would
/// otherwise replace the digits before the next key. The holder's latest
/// value is shown once the field loses the focus, or on `showHeldValue`.
class SizedTextField : public QWidget
{
    Q_OBJECT

public:
    SizedTextField(int min, int max, int maxLength, std::function<void(const QString &)> onChanged,
                   std::function<void()> onEditingComplete = {}, bool readOnly = false,
                   QWidget *parent = nullptr);

    QvNumberInputField *field() const { return m_field; }
    /// Takes the holder's value; shown at once unless the field has the focus.
    void setValue(const QString &text);
    /// Shows the holder's latest value even while the field has the focus.
    void showHeldValue();

private:
    QvNumberInputField *m_field;
    QString m_held;
};

/// The whole number of a field's text, or none for an empty or unreadable one.
std::optional<int> numberOf(const QString &text);

/// A row of a configuration tab: the label (when given) at the start and the
/// control at the end.
QWidget *settingRow(const QString &key, QvLabel *label, QWidget *control, int indent = 0);
/// A label of a configuration row, keyed.
QvLabel *rowLabel(const QString &text, const QString &key = {});

/// Opens a one-time hint of a tab after the current frame ("Understood" and
/// "Do not display information again"); a ticked box runs `dontShowAgain`,
/// then `after` runs while `context` is still shown.
void scheduleSceneHint(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                       QString title, QString text, std::function<QCoro::Task<>()> dontShowAgain,
                       std::function<void()> after = {});

/// Whether any group of the session's list is being updated (the sliders wait).
bool anyGroupUpdating(const application::GetGroupsCubit &groups);

/// Takes the keyboard focus from the focused control inside `widget`.
void dropFocusWithin(QWidget *widget);

/// A box with rounded corners on the theme's surface colour: the ground of a
/// tab's slider.
class SceneSurfaceBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override;
};

/// Fills `tab` with one scrolling column, `content`.
void fillWithScrollingColumn(QWidget *tab, QWidget *content);

} // namespace orbilume::presentation
