// The structures tab on its real widgets with the real holders against the
// stand-in gateway: the edits of the overview and a drawing imported through
// the building's and the floor's menus, reviewed and uploaded; the
// stand-in's request log shows what reaches the gateway.

#include "logged_in_session.h"

#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/building_structure/building_structure_overview_cubit.h"
#include "application/platform_interfaces/file_picker.h"
#include "domain/building_structure/building_repository.h"
#include "infrastructure/structure_import/plan_generator.h"
#include "l10n/app_localizations.h"
#include "presentation/building_structure/import_structure_process.h"
#include "presentation/building_structure/structure_import_page.h"
#include "presentation/building_structure/structure_overview_page.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/structure/building_structure_status_dialog.h"
#include "presentation/kit/structure/building_structure_status_model.h"
#include "presentation/support/overlay_test_window.h"
#include "support/platform/fake_file_picker.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace orbilume;
using namespace Qt::StringLiterals;
namespace pt = presentation::test;

namespace {

/// The structure writes of the log: "ACTION path" of every message of every
/// batch (a position's DELETE followed by " position"), and of every write
/// outside one, in order; the device types left out.
QStringList structureWrites(const tools::GatewayStandIn &standIn)
{
    QStringList writes;
    for (const auto &request : standIn.requestLog()) {
        // The query is cut off before comparing, so a batch sent to "/rest?..." and one sent to
        // plain "/rest" both count as the "/rest" target below.
        const QString target = QString::fromUtf8(request.target).section(u'?', 0, 0);
        // Reads are dropped here and again per message inside a batch, so an edit that only reads
        // gives an empty list.
        if (request.method == "GET") {
            continue;
        }
        if (request.method == "POST" && target == u"/rest"_s) {
            // The batch's own POST is not recorded. Its body holds a "messages" array, and each
            // message brings the action and url that are listed instead.
            const auto batch = nlohmann::ordered_json::parse(request.body.toStdString());
            for (const auto &message : batch.at("messages")) {
                const QString url = QString::fromStdString(message.at("url").get<std::string>());
                if (message.at("action") != "GET" && url.contains(u"structures"_s)) {
                    // The parameters are searched as dumped text, so the test does not depend on
                    // how they are nested. A message without parameters falls back to an empty
                    // array, dumps as "[]" and gets no suffix.
                    const bool position =
                        message.value("parameters", nlohmann::ordered_json::array())
                            .dump()
                            .find("devicePositionId=")
                        != std::string::npos;
                    writes.append(QString::fromStdString(message.at("action").get<std::string>())
                                  + u' ' + url.section(u'?', 0, 0)
                                  + (position ? u" position"_s : QString()));
                }
            }
        } else if (target.contains(u"structures"_s)) {
            // The leading slash goes, so "/rest/devices/structures/401" reads the same as the url
            // of a batch message, which is expected without one.
            writes.append(QString::fromUtf8(request.method) + u' ' + target.mid(1));
        }
    }
    return writes;
}

/// The batches that write (the reads afterwards are batches too).
int writingBatches(const tools::GatewayStandIn &standIn)
{
    int count = 0;
    for (const auto &request : standIn.requestLog()) {
        if (request.method != "POST" || !request.target.startsWith("/rest?")) {
            continue;
        }
        const auto batch = nlohmann::ordered_json::parse(request.body.toStdString());
        const auto &messages = batch.at("messages");
        // A batch adds one however many writes it holds: five writing messages still count as 1,
        // and a batch of reads or with no messages as 0. Any action but GET counts, also on urls
        // that are not structures.
        count += std::any_of(messages.begin(), messages.end(),
                             [](const auto &message) { return message.at("action") != "GET"; })
                     ? 1
                     : 0;
    }
    return count;
}

/// The lighting site's "Head office" (401) with "Ground floor" (402) and
/// its room "Lobby" (403), on the structures tab.
struct Tab
{
    // The session stays the first member: the initializer of texts already uses it, and members
    // are destroyed in reverse order, so the window goes before the session and its holders.
    test::Session session{test::lightingSite()};
    // The picked files are written here; the directory is removed together with the Tab.
    QTemporaryDir drawings;
    std::shared_ptr<const l10n::AppLocalizations> texts = session.get<l10n::AppLocalizations>();
    std::shared_ptr<application::BuildingStructureOverviewCubit> overview;
    std::shared_ptr<test::FakeFilePicker> picker;
    pt::OverlayTestWindow window;
    // Both pages are guarded pointers that turn null when the widget is deleted. The waits in
    // importInto() and upload() rely on that.
    QPointer<presentation::StructureOverviewPage> page;
    QPointer<presentation::StructureImportPage> review;
    // The import result the last review was opened with, kept so that a test can compare what was
    // read from the drawing.
    std::shared_ptr<const domain::ImportResult> reviewed;

    Tab()
    {
        session.preload();
        overview = session.get<application::BuildingStructureOverviewCubit>();
        // The cast gives null unless the session registers the fake picker, and pickFile() uses
        // the pointer unchecked, so the session must provide the fake.
        picker =
            std::dynamic_pointer_cast<test::FakeFilePicker>(session.get<application::FilePicker>());
        page = new presentation::StructureOverviewPage(overview, texts, {}, window.page);
        page->resize(window.page->size());
        // The callback captures this Tab by address, so the Tab has to stay where it was built for
        // as long as an import can finish. It is the only place where a review is opened.
        new presentation::ImportStructureProcess(
            page,
            session.registry.getWithParams<application::BuildingStructureFileImportCubit>(
                session.get<domain::BuildingRepository>()),
            texts,
            [this](std::shared_ptr<const domain::ImportResult> result,
                   std::shared_ptr<const domain::Building> building) {
                openReview(std::move(result), std::move(building));
            });
        page->setActions({.canImport = true, .assignDevices = {}});
        page->show();
        test::flushEvents();
    }

    void openReview(std::shared_ptr<const domain::ImportResult> result,
                    std::shared_ptr<const domain::Building> building)
    {
        // The copy has to come before the move into the customization holder below; after it,
        // result would be null and the tests would have nothing to compare.
        reviewed = result;
        auto holder =
            session.registry.getWithParams<application::BuildingStructureCustomizationCubit,
                                           std::shared_ptr<const domain::ImportResult>,
                                           std::shared_ptr<const domain::Building>>(
                std::move(result), std::move(building));
        review = new presentation::StructureImportPage(
            holder, session.get<application::BuildingStructureUploadCubit>(), texts, {},
            window.page);
        // The leave callback gets its own guarded pointer to this page instead of reading the
        // member, because upload() clears the member and a later import sets it to another page.
        // If the page is already deleted, the callback does nothing.
        QPointer<presentation::StructureImportPage> leaving = review;
        review->setLeave([leaving] {
            if (leaving) {
                // Hiding takes effect at once, while deleteLater() waits for the event loop.
                // upload() looks at both, so it need not wait for the deletion.
                leaving->hide();
                leaving->deleteLater();
            }
        });
        review->resize(window.page->size());
        review->show();
    }

    /// A drawing of `rooms` rooms on the floor "Level 1", picked in the file dialog.
    void pickDrawing(int rooms)
    {
        // The count is part of the name, so a drawing of 2 rooms and then one of 3 lie side by
        // side as plan-2.dxf and plan-3.dxf.
        pickFile(u"plan-%1.dxf"_s.arg(rooms), test::generatePlan(rooms));
    }

    /// A file `name` holding `content`, picked in the file dialog.
    void pickFile(const QString &name, const QByteArray &content)
    {
        const QString file = drawings.filePath(name);
        QFile out(file);
        // A failing check returns from this helper only: openResult keeps its former value and the
        // calling test runs on, already marked as failed.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        // Closing writes out what is still buffered, so the complete file is on disk before its
        // path is offered to the import.
        out.close();
        picker->openResult = {file};
    }

    /// Imports the picked drawing into the entity `target` from its menu and
    /// waits for the review.
    bool importInto(const QString &target)
    {
        // The file must have been picked beforehand through pickFile() or pickDrawing(), since the
        // click on the entry leads straight to the picker's prepared answer.
        page->openEntityMenu(target);
        pt::OverlayTestWindow::settle();
        QWidget *entry = window.find<QWidget>(u"ImportMenuEntry"_s);
        if (entry == nullptr) {
            return false;
        }
        QTest::mouseClick(entry, Qt::LeftButton);
        // This waits for a review to appear, so none may be left from an earlier import; upload()
        // clears the member for that reason. A drawing that opens no review ends in false.
        return test::runUntil([this] { return review != nullptr; });
    }

    /// Presses the import button of the review and waits until it has left.
    bool upload()
    {
        // Clearing right before the click leaves only the requests of this upload in the log, so a
        // test can compare the whole list of writes, also after a second import.
        session.standIn->clearRequestLog();
        auto *button =
            review->findChild<presentation::QvButton *>(u"StructureOverviewImportDxfButton"_s);
        // A missing or disabled button returns false without a click, so the caller's check fails
        // here and not in a later comparison.
        if (button == nullptr || !button->isEnabled()) {
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        // The review has left when it is deleted (the pointer is null) or only hidden and still
        // waiting for its deletion; testing one alone could miss the other.
        const bool left = test::runUntil([this] { return !review || review->isHidden(); });
        pt::OverlayTestWindow::settle();
        // The pointer is dropped even if the page still exists, otherwise the next importInto()
        // would take the old review for the new one.
        review.clear();
        return left;
    }

    // Returns a copy of the building as the overview holds it now, or nothing if 401 is not among
    // them. The copy does not follow later edits, so call it again after each write.
    std::optional<domain::Building> headOffice() const
    {
        for (const domain::Building &building : overview->state().buildings) {
            if (building.id() == u"401"_s) {
                return building;
            }
        }
        return std::nullopt;
    }
};

// The names come in the order of the floor's rooms, and the comparisons with them check that order
// too.
QStringList roomNames(const domain::Floor &floor)
{
    QStringList names;
    for (const domain::Room &room : floor.rooms()) {
        names.append(room.name().text());
    }
    return names;
}

/// A drawing written by ezdxf, from the structure import's fixtures.
QByteArray fixture(const QString &name)
{
    // DXF_FIXTURES must be defined as a string literal, as it is joined with "/" at compile time.
    // A file that cannot be opened gives an empty array, the same content as the row of the empty
    // drawing.
    QFile file(QStringLiteral(DXF_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test, and each data row, builds a Tab of its own, so no edit or import carries over to the
// next.
class TestStructureTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test and data row, when the local Tab is already destroyed.
    void cleanup() { pt::OverlayTestWindow::settle(); }

    void everyEditIsOneBatch_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("rename a floor")
            << u"renameFloor"_s << QStringList{u"PUT rest/devices/structures/401/402"_s};
        // A creation is posted to the parent, here floor 402, because the new room has no id yet;
        // a rename or deletion addresses the entity itself.
        QTest::newRow("a new room")
            << u"createRoom"_s << QStringList{u"POST rest/devices/structures/401/402"_s};
        QTest::newRow("delete a room")
            << u"deleteRoom"_s << QStringList{u"DELETE rest/devices/structures/401/402/403"_s};
        QTest::newRow("a rename to the same name writes nothing") << u"sameName"_s << QStringList();
    }

    void everyEditIsOneBatch()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, writes);
        Tab tab;
        // Building the Tab has already talked to the gateway; those requests must not count as
        // part of the edit.
        tab.session.standIn->clearRequestLog();
        // The lambda is no coroutine itself: it uses plain return and hands on the task of the
        // method it calls. With co_return its frame would refer to captures of a temporary lambda
        // that is gone before the task runs.
        QCoro::Task<> editing = [&]() -> QCoro::Task<> {
            if (edit == u"renameFloor"_s) {
                // The spaces around the name are deliberate: the overview must show "Level 0"
                // without them.
                return tab.overview->renameFloor(u"402"_s, u"  Level 0 "_s);
            }
            if (edit == u"createRoom"_s) {
                return tab.overview->createRoom(u"Kitchen"_s, u"402"_s);
            }
            if (edit == u"deleteRoom"_s) {
                return tab.overview->deleteRoom(u"403"_s);
            }
            // Every other value of edit ends here, which is the "sameName" row. Without its outer
            // spaces the name equals the present one, so nothing may be written.
            return tab.overview->renameBuilding(u"401"_s, u" Head office "_s);
        }();
        test::runTask(std::move(editing));
        test::flushEvents();
        QCOMPARE(structureWrites(*tab.session.standIn), writes);
        // This catches what the list of writes cannot: a PUT sent directly reads the same in the
        // list as one inside a batch, but would leave this count at 0.
        QCOMPARE(writingBatches(*tab.session.standIn), writes.isEmpty() ? 0 : 1);
        // The overview shows what the gateway holds afterwards.
        const auto building = tab.headOffice();
        QVERIFY(building);
        const domain::Floor &floor = building->floors().front();
        if (edit == u"renameFloor"_s) {
            QCOMPARE(floor.name().text(), u"Level 0"_s);
        } else if (edit == u"createRoom"_s) {
            QCOMPARE(roomNames(floor), (QStringList{u"Lobby"_s, u"Kitchen"_s}));
        } else if (edit == u"deleteRoom"_s) {
            // Lobby was the floor's only room, so deleting it leaves none.
            QVERIFY(floor.rooms().empty());
        }
    }

    void theLimitsOfADrawingAreToldInTheTexts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("text");
        // The length of 24 is given because the literal contains zero bytes; without it the array
        // would end before the first of them, after 21 bytes.
        QTest::newRow("a binary drawing cannot be read")
            << QByteArray("AutoCAD Binary DXF\r\n\x1a\0\x00\x01", 24) << u"QvDialogSubitle"_s
            << u"The file could not be read"_s;
        QTest::newRow("an empty drawing has no rooms")
            << QByteArray() << u"warningItemTitle"_s << u"No rooms could be found."_s;
        // What a drawing without rooms lacks: the layer's name only when
        // its room layers hold nothing.
        QTest::newRow("rooms on a layer of another name")
            << fixture(u"ezdxf_wrong_layer.dxf"_s) << u"warningItemSubtitle"_s
            << u"Is the layer named correctly?"_s;
        // The numbers in brackets count the unpaired items of each sort, and the two findings
        // share one label, separated by a line break.
        QTest::newRow("outlines and a label that do not pair")
            << fixture(u"ezdxf_no_rooms.dxf"_s) << u"warningItemSubtitle"_s
            << u"No room label inside the outline (2)\nNo room outline around the label (1)"_s;
        QTest::newRow("a room layer of texts and lines")
            << fixture(u"ezdxf_texts_only.dxf"_s) << u"warningItemSubtitle"_s
            << u"The room layers hold no room outline and no room label."_s;
    }

    void theLimitsOfADrawingAreToldInTheTexts()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shows);
        QFETCH(QString, text);
        Tab tab;
        tab.pickFile(u"limit.dxf"_s, content);
        // The steps of importInto() are repeated here because that helper waits for a review, and
        // these drawings must not open one.
        tab.page->openEntityMenu(u"401"_s);
        pt::OverlayTestWindow::settle();
        QTest::mouseClick(tab.window.find<QWidget>(u"ImportMenuEntry"_s), Qt::LeftButton);
        // The label is looked up anew in each round, as it does not exist until the drawing has
        // been read.
        QVERIFY(test::runUntil([&] {
            const auto *label = tab.window.find<presentation::QvLabel>(shows);
            return label != nullptr && label->isVisible();
        }));
        QCOMPARE(tab.window.find<presentation::QvLabel>(shows)->text(), text);
        QVERIFY(tab.review == nullptr);
    }

    // The report lists every length in metres, as the drawing was
    // converted, so its unit row reads "Metres" for a drawing in
    // millimetres as for one in metres.
    void theReportNamesTheUnitOfTheLengthsItLists_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QString>("corner");
        // Both rows use the same generated outline, whose corner lies at 5000 drawing units: in
        // millimetres that is 5000 / 1000 = 5.00 metres, in metres it stays 5000.00.
        QTest::newRow("millimetres") << QByteArray("4") << u"x: 5.00 \t y: 0.00"_s;
        QTest::newRow("metres") << QByteArray("6") << u"x: 5000.00 \t y: 0.00"_s;
    }

    void theReportNamesTheUnitOfTheLengthsItLists()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QString, corner);
        Tab tab;
        QByteArray plan = test::generatePlan(1);
        const QByteArray millimetres("$INSUNITS\n70\n4\n");
        // replace() changes nothing when the text is absent, so without this check a changed
        // generator would let the metres row run on a drawing in millimetres.
        QVERIFY(plan.contains(millimetres));
        plan.replace(millimetres, "$INSUNITS\n70\n" + unit + '\n');
        tab.pickFile(u"plan.dxf"_s, plan);
        QVERIFY(tab.importInto(u"401"_s));
        // The dialog is never shown; the test reads the model behind its list.
        auto *report = new presentation::BuildingStructureStatusDialog(*tab.texts, tab.reviewed,
                                                                       tab.window.page);
        const QAbstractItemModel &model = *report->list()->model();
        using Model = presentation::BuildingStructureStatusModel;
        // Row 3 below the first top-level entry. The position is fixed, so the title is checked
        // first, to fail clearly if the rows ever shift.
        const QModelIndex unitRow = model.index(3, 0, model.index(0, 0));
        QCOMPARE(unitRow.data().toString(), u"Unit"_s);
        QCOMPARE(unitRow.data(Model::valueRole).toString(), u"Metres"_s);
        // The first room below the second top-level entry; its row 3 holds the corners, confirmed
        // by the key, and row 1 of those is the second corner.
        const QModelIndex room = model.index(0, 0, model.index(1, 0));
        const QModelIndex corners = model.index(3, 0, room);
        QCOMPARE(corners.data(Model::keyRole).toString(), u"CornersSection"_s);
        QCOMPARE(model.index(1, 0, corners).data(Model::valueRole).toString(), corner);
    }

    void aFolderOfTwoDrawingsOffersTheChoice()
    {
        Tab tab;
        const QString folder = tab.drawings.filePath(u"plans"_s);
        QVERIFY(QDir().mkpath(folder));
        for (const auto &[name, rooms] : {std::pair{u"plan-a.dxf"_s, 2}, {u"plan-b.dxf"_s, 3}}) {
            QFile out(folder + u'/' + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(test::generatePlan(rooms));
        }
        // The picker answers with the folder itself, not with a file in it.
        tab.picker->openResult = {folder};
        tab.page->openEntityMenu(u"401"_s);
        pt::OverlayTestWindow::settle();
        QTest::mouseClick(tab.window.find<QWidget>(u"ImportMenuEntry"_s), Qt::LeftButton);
        // Options are numbered from 0, so this one appears only when both drawings are offered.
        QVERIFY(test::runUntil([&] { return tab.window.find<QWidget>(u"SelectionOption_1"_s); }));
        // The first drawing is preselected; the second is chosen and read.
        auto *confirm = tab.window.find<presentation::QvButton>(u"QvDialogConfirm"_s);
        QVERIFY(confirm && confirm->isEnabled());
        QWidget *second = tab.window.find<QWidget>(u"SelectionOption_1"_s);
        // The name is read from the option, so the test does not depend on the order in which the
        // folder is listed: whichever drawing is second must be the one imported, with 2 rooms for
        // plan-a.dxf or 3 for plan-b.dxf.
        const QString chosen = second->findChild<presentation::QvLabel *>()->text();
        qobject_cast<presentation::QvRadioButtonBase *>(second)->labelButton()->click();
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(test::runUntil([&] { return tab.review != nullptr; }));
        QCOMPARE(tab.reviewed->source, chosen);
        QCOMPARE(int(tab.reviewed->rooms.size()), chosen == u"plan-a.dxf"_s ? 2 : 3);
    }

    void anImportedFloorIsAddedThenUpdated()
    {
        Tab tab;
        // Into the building: a new floor with the drawing's rooms.
        tab.pickDrawing(2);
        QVERIFY(tab.importInto(u"401"_s));
        QVERIFY(tab.upload());
        // One POST to the building is all: the rooms cause no structure writes of their own.
        QCOMPARE(structureWrites(*tab.session.standIn),
                 QStringList{u"POST rest/devices/structures/401"_s});
        QCOMPARE(writingBatches(*tab.session.standIn), 1);
        auto building = tab.headOffice();
        QVERIFY(building && building->floors().size() == 2);
        // A copy, because building is assigned anew after the second upload, while the old ids and
        // positions are still needed for the comparisons.
        const domain::Floor added = building->floors()[1];
        QCOMPARE(added.name().text(), u"Level 1"_s);
        QCOMPARE(roomNames(added), (QStringList{u"Room 0"_s, u"Room 1"_s}));

        // Into that floor, from a drawing with one room more: the new room is
        // posted; the rooms already there keep their ids and take the drawing's
        // positions in place of their own (which are deleted).
        tab.pickDrawing(3);
        QVERIFY(tab.importInto(added.id()));
        QVERIFY(tab.upload());
        const QString floorPath = u"rest/devices/structures/401/"_s + added.id();
        QStringList expected;
        for (const domain::Room &room : added.rooms()) {
            expected.append(u"PUT "_s + floorPath + u'/' + room.id());
            // One deletion is expected for each position the room had before this import, directly
            // after that room's PUT. Two rooms with one position each would give PUT, DELETE, PUT,
            // DELETE and then the POST of the new room.
            for (qsizetype i = 0; i < room.devicePositions().size(); ++i) {
                expected.append(u"DELETE "_s + floorPath + u'/' + room.id() + u" position"_s);
            }
        }
        expected.append(u"POST "_s + floorPath);
        QCOMPARE(structureWrites(*tab.session.standIn), expected);
        QCOMPARE(writingBatches(*tab.session.standIn), 1);
        building = tab.headOffice();
        QVERIFY(building && building->floors().size() == 2);
        const domain::Floor updated = building->floors()[1];
        QCOMPARE(roomNames(updated), (QStringList{u"Room 0"_s, u"Room 1"_s, u"Room 2"_s}));
        // Equal ids show that the rooms were updated in place, not deleted and created again under
        // the same names.
        QCOMPARE(updated.rooms()[0].id(), added.rooms()[0].id());
        QCOMPARE(updated.rooms()[1].id(), added.rooms()[1].id());
    }
};

QTEST_MAIN(TestStructureTab)
#include "tst_structure_tab.moc"
