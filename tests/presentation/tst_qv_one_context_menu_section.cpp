// The connection page menu's cloud portal section in each sign-in state
// (badge, portal entries, user, error text, button), with the initials of
// the signed-in user.

#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/qv_one_context_menu_section.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "support/domain/fake_qv_one_connection_adapter.h"
#include "support/fake_clock.h"
#include "support/platform/fake_deep_link_listener.h"
#include "support/run_task.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace orbilume;
using namespace orbilume::presentation;
using domain::QvOneUserDetails;

// Fakes stand behind a real cubit, and the tests look widgets up by object name, so renaming a
// widget in the section breaks the tables here.
class TestQvOneContextMenuSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<std::optional<QvOneUserDetails>>("details");
        QTest::addColumn<QString>("initials");
        // The placeholder is two spaces, not an empty string, and it is the same for details still
        // loading and for a user without names.
        QTest::newRow("loading") << std::optional<QvOneUserDetails>() << u"  "_s;
        QTest::newRow("both names")
            << std::optional(QvOneUserDetails{u"anna"_s, u"berg"_s, {}}) << u"AB"_s;
        // The third field is filled, but it lends no letter to the initials.
        QTest::newRow("no names") << std::optional(QvOneUserDetails{{}, {}, u"a@b.c"_s}) << u"  "_s;
        // A single name gives a single letter, with no space in place of the missing one.
        QTest::newRow("last name only")
            << std::optional(QvOneUserDetails{{}, u"berg"_s, {}}) << u"B"_s;
    }
    void initials()
    {
        QFETCH(std::optional<QvOneUserDetails>, details);
        QFETCH(QString, initials);
        QCOMPARE(QvOneContextMenuSection::initialsOf(details), initials);
    }

    void avatarFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("diameter");
        QTest::newRow("smallest window: a phone") << QSize(640, 480) << 44;
        QTest::newRow("desktop window") << QSize(1280, 900) << 70;
    }
    void avatarFollowsTheWindow()
    {
        QFETCH(QSize, window);
        test::FakeClock clock;
        const auto texts = l10n::lookupAppLocalizations(u"en");
        auto adapter = std::make_shared<test::FakeQvOneConnectionAdapter>();
        // A stored login puts the section into its signed-in form, where the avatar is looked up.
        adapter->loginStored = true;
        auto cubit = std::make_shared<application::QvOneConnectionCubit>(
            adapter, std::make_shared<test::FakeDeepLinkListener>(), u"orbilume://app/authorized"_s,
            clock);
        QWidget host;
        host.resize(window);
        // The callbacks are left empty because nothing is clicked here. The section sits inside a
        // host of the tested size, since the avatar goes by the window and not by the section's
        // own width.
        auto *section = new QvOneContextMenuSection(cubit, {.openUrl = {}, .downloadFirmware = {}},
                                                    *texts, &host);
        host.show();
        test::flushEvents();
        // The flush before lets the queued work reach its 300 ms wait, and the flush after runs
        // what the wait released. Leaving out either one could end the test before the user is
        // shown.
        clock.advance(core::Milliseconds(300));
        test::flushEvents();
        const auto *avatar = section->findChild<QWidget *>(u"QvOneAvatar"_s);
        QVERIFY(avatar);
        // QTEST compares with the named column of the current row, so no QFETCH of the diameter is
        // needed.
        QTEST(avatar->width(), "diameter");
    }

    void sectionPerState_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("online");
        // An error code stored as int, with -1 for a ping that does not fail.
        QTest::addColumn<int>("pingFails");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Without a stored login, being online changes nothing: no badge and no portal entries.
        QTest::newRow("signed out")
            << false << true << -1 << QStringList{u"QvOneTeaser"_s, u"QvOneLoginButton"_s}
            << QStringList{u"QvOneConnectionBadge"_s, u"FirmwareDownloadMenuItem"_s,
                           u"QvOneErrorText"_s};
        QTest::newRow("online") << true << true << -1
                                << QStringList{u"QvOneConnectionBadge"_s,
                                               u"FirmwareDownloadMenuItem"_s, u"QvOneUserName"_s,
                                               u"QvOneLogoutButton"_s}
                                << QStringList{u"QvOneTeaser"_s, u"QvOneLoginButton"_s};
        QTest::newRow("offline: no portal entries")
            << true << false << -1
            << QStringList{u"QvOneConnectionBadge"_s, u"QvOneUserName"_s, u"QvOneLogoutButton"_s}
            << QStringList{u"FirmwareDownloadMenuItem"_s, u"QvOneLoginButton"_s};
        // A login is stored, but the portal wants a new one: the teaser and the login button come
        // back, now with an error text, and the badge goes.
        QTest::newRow("sign in again")
            << true << false << int(domain::QvOneError::reLoginNecessary)
            << QStringList{u"QvOneErrorText"_s, u"QvOneLoginButton"_s, u"QvOneTeaser"_s}
            << QStringList{u"QvOneConnectionBadge"_s};
    }
    void sectionPerState()
    {
        QFETCH(bool, stored);
        QFETCH(bool, online);
        QFETCH(int, pingFails);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        test::FakeClock clock;
        const auto texts = l10n::lookupAppLocalizations(u"en");
        auto adapter = std::make_shared<test::FakeQvOneConnectionAdapter>();
        adapter->loginStored = stored;
        adapter->online = online;
        // For -1 the fake's setting stays untouched; other values are turned back into the enum.
        if (pingFails >= 0) {
            adapter->pingFails = domain::QvOneError(pingFails);
        }
        auto cubit = std::make_shared<application::QvOneConnectionCubit>(
            adapter, std::make_shared<test::FakeDeepLinkListener>(), u"orbilume://app/authorized"_s,
            clock);
        // Declared before the section, whose callback writes to it by reference.
        QUrl opened;
        QvOneContextMenuSection section(
            cubit, {.openUrl = [&](const QUrl &url) { opened = url; }, .downloadFirmware = [] {}},
            *texts);
        section.resize(400, 500);
        // Showing it asks for the state; the user follows after the pause.
        section.show();
        test::flushEvents();
        clock.advance(core::Milliseconds(300));
        test::flushEvents();
        for (const QString &name : shown) {
            // findChild() finds hidden widgets too, so these two loops check which widgets exist,
            // not which are visible.
            QVERIFY2(section.findChild<QWidget *>(name), qPrintable(name));
        }
        for (const QString &name : absent) {
            QVERIFY2(!section.findChild<QWidget *>(name), qPrintable(name));
        }
        // The rows with a badge and a user name: signed in, online or offline, with no ping error.
        if (stored && pingFails < 0) {
            const auto *badge = section.findChild<QvLabel *>(u"QvOneConnectionBadge"_s);
            QCOMPARE(badge->text(), online ? u"CONNECTED"_s : u"OFFLINE"_s);
            // The last name comes first here, unlike in the initials.
            QCOMPARE(section.findChild<QvLabel *>(u"QvOneUserName"_s)->text(), u"Berg, Anna"_s);
        }
        // Present in the signed-out and the sign-in-again rows. The click has to hand openUrl the
        // very address the adapter supplies.
        if (auto *login = section.findChild<QvButton *>(u"QvOneLoginButton"_s)) {
            QTest::mouseClick(login, Qt::LeftButton);
            QCOMPARE(opened, adapter->getAuthorizationUri());
        }
    }
};

QTEST_MAIN(TestQvOneContextMenuSection)
#include "tst_qv_one_context_menu_section.moc"
