// What the report's sections print for the fixture site and its variants,
// read from the display list (each cell's lines joined by blanks), and what
// the floor-plan pages draw where.

#include "protocol_fixture.h"

#include "infrastructure/acceptance_protocol/protocol_device_labels.h"
#include "infrastructure/acceptance_protocol/protocol_sections.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace orbilume::test;
using namespace Qt::StringLiterals;

using Change = std::function<void(AcceptanceProtocolData &, AcceptanceProtocolMetaData &)>;
// Lets a data row carry a function that alters the site, so one test body serves all variants of
// the data.
Q_DECLARE_METATYPE(Change)

namespace {

// Joins the texts in the order they were drawn, so an expected string can run across cells, rows
// and, when no page is given, across page breaks as well.
QString joined(const PdfDisplayList &list, std::optional<int> page = std::nullopt)
{
    return textsOf(list.all<PdfDisplayList::Text>(page)).join(QLatin1Char(' '));
}

/// The page (0-based) whose texts hold `text`.
int pageHolding(const PdfDisplayList &list, const QString &text)
{
    // Looks for a part of the page's joined text, so a phrase spread over several cells is found
    // too. The first page that holds it wins; -1 means no page does.
    for (int page = 0; page < list.pageCount(); ++page) {
        if (joined(list, page).contains(text)) {
            return page;
        }
    }
    return -1;
}

} // namespace

class TestProtocolSections : public QObject
{
    Q_OBJECT

private:
    ProtocolLayoutKit m_kit;

    // Lays out the whole report for a fresh fixture with one change applied. The change has to run
    // before the context is made from the data; the brightness scale belongs to the context and is
    // set afterwards. Since the data is built anew on each call, no variant can affect another.
    PdfDisplayList layOut(const Change &change,
                          BrightnessType scale = BrightnessType::perceivedBrightness)
    {
        AcceptanceProtocolData data = protocolFixture();
        AcceptanceProtocolMetaData entries = protocolEntries();
        change(data, entries);
        ProtocolContext context = m_kit.context(data, entries);
        context.brightnessType = scale;
        return m_kit.layOut(context);
    }

private Q_SLOTS:
    // Each row names a change, texts that must appear somewhere in the report and texts that must
    // appear nowhere in it. Long expected strings fix the order of the cells as well as their
    // content.
    void sectionsPrintTheSite_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The unchanged site is the base line: the variants below list just the texts that their
        // change adds, alters or removes.
        QTest::newRow("fixture site")
            << Change([](auto &, auto &) {})
            << QStringList{
                   u"1. Commissioning protocol"_s,
                   u"1.1 General data"_s,
                   u"Building name or reference number: Hall B"_s,
                   u"System OrbiLume Premium"_s,
                   u"Commissioned by: Eva Engineer"_s,
                   u"1.2 Network settings Interface"_s,
                   u"eth0 IP address 192.0.2.20 Subnet mask 255.255.255.0 Gateway 192.0.2.1 DNS server "
                   u"192.0.2.53 Interface mode Static IP"_s,
                   u"1.3 Hardware data Controller name OrbiLume Premium Serial number SN-4711 Hardware "
                   u"version rev C Controller firmware 2.4.1-rc0 App software version 1.2.3"_s,
                   u"1.4 User User name Password administrator *** guest ***"_s,
                   u"1.5 Devices Interface Line 1 Luminaires 12 Sensors 3 Push-button couplers 0"_s,
                   u"AA:BB:CC:00:11:22 Line 2 Luminaires 40"_s,
                   u"1.6 Luminaire groups Name Luminaires Group colour Office 2 Corridor 1 Kitchen 0"_s,
                   u"1.7 Sensors Name Assignment Desk sensor (5001): above the desk Corridor, Kitchen, "
                   u"Office 1 Lobby sensor"_s,
                   u"1.8 Pushbuttons Name Assignment Internal OrbiLume switch"_s,
                   u"Door Toggle scenes: Scene 1: Bright Scene 2: -"_s,
                   u"Desk Switch and dim: Office"_s,
                   u"1.9 Scenes Name Group Presence Perceived brightness in percent Colour "
                   u"temperature"_s,
                   u"All off (Default) Office Fully automatic (1 Minute) Daylight harvesting (80) -"_s,
                   u"Corridor Off Background light (30) Delay time (5 min.) Off Value: 3000K"_s,
                   u"1.9.1 Scenegroups Name Scenes Evening Bright, All off"_s,
                   u"1.10 Time schedule Name Event Action Workdays Type of time schedule: Sunset "
                   u"Weekdays: Mon, Fri Not earlier than: 17:00 Not later than: 21:30 Time deviation "
                   u"(minutes): -15 Bright"_s,
                   u"Type of time schedule: Time and day of the week Weekdays: Sat Time of day: 07:05 "
                   u"Evening"_s,
                   u"1.11 Twilight switches"_s,
                   u"A 0 0 Roof a 0 0 b 98 103"_s,
                   u"Commissioning carried out on: 05.03.2024, 00:07 Commissioning carried out by: "
                   u"Eva Engineer Signed: Acceptance by: Bruno Buyer Signed:"_s,
               }
            << QStringList{u"1.12 Comment"_s, u"Empty"_s, u"Lobby sensor (52"_s,
                           u"Broadcast"_s, u"WLAN"_s};
        // The comment is not trimmed before the test for emptiness: blanks alone bring section
        // 1.12 into the report, which the unchanged site does not have.
        QTest::newRow("a comment of blanks is printed")
            << Change([](auto &, auto &entries) { entries.comment = u"   "_s; })
            << QStringList{u"1.12 Comment"_s} << QStringList{};
        QTest::newRow("Wi-Fi gateway as a hotspot")
            << Change([](auto &data, auto &) {
                   // Replaces the network data as a whole, not just the hotspot part, so the wired
                   // interface of the fixture is gone as well and eth0 must not be printed. The
                   // two flags that are true print as "Yes".
                   data.network = {.hotspot =
                                       AcceptanceProtocolHotspotData{.ssid = u"OrbiLume-AP"_s,
                                                                     .wifiActive = true,
                                                                     .mode = u"Hotspot"_s,
                                                                     .dhcpActive = true,
                                                                     .ip = u"192.0.2.1"_s}};
               })
            << QStringList{u"WLAN SSID OrbiLume-AP Wi-Fi active Yes Mode Hotspot DHCP active Yes "
                           u"IP "
                           u"192.0.2.1"_s}
            << QStringList{u"eth0"_s};
        QTest::newRow("no network data: the title row alone")
            << Change([](auto &data, auto &) { data.network = {}; })
            << QStringList{u"1.2 Network settings Interface 1.3 Hardware data"_s}
            << QStringList{u"WLAN"_s, u"eth0"_s};
        QTest::newRow("an interface without address, gateway, broadcast and DNS")
            << Change([](auto &data, auto &) {
                   // Just a name and a mode are given. A missing address and subnet mask still
                   // print, as "-", while the lines for gateway and DNS server are left out
                   // altogether. The mode "Other" is not one the report has a name for and prints
                   // as "Not configured".
                   data.network.ethernet = QList<AcceptanceProtocolEthernetData>{
                       {.name = u"eth1"_s, .mode = u"Other"_s}};
               })
            << QStringList{u"eth1 IP address - Subnet mask - Interface mode Not configured"_s}
            << QStringList{u"Gateway"_s, u"DNS server"_s};
        QTest::newRow("an absent interface mode counts as DHCP client") << Change(
            [](auto &data, auto &) {
                // Absent and unknown are different cases: with no mode at all the row reads "DHCP
                // client", while the unknown mode in the row above reads "Not configured".
                data.network.ethernet = QList<AcceptanceProtocolEthernetData>{{.name = u"eth1"_s}};
            }) << QStringList{u"Interface mode DHCP client"_s} << QStringList{};
        QTest::newRow("without the premium feature")
            << Change([](auto &data, auto &) { data.hardware.isPremium = false; })
            << QStringList{u"MAC address SN-4711"_s, u"Name Luminaires Office 2"_s}
            << QStringList{u"Group colour"_s, u"Serial number"_s};
        QTest::newRow("the password column never shows a password")
            << Change([](auto &data, auto &) { data.users.set(u"guest"_s, u"Secret-1pass"_s); })
            << QStringList{u"guest ***"_s} << QStringList{u"Secret-1pass"_s};
        QTest::newRow("delays in whole minutes") << Change([](auto &data, auto &) {
            // Delays are stored in seconds and cut down to whole minutes: 30 gives 0, not a
            // rounded-up 1, and 120 gives 2. Both take the plural, whereas the fixture's single
            // minute prints as "1 Minute".
            auto &groups = data.scenes[0].groupSettings;
            groups[0].motionDelay = 30;
            groups[1].groupName = u"Hall"_s;
            groups[1].motionControl = MotionControlSetting::semi;
            groups[1].motionDelay = 120;
        }) << QStringList{u"Fully automatic (0 minutes)"_s, u"automatic (2 minutes)"_s}
                                                 << QStringList{};
        QTest::newRow("a short sensor id")
            << Change([](auto &data, auto &) { data.sensors[0].id = u"ab"_s; })
            << QStringList{u"Desk sensor (ab): above the desk"_s} << QStringList{};
        QTest::newRow("an inactive input shows its name alone") << Change([](auto &data, auto &) {
            // The name "Desk" still follows the input before it, but its function is gone. No
            // other input of the fixture switches and dims, so the phrase may not occur anywhere.
            data.switches[0].assignments[2].function = SwitchFunction::inactive;
        }) << QStringList{u"Scene 2: - Desk"_s} << QStringList{u"Switch and dim"_s};
        // The coupler's inputs were printed by their gateway names.
        QTest::newRow("coupler inputs by their readable names")
            << Change([](auto &data, auto &) {
                   // The instance counts from 0, the printed input from 1 and the terminal from 4:
                   // instance 3 becomes input 4 at terminal 7, instance 0 becomes input 1 at
                   // terminal 4.
                   data.switches[0].assignments[1].name =
                       u"QUENTA LMS OrbiLume DALI KT7;Instance 3"_s;
                   data.switches[0].assignments[2].name =
                       u"QUENTA LMS OrbiLume DALI KT7;Instance 0"_s;
               })
            << QStringList{u"Input 1 (Terminal 4) Switch and dim: Office"_s,
                           u"Input 4 (Terminal 7)"_s}
            << QStringList{u"Instance"_s};
    }
    void sectionsPrintTheSite()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The report is laid out once per data row, and all texts are looked up in that one
        // string.
        const QString all = joined(layOut(change));
        for (const QString &text : present) {
            // A missing text is reported together with the whole output, because a difference of
            // one blank or a swapped cell can only be seen next to what was really printed.
            QVERIFY2(all.contains(text), qPrintable(text + u"\nnot in\n"_s + all));
        }
        for (const QString &text : absent) {
            QVERIFY2(!all.contains(text), qPrintable(text));
        }
    }

    void toggleInputRowsKeepTheirLineBreaks()
    {
        // Empty lines are not drawn, so the joined texts cannot show the
        // line break after the first scene's name: read the cells.
        const AcceptanceProtocolData data = protocolFixture();
        const ProtocolContext context = m_kit.context(data, protocolEntries());
        const PdfSection section = pushButtonSection(context);
        QStringList texts;
        // Reads the section without laying it out: each unit is made on request, and only its
        // tables are looked at, since other blocks such as spaces have no cells. The unit is a
        // temporary, but it lives until the loop over its blocks ends because the loop binds to a
        // member of it.
        for (std::size_t unit = 0; unit < section.unitCount; ++unit) {
            for (const PdfBlock &block : section.unitAt(unit).blocks) {
                if (const auto *table = std::get_if<PdfTable>(&block)) {
                    for (const auto &row : table->rows) {
                        for (const PdfCell &cell : row) {
                            texts.append(cell.text);
                        }
                    }
                }
            }
        }
        // The blank line after the title and the line break at the end are both part of the
        // expected text, as the whole cell is compared.
        QVERIFY2(texts.contains(u"Toggle scenes:\n\nScene 1:\nBright\n"_s),
                 qPrintable(texts.join(u'|')));
        // A scene input without a scene shows "-" and has no line break at its end.
        QVERIFY2(texts.contains(u"Scene 2:\n-"_s), qPrintable(texts.join(u'|')));
    }

    void sectionsBeginTheirPageGroups()
    {
        const PdfDisplayList list = layOut([](auto &, auto &) {});
        // Title, devices, groups, the floor plan, then one group per section.
        const QStringList headings{u"1. Commissioning protocol"_s,
                                   u"1.5 Devices"_s,
                                   u"1.6 Luminaire groups"_s,
                                   u"Ground floor"_s,
                                   u"1.7 Sensors"_s,
                                   u"1.8 Pushbuttons"_s,
                                   u"1.9 Scenes"_s,
                                   u"1.10 Time schedule"_s,
                                   u"1.11 Twilight switches"_s,
                                   u"Commissioning carried out on:"_s};
        // As many pages as headings means that each group fills exactly one page for this site, so
        // the index in the list is also the page number.
        QCOMPARE(list.pageCount(), int(headings.size()));
        for (int page = 0; page < headings.size(); ++page) {
            // The first page that holds the heading has to be its own page; a heading that had
            // slipped onto an earlier page would give a smaller number.
            QCOMPARE(pageHolding(list, headings.at(page)), page);
            // Every page: the logo and the footer with the version and the page.
            QCOMPARE(list.all<PdfDisplayList::Image>(page).front().image, PdfImage::logo);
            const QString texts = joined(list, page);
            // The page counter in the footer starts at 1 and stands next to the total, so the
            // footer depends on how many pages the complete report has: the first page reads "1 /
            // 10".
            QVERIFY(texts.contains(
                u"Version: Hall B-20240503.240709 %1 / %2"_s.arg(page + 1).arg(list.pageCount())));
            // The comparison works in both directions: the note has to be on the first page and
            // must be missing from all others.
            QCOMPARE(texts.contains(u"This PDF document is best viewed digitally."_s), page == 0);
        }
        // The floor plan is an A3 landscape page, in Helvetica only.
        const auto pages = list.all<PdfDisplayList::BeginPage>();
        // The page size belongs to the page group: the plan at index 3 is landscape, and the next
        // group at index 4 is back to portrait.
        QCOMPARE(pages[3].size, QSizeF(1190.55, 841.89));
        QCOMPARE(pages[4].size, QSizeF(595.28, 841.89));
        for (const auto &text : list.all<PdfDisplayList::Text>(3)) {
            QCOMPARE(text.style.font, PdfFont::helvetica);
        }
    }

    void brightnessScaleNamesTheFourthColumn_data()
    {
        QTest::addColumn<BrightnessType>("scale");
        QTest::addColumn<QString>("title");
        // The DALI title stands alone, without "in percent". The neighbouring titles are part of
        // the expected text, so the column's place is checked along with its name.
        QTest::newRow("DALI") << BrightnessType::dali << u"Group Presence DALI Colour"_s;
        QTest::newRow("light output")
            << BrightnessType::lightOutput << u"Presence Luminous flux in percent"_s;
    }
    void brightnessScaleNamesTheFourthColumn()
    {
        QFETCH(BrightnessType, scale);
        QFETCH(QString, title);
        // The site stays as it is and only the scale differs, so a different title can come from
        // nothing but the scale.
        QVERIFY(joined(layOut([](auto &, auto &) {}, scale)).contains(title));
    }

    void deviceLabelsComeFromTheInterfaceId_data()
    {
        QTest::addColumn<QString>("interfaceId");
        QTest::addColumn<std::optional<QString>>("address");
        QTest::addColumn<bool>("premium");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("premium coupler line")
            << u"ethernet_x_00000000AB1234_port_Li12"_s << std::optional(u"7"_s) << true
            << QStringList{u"AB:1234"_s, u"12"_s, u"07"_s};
        // The same id as above now gives no labels, and the address stays as stored, without the
        // leading zero.
        QTest::newRow("without the premium feature only the address")
            << u"ethernet_x_00000000AB1234_port_Li12"_s << std::optional(u"7"_s) << false
            << QStringList{QString(), QString(), u"7"_s};
        // "123" ends before the ninth character, so there is nothing left for a coupler label, and
        // "x" leaves nothing for the line. The address already has two digits and is not changed.
        QTest::newRow("short pieces give short labels")
            << u"a_b_123_x"_s << std::optional(u"12"_s) << true
            << QStringList{QString(), QString(), u"12"_s};
        // Of "123456789" just the "9" is left after eight characters; the colon is still added
        // though nothing follows it. Without an address the last label is empty.
        QTest::newRow("a one-character coupler")
            << u"a_b_123456789_L"_s << std::optional<QString>() << true
            << QStringList{u"9:"_s, QString(), QString()};
        // An empty id has no pieces to read from, but the address does not depend on it and is
        // still filled up to 03.
        QTest::newRow("an empty id") << QString() << std::optional(u"3"_s) << true
                                     << QStringList{QString(), QString(), u"03"_s};
    }
    void deviceLabelsComeFromTheInterfaceId()
    {
        QFETCH(QString, interfaceId);
        QFETCH(std::optional<QString>, address);
        QFETCH(bool, premium);
        QFETCH(QStringList, labels);
        const AcceptanceProtocolDeviceData device =
            protocolDeviceLabels(interfaceId, address, premium);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. An empty string and a null one compare equal here, so either will do for a
        // missing label.
        QCOMPARE((QStringList{device.interfaceLabel, device.lineLabel, device.address}), labels);
    }

    void withoutDrawableFloorNoLandscapePage()
    {
        // Replaces all floors of the fixture with a single one, so a landscape page could come
        // from nowhere else.
        const PdfDisplayList list = layOut([](auto &data, auto &) {
            // Outlines, but no device positions: the floor gets no page.
            data.buildingStructure.floors = {
                floor(u"Empty floor"_s, {room(u"Store"_s, {{0, 0}, {4, 0}, {4, 4}}, {})})};
        });
        // One page fewer than the ten of the unchanged site: a floor that is not drawn leaves no
        // empty page behind.
        QCOMPARE(list.pageCount(), 9);
        for (const auto &page : list.all<PdfDisplayList::BeginPage>()) {
            QCOMPARE(page.size, QSizeF(595.28, 841.89));
        }
        // The total in the footer has to leave out the skipped floor as well.
        QVERIFY(joined(list).contains(u"9 / 9"_s));
    }

    void floorPlanScalesPlacesAndLabels()
    {
        // 40 by 10 units: s = min(1000 / 40, 500 / 10) = 25.
        const PdfDisplayList list = layOut([](auto &, auto &) {});
        // The plan is the fourth page of the report, after the title, device and group pages,
        // hence index 3 in all the lookups below.
        const auto ellipses = list.all<PdfDisplayList::FillEllipse>(3);
        QCOMPARE(ellipses.size(), std::size_t(3));
        // Markers 0.4 s = 10 pt wide, in the colour of the first group that
        // holds a device; black for a light of no group.
        QCOMPARE(ellipses[0].rect.width(), 10.0);
        QCOMPARE(ellipses[0].color, QRgb(0xFFFF0000));
        QCOMPARE(ellipses[1].color, QRgb(0xFF0000FF));
        QCOMPARE(ellipses[2].color, QRgb(0xFF000000));
        const auto polygons = list.all<PdfDisplayList::Polygon>(3);
        QCOMPARE(polygons.size(), std::size_t(2));
        // The drawing area's top-left corner: where (0, H) is drawn.
        const QPointF area = polygons[0].corners.at(3);
        // The first room is 20 units wide, which at 25 pt a unit makes 500 pt.
        QCOMPARE(polygons[0].corners.at(1) - polygons[0].corners.at(0), QPointF(500.0, 0.0));
        // The first light at (5, 5): the column's top-left corner half a
        // marker left of and above the point; its label is wider than the
        // marker, so the marker sits in the middle of the label's width.
        const QPointF point = area + QPointF(5 * 25.0, (10 - 5) * 25.0);
        // The second light at (15, 5) has its marker centred on the point, 375 pt to the right and
        // 125 pt down.
        QCOMPARE(ellipses[1].rect.center(), area + QPointF(15 * 25.0, 5 * 25.0));
        // Only the vertical place is compared for the first light, because its wide label moves
        // the marker sideways. Half of the 10 pt marker lies above the point, hence the 5.
        QVERIFY(qAbs(ellipses[0].rect.top() - (point.y() - 5.0)) < 1e-6);
        std::vector<PdfDisplayList::Text> labels;
        for (const auto &text : list.all<PdfDisplayList::Text>(3)) {
            // The device labels are picked out by their font size, which sets them apart from the
            // room names and the page's other texts.
            if (text.style.size == 2.5) {
                labels.push_back(text);
            }
        }
        QCOMPARE(textsOf(labels), (QStringList{u"0A:1B"_s, u"1/07"_s}));
        QCOMPARE(labels[0].style.color, QRgb(0xFF616161));
        // Room names: the width over min(s, 5), 20 / 5 = 4 pt on a plan of
        // 5 pt a unit, here drawn 25 / 5 times larger, with 2.5 pt of space,
        // at the top-left corner of the room's box.
        const auto names = list.all<PdfDisplayList::Text>(3);
        const auto office = std::find_if(names.begin(), names.end(),
                                         [](const auto &text) { return text.text == u"Office"_s; });
        // Has to pass before the iterator is read: with no such text it would point past the end.
        QVERIFY(office != names.end());
        QCOMPARE(office->style.size, 20.0);
        QVERIFY(qAbs(office->origin.x() - (area.x() + 2.5)) < 1e-6);
        QCOMPARE(list.all<PdfDisplayList::Image>(3).size(), std::size_t(3));
    }

    // Drawn as stored, a room with an offset lay on top of its neighbour, the
    // names over each other, its positions outside it.
    void floorPlanShiftsNegativeCornersAndPlacesRoomsAtTheirOffsets()
    {
        // The first room is 8 units wide and 3 high and sets the size of the plan. The second has
        // its corners given from its own origin, so its offset has to be added before the common
        // shift.
        const PdfDisplayList list = layOut([](auto &data, auto &) {
            // Corners (-3, 2) and (5, -1) move everything by (3, 1); the
            // second room's corners lie at its offset (4, 1).
            data.buildingStructure.floors = {floor(
                u"Shifted"_s,
                {room(u"A"_s, {{-3, 2}, {5, -1}, {5, 2}}, {position(u"p"_s, 0, 0, {u"light-1"_s})}),
                 room(u"B"_s, {{0, 0}, {1, 0}, {1, 1}}, {}, Point{4, 1})})};
        });
        const auto polygons = list.all<PdfDisplayList::Polygon>(3);
        QCOMPARE(polygons.size(), std::size_t(2));
        // W = 8, H = 3: s = min(125, 166.7) = 125; (-3, 2) -> (0, 1) at the area's top left.
        const QPointF area = polygons[0].corners.at(0) - QPointF(0.0, (3 - 3) * 125.0);
        // The corner (5, -1) moves to (8, 0), the bottom right of the plan: 1000 pt to the right
        // and 375 pt down.
        QCOMPARE(polygons[0].corners.at(1) - area, QPointF(8 * 125.0, 3 * 125.0));
        // B's (0, 0) is (4, 1) on the floor, (7, 2) after the shift.
        QCOMPARE(polygons[1].corners.at(0) - area, QPointF((4 + 3) * 125.0, (3 - 2) * 125.0));
        const auto ellipses = list.all<PdfDisplayList::FillEllipse>(3);
        QCOMPARE(ellipses.size(), std::size_t(1));
        // The position (0, 0) takes part in the shift like the corners do: it becomes (3, 1) and
        // is drawn 250 pt below the top edge. The horizontal place is not compared.
        QCOMPARE(ellipses[0].rect.center().y(), area.y() + (3 - 1) * 125.0);
        // B's name at the top left of its outline, 2.5 pt in.
        const auto texts = list.all<PdfDisplayList::Text>(3);
        const auto name = std::find_if(texts.begin(), texts.end(),
                                       [](const auto &text) { return text.text == u"B"_s; });
        QVERIFY(name != texts.end());
        // The left edge of B lies at 7 units, 875 pt, so its name starts at 877.5 pt from the
        // area's edge and clear of the name of the first room.
        QVERIFY(qAbs(name->origin.x() - (area.x() + 7 * 125.0 + 2.5)) < 1e-6);
    }

    void unplacedPositionsCountForThePlan()
    {
        // A room whose only devices are not placed on the plan: its floor
        // still gets a page, and the position is drawn where it is (off the
        // drawing area, so nothing of it shows).
        const PdfDisplayList list = layOut([](auto &data, auto &) {
            // Unlike the floor with outlines alone, this one has a position, even though it is the
            // special point that stands for "not placed". Having a position is what gives a floor
            // its page, not where that position lies.
            data.buildingStructure.floors = {
                floor(u"Upper floor"_s,
                      {room(u"Store"_s, {{0, 0}, {4, 0}, {4, 2}, {0, 2}},
                            {position(u"v"_s, DevicePosition::kVirtualPoint.x,
                                      DevicePosition::kVirtualPoint.y, {u"light-1"_s})})})};
        });
        // Ten pages, as many as for the unchanged site, where nine would mean that the floor had
        // been skipped.
        QCOMPARE(list.pageCount(), 10);
        QVERIFY(joined(list, 3).contains(u"Upper floor"_s));
        QCOMPARE(list.all<PdfDisplayList::Polygon>(3).size(), std::size_t(1));
        // The marker is in the display list although it cannot be seen on the page: the position
        // is neither filtered out nor moved into the room.
        QCOMPARE(list.all<PdfDisplayList::FillEllipse>(3).size(), std::size_t(1));
    }
};

// As in the layout test, this supplies main, and the moc code has to follow the class it belongs
// to.
QTEST_MAIN(TestProtocolSections)
#include "tst_protocol_sections.moc"
