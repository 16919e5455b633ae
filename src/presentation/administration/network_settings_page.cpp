/*
 * Hosts the Wi-Fi and Ethernet sections and drives loading, saving and leaving from the states of
 * a shared settings holder. A new state passes through react, which starts loads and dialogs, and
 * then through render, which updates the sections, the failure tile and the save button. Flags in
 * the page remember which dialogs were already started, because the same condition can hold over
 * many states. Saving checks the state first and then asks the holder; the outcome comes back as
 * further states.
 */
#include "network_settings_page.h"

#include "admin_dialog_options.h"
#include "ethernet_settings_section.h"
#include "wifi_password_dialog.h"
#include "wifi_settings_section.h"

#include "application/network/network_settings_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_hint_dialog.h"
#include "presentation/kit/dialogs/save_reminder_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::NetworkSettingsState;
using application::WifiHotspotMode;

namespace {

// The save rules' notices close with this word in every language.
const QString kOk = QStringLiteral("OK");

} // namespace

NetworkSettingsPage::NetworkSettingsPage(AdminPageFrame frame,
                                         std::shared_ptr<application::NetworkSettingsCubit> holder,
                                         std::function<void()> disconnect)
    : m_frame(std::move(frame))
    , m_holder(std::move(holder))
    , m_disconnect(std::move(disconnect))
{
    setObjectName(QStringLiteral("NetworkSettingsRoutePage"));
    const l10n::AppLocalizations &texts = *m_frame.texts;
    m_save = new QvTonalButton(texts.simple_text_constant_save(), [this] { saveConfiguration(); });
    m_save->setObjectName(QStringLiteral("NetworkSettingsSaveButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack = [this] { backButtonPressed(); },
        .title = texts.simple_text_constant_network_settings(),
        .actions = {m_save},
    });
    appBar->setObjectName(QStringLiteral("NetworkSettingsAppBar"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page padding is the only side margin, as on every page.
    column->setContentsMargins(0, 0, 0, Insets::px(Insets::xl()));
    m_loadFailed = new QvInfoTile(QvInfoTileOptions{
        .title = texts.simple_text_constant_network_settings(),
        .text = texts.simple_text_constant_error(),
        .icon = AppIcons::warning,
        .action = new QvTonalButton(texts.simple_text_constant_retry(),
                                    [this] {
                                        core::detach(m_holder->loadSettings(),
                                                     QStringLiteral("Loading network settings"));
                                    }),
    });
    m_loadFailed->setObjectName(QStringLiteral("NetworkSettingsLoadFailed"));
    column->addWidget(m_loadFailed);
    m_wifi = new WifiSettingsSection(texts, m_holder);
    column->addWidget(m_wifi);
    m_ethernet = new EthernetSettingsSection(texts, m_holder);
    column->addWidget(m_ethernet);
    column->addStretch();
    m_frame.build(this, QStringLiteral("NetworkSettingsContainer"), appBar, body);

    // Paired with the stop in the destructor; the holder is shared and can outlive the page.
    m_holder->startRefreshingAvailableHotspots();
    // What a change sets going (the load, the dialogs) runs before the render.
    m_reactions = follow(this, m_holder->stream(), &NetworkSettingsPage::react);
    m_states = follow(this, m_holder->stream(), &NetworkSettingsPage::render);
    // The same order as the subscriptions, because render reads the failure flag that react sets.
    // The state is fetched again for render, since react may have started a load that changed it.
    react(m_holder->state());
    render(m_holder->state());
}

NetworkSettingsPage::~NetworkSettingsPage()
{
    // Without this the holder would go on refreshing hotspots for a page that is gone.
    m_holder->stopRefreshingAvailableHotspots();
}

void NetworkSettingsPage::react(const NetworkSettingsState &state)
{
    const auto &d = state.desiredNetworkSettings;
    // Read when there are no settings; after a failed load only on "Retry",
    // so that a failing gateway is not asked again and again.
    m_loadHasFailed = !state.orbilumeNetworkSettings && !d.isLoading && m_previousWasLoading;
    if (!state.orbilumeNetworkSettings && !d.isLoading && !m_loadHasFailed) {
        core::detach(m_holder->loadSettings(), QStringLiteral("Loading network settings"));
    }
    m_previousWasLoading = d.isLoading;
    handleDialogs(state);
}

void NetworkSettingsPage::render(const NetworkSettingsState &state)
{
    const auto &d = state.desiredNetworkSettings;
    m_loadFailed->setVisible(m_loadHasFailed);
    m_wifi->render(state);
    m_ethernet->render(state);
    // Set anew for each state: an empty action replaces the one given in the constructor while
    // there is nothing to save.
    m_save->setOnPressed(d.enableSaveButton ? QvButton::Action([this] { saveConfiguration(); })
                                            : QvButton::Action());
}

void NetworkSettingsPage::handleDialogs(const NetworkSettingsState &state)
{
    const auto &d = state.desiredNetworkSettings;
    // Runs before the other checks so that the saving notice is gone before an error or restart
    // notice follows. Clearing the flag also covers a save that ended before its dialog was made:
    // the pointer is still null then, and the postponed callback sees the flag and opens nothing.
    if (!d.isSaving && m_savingDialogOpen) {
        m_savingDialogOpen = false;
        if (m_savingDialog) {
            QvBaseDialog::close(m_savingDialog.data());
        }
    }
    const l10n::AppLocalizations &texts = *m_frame.texts;
    if (d.error == domain::DomainError::wrongConfiguration) {
        // The flag is not reset, so the notice appears once per page, however many states carry
        // the error. Closing it discards the changes and leaves the page.
        if (!m_wrongConfigurationShown) {
            m_wrongConfigurationShown = true;
            showNotice(QStringLiteral("NetworkSettingsWrongConfigurationDialog"),
                       texts.network_settings_wrong_configuration_title(),
                       texts.network_settings_wrong_configuration_text(),
                       texts.simple_text_constant_understood(), [this] { discardChanges(); });
        }
        // While this error stands, neither the saving notice nor the restart notice is started.
        return;
    }
    if (d.isSaving) {
        if (!m_savingDialogOpen) {
            // Set now and not in the postponed callback; otherwise another saving state arriving
            // in between would queue a second dialog.
            m_savingDialogOpen = true;
            const QString title = texts.simple_text_constant_notice();
            const QString text = texts.network_settings_saving_text();
            const l10n::AppLocalizations *shown = &texts;
            QPointer<NetworkSettingsPage> page = this;
            // The page is the timer's context, so the callback does not run once the page is
            // destroyed.
            QTimer::singleShot(0, this, [page, shown, title, text] {
                // A save that ended before this turn needs no notice.
                if (!page->m_savingDialogOpen) {
                    return;
                }
                auto *dialog = new QvHintDialog(*shown, title, text, false);
                dialog->setObjectName(QStringLiteral("NetworkSettingsSavingDialog"));
                // Remembered before it is shown, so that handleDialogs can close it when the save
                // ends.
                page->m_savingDialog = dialog;
                core::detach(showThen(
                                 page.data(), [dialog] { return dialog; }, notDismissible()),
                             QStringLiteral("Saving network settings"));
            });
        }
        return;
    }
    // Reached when no save is running and no configuration was refused. The flag stays set, which
    // limits the restart notice to one per page; the disconnect function runs after it.
    if (d.reconnectRequired && !m_rebootDialogOpen) {
        m_rebootDialogOpen = true;
        std::function<void()> disconnect = m_disconnect;
        showNotice(QStringLiteral("NetworkSettingsRebootDialog"),
                   texts.simple_text_constant_reboot_title(),
                   texts.simple_text_constant_reboot_text(),
                   texts.simple_text_constant_understood(), disconnect);
    }
}

void NetworkSettingsPage::showNotice(const QString &key, const QString &title, const QString &text,
                                     const QString &button, std::function<void()> afterwards)
{
    const l10n::AppLocalizations *texts = m_frame.texts;
    QPointer<NetworkSettingsPage> page = this;
    // After the current delivery: no dialog opens while the page renders.
    QTimer::singleShot(0, this, [page, texts, key, title, text, button, afterwards] {
        // Everything is captured by value, because this runs after showNotice has returned and the
        // caller's strings may be gone. The texts travel as a pointer and have to outlive the
        // notice. Callers with nothing to do afterwards pass an empty function.
        core::detach(showThen(
                         page.data(),
                         [texts, key, title, text, button] {
                             auto *dialog = new QvHintDialog(*texts, title, text, false, button);
                             dialog->setObjectName(key);
                             return dialog;
                         },
                         withoutLoader<bool>(), afterwards),
                     QStringLiteral("Network settings notice"));
    });
}

void NetworkSettingsPage::saveConfiguration()
{
    saveConfiguration(m_holder->state());
}

// The state passed in decides which checks apply; saveChanges takes no settings from here. It
// comes by value so that the reference into it stays valid when the holder changes its own state
// during the save.
void NetworkSettingsPage::saveConfiguration(NetworkSettingsState state)
{
    const auto &d = state.desiredNetworkSettings;
    const l10n::AppLocalizations &texts = *m_frame.texts;
    // Client mode needs a chosen network. The notice has no follow-up, so the page stays open with
    // its edits and the user can pick one.
    if (d.hotspotMode == WifiHotspotMode::client && !d.wifiClientSsid) {
        showNotice(QStringLiteral("NetworkSettingsSsidRequiredDialog"),
                   texts.simple_text_constant_notice(), texts.network_settings_ssid_required_text(),
                   kOk, {});
        return;
    }
    if (state.requiresWifiClientPassword()) {
        // Without a network the mode is not client here, since the check above has already
        // returned for that case. There is nothing to ask a password for, so it saves directly.
        if (!d.wifiClientSsid) {
            core::detach(m_holder->saveChanges(), QStringLiteral("Saving network settings"));
            return;
        }
        askPasswordThenSave(*d.wifiClientSsid);
        return;
    }
    if (state.requiresValidClientAddress()) {
        showNotice(QStringLiteral("NetworkSettingsClientAddressDialog"),
                   texts.simple_text_constant_notice(),
                   texts.network_settings_client_address_required_text(), kOk, {});
        return;
    }
    core::detach(m_holder->saveChanges(), QStringLiteral("Saving network settings"));
}

void NetworkSettingsPage::askPasswordThenSave(QString ssid)
{
    core::detach(askPasswordAndSave(std::move(ssid)), QStringLiteral("Saving network settings"));
}

// The network name is taken by value because it is used again after the coroutine has been
// suspended for the dialog.
QCoro::Task<> NetworkSettingsPage::askPasswordAndSave(QString ssid)
{
    const QPointer<NetworkSettingsPage> self(this);
    // The holder saves on, also once the page is gone.
    const std::shared_ptr<application::NetworkSettingsCubit> holder = m_holder;
    auto asking = WifiPasswordDialog::ask(this, m_frame.texts, ssid);
    const std::optional<QString> password = co_await asking;
    // The page may have been destroyed while the dialog was open, and a dialog left without a
    // password gives no value; in both cases nothing is saved.
    if (!self || !password) {
        co_return;
    }
    // Has to come before saveChanges, so that the chosen network and its password are in the
    // holder when the save starts. From here on no member of the page is used.
    holder->setWifiClient(ssid, *password);
    auto saving = holder->saveChanges();
    co_await saving;
}

void NetworkSettingsPage::backButtonPressed()
{
    // The enabled save button doubles as the sign of unsaved changes; without them the page closes
    // without asking.
    if (!m_holder->state().desiredNetworkSettings.enableSaveButton) {
        AdminPageFrame::popOf(this)();
        return;
    }
    const l10n::AppLocalizations *texts = m_frame.texts;
    // Saving from the reminder checks the state as it was when the reminder opened, not a later
    // one.
    const NetworkSettingsState atOpening = m_holder->state();
    QPointer<NetworkSettingsPage> page = this;
    core::detach(showThen(
                     this,
                     [texts, page, atOpening] {
                         auto *dialog = new SaveReminderDialog(
                             *texts,
                             [page, atOpening] {
                                 // The dialog's callbacks hold the page weakly and do nothing once
                                 // it is gone.
                                 if (page) {
                                     page->saveConfiguration(atOpening);
                                 }
                             },
                             [page] {
                                 if (page) {
                                     page->discardChanges();
                                 }
                             });
                         dialog->setObjectName(QStringLiteral("NetworkSettingsSaveReminderDialog"));
                         return dialog;
                     },
                     withoutLoader<SaveReminderAction>()),
                 QStringLiteral("Network settings save reminder"));
}

void NetworkSettingsPage::discardChanges()
{
    // The holder is shared, so the edits would otherwise stay in it after the page has closed.
    // Leaving comes last because it may end the page's life.
    m_holder->discardChanges();
    AdminPageFrame::popOf(this)();
}

} // namespace orbilume::presentation
