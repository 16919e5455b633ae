/*
 * Checks the dashboard in two ways. The functions behind the subtitle and the menu are called
 * directly, with callbacks that record what was tapped, while the device section and the
 * expandable tile are real widgets in shown windows, read through the object names of their parts.
 * The device section draws its numbers from a fake source: the test stores new counts there, the
 * source signals a change, and the tiles are then read back. Widget tests wait until the window is
 * exposed before they judge visibility, reads or geometry, and flush events after a change.
 */
#include "core/broadcast_channel.h"
#include "l10n/app_localizations.h"
#include "presentation/dashboard/dashboard_menu.h"
#include "presentation/dashboard/dashboard_page.h"
#include "presentation/dashboard/device_section.h"
#include "presentation/dashboard/expandable_device_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

/// Device counts set by the test; counts the reads asked for.
class FakeDeviceCounts final : public DeviceCountSource
{
public:
    std::optional<domain::PhysicalDeviceCount> counts() const override { return shown; }
    core::Stream<int> changes() const override { return changed.stream(); }
    // A read is only counted and brings no change signal. New numbers reach the section through
    // show() alone, which keeps the reads and the updates apart in the checks.
    void getDeviceCount() override { ++reads; }

    // The counts are stored before the signal goes out, because the signal carries no counts: the
    // 0 is a mere filler, and a listener has to ask counts() for the values. The flush lets queued
    // work finish before the caller looks at the tiles.
    void show(std::optional<domain::PhysicalDeviceCount> counts)
    {
        shown = counts;
        changed.add(0);
        orbilume::test::flushEvents();
    }

    // Empty until the first show(), which is how the section meets unknown counts.
    std::optional<domain::PhysicalDeviceCount> shown;
    core::BroadcastChannel<int> changed;
    int reads = 0;
};

struct MenuEntry
{
    QString section;
    QString key;
};

} // namespace

// The dashboard's host name, its device section and the entries of its menu.
class TstDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows stand on both sides of the limit for a phone. At 18 characters the first one is
    // dropped and three dots go before the remaining 17; at 17 the name stays whole. The tablet
    // row has 21 characters and is still not cut.
    void hostnameSubtitle_data()
    {
        QTest::addColumn<QString>("hostname");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone, 18 characters")
            << u"orbilume-a45e600b1"_s << true << u"...rbilume-a45e600b1"_s;
        QTest::newRow("phone, 17 characters whole")
            << u"orbilume-a45e600b"_s << true << u"orbilume-a45e600b"_s;
        QTest::newRow("tablet, never shortened")
            << u"orbilume-a45e600b1c2d"_s << false << u"orbilume-a45e600b1c2d"_s;
    }

    void hostnameSubtitle()
    {
        QFETCH(QString, hostname);
        QFETCH(bool, phone);
        QFETCH(QString, shown);
        QCOMPARE(dashboardSubtitle(hostname, phone), shown);
    }

    void menuEntries_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("entries");
        // These two entries are expected for a controller and for an administrator without pages
        // alike, so both rows share the list.
        const QStringList tools{u"Tools: ReloadButton"_s, u"Tools: LogoutButton"_s};
        QTest::newRow("controller: reload and disconnect, whatever exists")
            << false << QStringList{u"NetworkSettingsRoute"_s, u"BackupsRoute"_s} << tools;
        QTest::newRow("administrator without the settings pages: no empty section")
            << true << QStringList{} << tools;
        // The pages are given in another order than the entries come out, backups second but its
        // entry first, so the row shows that the menu sets the order and not the list of pages.
        QTest::newRow("administrator: the pages that exist, in order")
            << true
            << QStringList{u"NetworkSettingsRoute"_s, u"BackupsRoute"_s,
                           u"UserManagementOverviewRoute"_s}
            << QStringList{u"Tools: CreateBackupMenuEntry"_s, u"Tools: ReloadButton"_s,
                           u"Tools: LogoutButton"_s, u"Settings: UserManagementMenuButton"_s,
                           u"Settings: NetworkSettingsButton"_s};
    }

    void menuEntries()
    {
        QFETCH(bool, administrator);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, entries);
        const auto texts = l10n::lookupAppLocalizations(u"en");
        QStringList calls;
        // The lambdas capture the locals by reference, so calls and pages have to outlive the
        // lists built from them. The callbacks for the dialogs are left out here, and none of the
        // expected lists holds an entry for them.
        const DashboardMenuActions actions{
            .reconnect = [&] { calls << u"reconnect"_s; },
            .disconnect = [&] { calls << u"disconnect"_s; },
            .hasPage = [&](const QString &route) { return pages.contains(route); },
            .open = [&](const QString &route) { calls << route; },
        };
        const auto lists = dashboardMenuLists(
            administrator, actions, [&] { calls << u"close"_s; }, *texts);
        QStringList shown;
        for (const QvContextMenuList &list : lists) {
            for (const QvContextMenuEntryInformation &entry : list.entries) {
                // Joining the section title and the key lets one comparison cover the grouping,
                // the order and the absence of further entries.
                shown << list.title + u": "_s + entry.key;
                QVERIFY(entry.enabled);
            }
        }
        QCOMPARE(shown, entries);
        // Every entry closes the menu before it acts.
        for (const QvContextMenuList &list : lists) {
            // The entries are tapped only after the lists were compared, so a wrong menu fails
            // with its list of keys and not through the calls.
            for (const QvContextMenuEntryInformation &entry : list.entries) {
                entry.onTap();
            }
        }
        QCOMPARE(calls.first(), u"close"_s);
        // One close for each tap: the two tool entries alone give close, reconnect, close,
        // disconnect, hence two closes for two entries.
        QCOMPARE(calls.count(u"close"_s), entries.size());
        QVERIFY(calls.contains(u"reconnect"_s) && calls.contains(u"disconnect"_s));
    }

    // The settings dialogs: administrators only, in order, the rename entry
    // inert on a premium gateway; the display section only with its dialog.
    void menuDialogEntries()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        QStringList calls;
        // No page exists here, so what appears besides the tools comes from the dialog callbacks.
        // The rename callback is set although renaming is not allowed, which separates an entry
        // that is shown but disabled from one that is left out.
        const DashboardMenuActions actions{
            .reconnect = [] {},
            .disconnect = [] {},
            .hasPage = [](const QString &) { return false; },
            .open = [](const QString &) {},
            .renameHostname = [&] { calls << u"rename"_s; },
            .canRenameHostname = false,
            .location = [&] { calls << u"location"_s; },
            .reset = [&] { calls << u"reset"_s; },
            .brightnessDisplay = [&] { calls << u"display"_s; },
        };
        QStringList shown;
        for (const QvContextMenuList &list : dashboardMenuLists(
                 true, actions, [] {}, *texts)) {
            for (const QvContextMenuEntryInformation &entry : list.entries) {
                shown << list.title + u": "_s + entry.key + (entry.enabled ? u""_s : u" (inert)"_s);
                // Only enabled entries are tapped. The inert one is recognized by its mark in the
                // list.
                if (entry.enabled) {
                    entry.onTap();
                }
            }
        }
        QCOMPARE(shown, (QStringList{u"Tools: ReloadButton"_s, u"Tools: LogoutButton"_s,
                                     u"Settings: RenameHostnameMenuButton (inert)"_s,
                                     u"Settings: Location"_s, u"Settings: ResetMenuButton"_s,
                                     u"Display: AppSettingsButton"_s}));
        // Reconnect and disconnect have empty callbacks here, so the taps on the tools leave no
        // trace and just the three dialogs remain, in menu order.
        QCOMPARE(calls, (QStringList{u"location"_s, u"reset"_s, u"display"_s}));

        // The same actions for a controller: the dialog callbacks are still set, yet no entry for
        // them may appear.
        QStringList controller;
        for (const QvContextMenuList &list : dashboardMenuLists(
                 false, actions, [] {}, *texts)) {
            for (const QvContextMenuEntryInformation &entry : list.entries) {
                controller << entry.key;
            }
        }
        QCOMPARE(controller, (QStringList{u"ReloadButton"_s, u"LogoutButton"_s}));
    }

    // Follows the section from unknown counts to known ones and then through a hide and show. The
    // source is shared with the section, so the test can change it and count its reads from
    // outside.
    void deviceSection()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        auto counts = std::make_shared<FakeDeviceCounts>();
        QWidget window;
        window.resize(1280, 900);
        auto *section = new DeviceSection(counts, *texts, &window);
        section->resize(1000, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shown, and its window taking the focus: each reads.
        const int firstReads = counts->reads;
        // How many reads the opening causes depends on whether the window also gets the focus, so
        // only a lower bound is checked and the number is kept as the base for the last check.
        QVERIFY(firstReads >= 1);

        const auto tile = [&](const QString &key) { return section->findChild<QWidget *>(key); };
        // The tiles use the same object names for their parts, so a part is searched within its
        // tile and not in the whole section.
        const auto text = [&](const QString &key, const QString &part) {
            return tile(key)->findChild<QvLabel *>(part)->text();
        };
        QCOMPARE(section->findChild<QvLabel *>(u"DashboardItemCaptionText"_s)->text(),
                 u"Devices"_s);
        // Unknown counts: three dimmed tiles with 0.
        QCOMPARE(text(u"DeviceTile_light"_s, u"DeviceTileCount"_s), u"0"_s);
        QVERIFY(tile(u"DeviceTile_basicSwitch"_s)->findChild<QvShimmer *>()->isLoading());

        // One light takes the singular "Luminaire", while no sensors take the plural "Sensors". A
        // known zero thus differs from an unknown count, although both show 0.
        counts->show(domain::PhysicalDeviceCount{.lights = 1, .sensors = 0, .switches = 2});
        QCOMPARE(text(u"DeviceTile_light"_s, u"DeviceTileType"_s), u"Luminaire"_s);
        QCOMPARE(text(u"DeviceTile_basicSensor"_s, u"DeviceTileType"_s), u"Sensors"_s);
        QCOMPARE(text(u"DeviceTile_basicSwitch"_s, u"DeviceTileCount"_s), u"2"_s);
        // Once the counts are known the shimmer has to stop.
        QVERIFY(!tile(u"DeviceTile_light"_s)->findChild<QvShimmer *>()->isLoading());

        // Coming into view again reads the counts anew.
        section->hide();
        section->show();
        QCOMPARE(counts->reads, firstReads + 1);
    }

    // Opened by a click on its title, the tile shows a divider and then its
    // content, both inside its own frame; another click closes it again.
    void expandableTileOpensInsideItsFrame()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        QWidget window;
        window.resize(800, 600);
        // Created without a parent. The ancestor check further down requires that it ends up
        // inside the tile's frame, and with that in the window's tree, which deletes it.
        auto *content = new QLabel(u"Sensor 1"_s);
        std::vector<bool> reported;
        auto *tile = new ExpandableDeviceTile(
            DeviceTileInfo::basicSensor, 1, false, content,
            [&reported](bool open) { reported.push_back(open); }, *texts, &window);
        // The tile has no layout around it to follow its size hint, so the test sets the height by
        // hand: here for the closed tile, and again once it is open.
        tile->resize(600, tile->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The divider has to exist while the tile is closed, only hidden, since this pointer is
        // used through the whole test.
        auto *divider = tile->findChild<QWidget *>(u"ExpandableDeviceTileDivider"_s);
        QVERIFY(divider);
        QVERIFY(!content->isVisible() && !divider->isVisible());

        auto *title = tile->findChild<QWidget *>(u"ExpandableDeviceTileHeader"_s);
        QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
        orbilume::test::flushEvents();
        // The first flush lets the opened content enter the size hint, and the second lets the new
        // height reach the children before they are measured.
        tile->resize(600, tile->sizeHint().height());
        orbilume::test::flushEvents();
        QVERIFY(content->isVisible() && divider->isVisible());
        QCOMPARE(reported, std::vector<bool>{true});
        // Title, divider and content stand one below the other in one frame.
        QWidget *frame = title->parentWidget()->parentWidget();
        // The frame is found as the title's grandparent, so a change in how the title is nested
        // shows up here first.
        QVERIFY(qobject_cast<QvTile *>(frame));
        QVERIFY(frame->isAncestorOf(divider) && frame->isAncestorOf(content));
        // The three widgets may have different parents, so their positions are compared in the
        // frame's coordinates.
        const auto top = [frame](QWidget *widget) { return widget->mapTo(frame, QPoint()).y(); };
        QVERIFY(top(title) + title->height() <= top(divider));
        QVERIFY(top(divider) < top(content));
        QVERIFY(top(content) + content->height() <= frame->height());

        QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
        orbilume::test::flushEvents();
        QVERIFY(!content->isVisible() && !divider->isVisible());
        // Each click reports once and with the new state: true for the opening, false for the
        // closing.
        QCOMPARE(reported, (std::vector<bool>{true, false}));
    }
};

QTEST_MAIN(TstDashboard)
#include "tst_dashboard.moc"
