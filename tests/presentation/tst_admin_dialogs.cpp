// The rename and reset dialogs of the dashboard menu on their real widgets
// over their real state holders and scripted gateway ports: the host-name
// rule, where a rename ends, and a wrong reset password.
#include "application/gateway/get_orbilume_cubit.h"
#include "application/gateway/orbilume_configuration_reset_cubit.h"
#include "application/network/network_settings_cubit.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/connection_constants.h"
#include "domain/orbilume_system/orbilume_management_service.h"
#include "l10n/app_localizations.h"
#include "presentation/administration/change_hostname_dialog.h"
#include "presentation/administration/orbilume_reset_dialog.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/support/overlay_test_window.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_orbilume_connection_adapter.h"
#include "support/domain/scripted_network_settings_adapter.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using presentation::test::OverlayTestWindow;

namespace {

// Shared by the gateways built in this file and by the reset test, which must type this same value
// to be let through.
const QString kSessionPassword = u"Session-pass1"_s;

// A gateway without an advertisement but with the host name "lobby", the text the rename dialog is
// then expected to open with.
domain::Orbilume gatewayAt(const domain::IP &ip)
{
    return domain::Orbilume(domain::OrbilumeAddress(ip, u"8443"_s),
                            domain::Username(u"administrator"_s),
                            domain::Password(kSessionPassword, false), domain::FirmwareVersion(),
                            std::nullopt, {domain::OrbilumeFeature::wifi}, u"lobby"_s);
}

// Owns everything the two dialogs are given: texts, gateway, ports and state holders. A test picks
// the gateway in the constructor, scripts the fakes and then opens one dialog. The disconnect
// callbacks capture `this`, so the object must not move while a dialog is open.
struct Dialogs
{
    explicit Dialogs(const domain::IP &ip = domain::IP(u"10.0.0.5"_s))
        : Dialogs(gatewayAt(ip))
    {}
    explicit Dialogs(domain::Orbilume shown)
        : gateway(std::move(shown))
    {
        // The same gateway goes to the registry, from which the rename dialog's holder is built,
        // and to the fake connection, on which the reset service rests. Both must be set before a
        // dialog opens.
        registry.registerSingleton<domain::Orbilume>(std::make_shared<domain::Orbilume>(gateway));
        connection->orbilume = gateway;
    }
    /// A dialog the session's end would close is closed here.
    ~Dialogs()
    {
        // The body of a destructor runs before the members are destroyed, so the dialogs go while
        // the texts, holders and counters they were given still exist.
        while (ui.host->depth() > 0) {
            ui.host->pop();
        }
        settle();
    }
    void settle() const
    {
        for (int i = 0; i < 3; ++i) {
            OverlayTestWindow::settle();
        }
    }
    // The callback counts and closes nothing. A dialog that relies on the end of the session to
    // disappear therefore stays open in these tests.
    void openRename()
    {
        showHostNameDialog(ui.page, *texts, gateway, settings,
                           std::make_shared<application::GetOrbilumeCubit>(bus, registry),
                           [this] { ++disconnects; });
        settle();
    }
    void openReset()
    {
        showResetDialog(
            ui.page, *texts,
            std::make_shared<application::OrbilumeConfigurationResetCubit>(
                std::make_shared<domain::OrbilumeManagementService>(connection, management)),
            [this] { ++disconnects; });
        settle();
    }
    // Types into either kind of input field: the form field is looked up first, then the plain
    // one. `field` must name one of the two, because the second look-up is used without a null
    // check.
    void type(const QString &field, const QString &text) const
    {
        QvLineEdit *edit = nullptr;
        if (auto *form = ui.find<QvTextInputFormField>(field)) {
            edit = form->lineEdit();
        } else {
            edit = ui.find<QvTextInputField>(field)->lineEdit();
        }
        // As a user empties it: the field hears every change.
        edit->setFocus();
        // Emptying by keyboard also serves the case of an empty `text`: keyClicks then sends
        // nothing and the field stays cleared.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        settle();
    }
    std::optional<QString> hostnameError() const
    {
        return ui.find<QvTextInputFormField>(u"HostnameDialogTextField"_s)->box()->errorText();
    }

    OverlayTestWindow ui;
    orbilume::test::FakeClock clock;
    core::EventBus bus;
    core::ServiceRegistry registry;
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    domain::Orbilume gateway;
    std::shared_ptr<orbilume::test::ScriptedNetworkSettingsAdapter> adapter =
        std::make_shared<orbilume::test::ScriptedNetworkSettingsAdapter>();
    // Must stay declared below `adapter`, `bus` and `clock`: members are initialised in order of
    // declaration, and this initialiser uses all three.
    std::shared_ptr<application::NetworkSettingsCubit> settings =
        std::make_shared<application::NetworkSettingsCubit>(adapter, bus, clock);
    std::shared_ptr<orbilume::test::FakeOrbilumeConnectionAdapter> connection =
        std::make_shared<orbilume::test::FakeOrbilumeConnectionAdapter>();
    std::shared_ptr<orbilume::test::FakeOrbilumeManagementAdapter> management =
        std::make_shared<orbilume::test::FakeOrbilumeManagementAdapter>();
    // Raised by the callbacks of both dialogs, and so the measure of whether a dialog ended the
    // session.
    int disconnects = 0;
};

} // namespace

class TestAdminDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, when the row's local Dialogs is already destroyed, and clears what
    // that left in the event queue.
    void cleanup() { OverlayTestWindow::settle(); }

    // An empty `error` marks a name the rule accepts. The rule judges each label between dots by
    // itself, so "lobby-1.hall2" passes while a single label of 64 characters is one too long for
    // a host name.
    void hostnameRule_data()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        const QString forbidden = texts->simple_text_constant_forbidden_characters();
        QTest::newRow("empty") << QString() << texts->simple_text_constant_error_empty_name();
        QTest::newRow("underscore") << u"lobby_1"_s << forbidden;
        QTest::newRow("two labels with digits and a hyphen") << u"lobby-1.hall2"_s << QString();
        QTest::newRow("a dot at the end") << u"lobby."_s << QString();
        QTest::newRow("label of 64 characters") << QString(64, u'a') << forbidden;
        QTest::newRow("label beginning with a hyphen") << u"-lobby"_s << forbidden;
    }

    void hostnameRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        Dialogs f;
        f.openRename();
        // It opens with the current name and "Apply" on.
        QCOMPARE(f.ui.find<QvTextInputFormField>(u"HostnameDialogTextField"_s)->lineEdit()->text(),
                 u"lobby"_s);
        QVERIFY(f.ui.find<QWidget>(u"HostnameDialogApplyButton"_s)->isEnabled());
        f.type(u"HostnameDialogTextField"_s, name);
        // No error and an empty message count as the same here, which lets one column describe
        // both accepted and refused names.
        QCOMPARE(f.hostnameError().value_or(QString()), error);
        // "Apply" is on exactly when the name has no error.
        QCOMPARE(f.ui.find<QWidget>(u"HostnameDialogApplyButton"_s)->isEnabled(), error.isEmpty());
    }

    // The dialog offered the serial number that stands in for a factory-named
    // gateway, with the ":" its own rule forbids, and "Apply" took it.
    void offersOnlyANameItsRuleTakes_data()
    {
        // `advertised` is the name the gateway announces, `offered` what the field should hold on
        // opening. For a factory name the field stays empty instead of taking the serial number
        // with its colons.
        QTest::addColumn<QString>("advertised");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("offered");
        QTest::newRow("named gateway") << u"atrium"_s << u"a4:5e:60:0b:1c:ff"_s << u"atrium"_s;
        QTest::newRow("factory name, MAC serial")
            << u"orbilume"_s << u"a4:5e:60:0b:1c:ff"_s << QString();
    }

    void offersOnlyANameItsRuleTakes()
    {
        QFETCH(QString, advertised);
        QFETCH(QString, serialNumber);
        QFETCH(QString, offered);
        const domain::OrbilumeAdvertisement advertisement(
            u"10.0.0.5"_s, serialNumber, u"OrbiLume"_s, serialNumber, advertised,
            domain::Mode::master, domain::ConfigStep::configFinished);
        // No host name is passed, so the dialog has to work out its proposal from the
        // advertisement.
        Dialogs f(domain::Orbilume(
            domain::OrbilumeAddress(domain::IP(u"10.0.0.5"_s), u"8443"_s),
            domain::Username(u"administrator"_s), domain::Password(kSessionPassword, false),
            domain::FirmwareVersion(), advertisement, {domain::OrbilumeFeature::wifi}));
        f.openRename();
        QCOMPARE(f.ui.find<QvTextInputFormField>(u"HostnameDialogTextField"_s)->lineEdit()->text(),
                 offered);
        // Nothing typed yet: no error under the field, "Apply" only for a name it takes.
        QCOMPARE(f.hostnameError(), std::nullopt);
        QCOMPARE(f.ui.find<QWidget>(u"HostnameDialogApplyButton"_s)->isEnabled(),
                 !offered.isEmpty());
        // A field that opened empty still leads on: one valid name turns "Apply" on.
        f.type(u"HostnameDialogTextField"_s, u"hall"_s);
        QVERIFY(f.ui.find<QWidget>(u"HostnameDialogApplyButton"_s)->isEnabled());
    }

    // The first two rows differ in the gateway's address alone, and this decides whether a rename
    // ends the session. Renaming through the gateway's own hotspot must call the disconnect
    // callback once.
    void renameEnds_data()
    {
        QTest::addColumn<bool>("ownAccessPoint");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("disconnects");
        QTest::newRow("over the building network: closed") << false << QString() << 0;
        QTest::newRow("through its own hotspot: the session ends") << true << QString() << 1;
        QTest::newRow("refused: closed") << false << u"setHostname"_s << 0;
    }

    void renameEnds()
    {
        QFETCH(bool, ownAccessPoint);
        QFETCH(QString, failing);
        QFETCH(int, disconnects);
        Dialogs f(ownAccessPoint ? domain::ConnectionConstants::kDefaultIP()
                                 : domain::IP(u"10.0.0.5"_s));
        // Names the port call that is to fail, here "setHostname" in the last row. It must be set
        // before "Apply" is clicked.
        f.adapter->failing = failing;
        f.openRename();
        f.type(u"HostnameDialogTextField"_s, u"atrium"_s);
        QTest::mouseClick(f.ui.find<QWidget>(u"HostnameDialogApplyButton"_s), Qt::LeftButton);
        f.settle();
        // Checked in all rows: the fake records the call even when it is told to refuse it.
        QVERIFY(f.adapter->calls.contains(u"setHostname atrium"_s));
        QCOMPARE(f.disconnects, disconnects);
        // With the session ended, closing is left to whoever handles the disconnect. The callback
        // here just counts, so the depth is not judged and the destructor clears up.
        if (disconnects == 0) {
            QCOMPARE(f.ui.host->depth(), 0);
        }
    }

    void resetNeedsTheSessionPassword()
    {
        Dialogs f;
        f.openReset();
        // Longer than 32 characters: a password may have 40.
        f.type(u"PasswordInputField"_s, QString(45, u'x'));
        QCOMPARE(f.ui.find<QvTextInputField>(u"PasswordInputField"_s)->lineEdit()->text().size(),
                 qsizetype(40));
        f.type(u"PasswordInputField"_s, u"Wrong-pass1"_s);
        QTest::mouseClick(f.ui.find<QWidget>(u"ResetConfirmationButton"_s), Qt::LeftButton);
        f.settle();
        // A wrong password keeps the dialog open with the error under the field, and the request
        // stops before the management port.
        QCOMPARE(f.ui.host->depth(), 1);
        QCOMPARE(f.ui.find<QvTextInputField>(u"PasswordInputField"_s)->box()->errorText(),
                 std::optional(f.texts->dialog_wrong_password_or_username_text()));
        QVERIFY(f.management->calls.isEmpty());
        QCOMPARE(f.disconnects, 0);

        // The second try uses the same open dialog, so one wrong entry does not block the next.
        f.type(u"PasswordInputField"_s, kSessionPassword);
        QTest::mouseClick(f.ui.find<QWidget>(u"ResetConfirmationButton"_s), Qt::LeftButton);
        f.settle();
        // The whole list is compared: one reset, and nothing left over from the refused attempt.
        QCOMPARE(f.management->calls, QStringList{u"reset"_s});
        QCOMPARE(f.disconnects, 1);
    }
};

QTEST_MAIN(TestAdminDialogs)
#include "tst_admin_dialogs.moc"
