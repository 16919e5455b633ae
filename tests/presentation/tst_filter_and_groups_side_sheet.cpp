// The structure filter with the light groups under their rooms, as the
// inputs page's floor plan shows it.

#include "domain/building_structure/building.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/structure/filter_and_groups_side_sheet.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

// Builds a room whose outline is either a three-point shape or a default-constructed geometry. The
// second kind is what the tests treat as "not drawn", so a room without geometry gets no structure
// tap.
domain::Room room(const QString &id, const QString &name, bool hasGeometry)
{
    return domain::Room(id, domain::Name::withoutValidation(name),
                        hasGeometry ? domain::RoomGeometry({{0, 0}, {4, 0}, {4, 3}}, 2.8, {}, {})
                                    : domain::RoomGeometry(),
                        0, {});
}

// Fills only the id and the name and leaves the other fields at their defaults. Calling it twice
// with the same arguments, as is done for "Aisle", describes the same group in two rooms.
domain::Group group(const QString &id, const QString &name)
{
    return domain::Group(
        domain::Group::Fields{.id = id, .name = domain::GroupName::withoutValidation(name)});
}

/// "Office" with the drawn floor "Ground" (rooms "Hall" and "Kitchen") and
/// the floor "Attic" whose one room "Loft" has no outline.
std::vector<domain::Building> office()
{
    return {domain::Building(
        u"b1"_s, u"1"_s, domain::Name::withoutValidation(u"Office"_s), {}, {},
        {domain::Floor(u"f1"_s, domain::Name::withoutValidation(u"Ground"_s), {}, 0,
                       {room(u"r1"_s, u"Hall"_s, true), room(u"r2"_s, u"Kitchen"_s, true)}),
         domain::Floor(u"f2"_s, domain::Name::withoutValidation(u"Attic"_s), {}, 1,
                       {room(u"r3"_s, u"Loft"_s, false)})})};
}

// Finds a row by its visible text and returns null when none matches. If two rows show the same
// text, as "Aisle" can, the first one found wins, so tap tests should use texts that occur once.
QWidget *entry(const QWidget &sheet, const QString &text)
{
    for (QWidget *row : sheet.findChildren<QWidget *>()) {
        // The name checks come first because the label is dereferenced unchecked: a widget named
        // "Filter...Entry" must contain a QvLabel, while other widgets need not.
        if (row->objectName().startsWith(u"Filter"_s) && row->objectName().endsWith(u"Entry"_s)
            && row->findChild<QvLabel *>()->text() == text) {
            return row;
        }
    }
    return nullptr;
}

} // namespace

class TestFilterAndGroupsSideSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<const l10n::AppLocalizations> m_texts{l10n::lookupAppLocalizations(u"en")};

    // Records what the callbacks deliver, in tap order. The sheet's lambdas hold a reference to
    // it, so it must be declared before the sheet and outlive it.
    struct Taps
    {
        QStringList structures;
        QStringList groups;
    };

    std::unique_ptr<FilterAndGroupsSideSheet> sheet(const FilterAndGroupsSideSheet::RoomGroups &map,
                                                    const QString &selected, Taps &taps)
    {
        auto shown = std::make_unique<FilterAndGroupsSideSheet>(
            office(), map, selected,
            [&taps](domain::StructureType type, QString id) {
                // Type and id are joined so that one comparison covers both, for example
                // "StructureType.floor:f1" for the ground floor.
                taps.structures.append(domain::toString(type) + u':' + id);
            },
            [&taps](domain::Group tapped) { taps.groups.append(tapped.id()); }, *m_texts);
        shown->resize(400, 1200);
        shown->show();
        return shown;
    }

private Q_SLOTS:
    // Groups follow each room they have a device in; the others come last,
    // under a title that stays without them too.
    void groupsFollowTheirRooms_data()
    {
        QTest::addColumn<bool>("withUnassigned");
        QTest::newRow("with groups in no room") << true;
        QTest::newRow("every group in a room") << false;
    }
    void groupsFollowTheirRooms()
    {
        QFETCH(bool, withUnassigned);
        FilterAndGroupsSideSheet::RoomGroups map;
        // Group 102 is in both r1 and r2, so "Aisle" is expected twice, once under each room,
        // rather than merged into one row.
        map.set(u"r1"_s, core::OrderedSet<domain::Group>{group(u"101"_s, u"Desks"_s),
                                                         group(u"102"_s, u"Aisle"_s)});
        map.set(u"r2"_s, core::OrderedSet<domain::Group>{group(u"102"_s, u"Aisle"_s)});
        map.set(u"r3"_s, core::OrderedSet<domain::Group>{group(u"104"_s, u"Roof"_s)});
        if (withUnassigned) {
            map.set(QString(), core::OrderedSet<domain::Group>{group(u"103"_s, u"Spare"_s)});
        }
        Taps taps;
        const auto shown = sheet(map, {}, taps);
        QStringList order;
        // Unlike entry(), this tests only the name's start, so every widget named "Filter..." adds
        // a text and must contain a QvLabel. The order compared is that of the object tree.
        for (const QWidget *row : shown->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(u"Filter"_s)) {
                order.append(row->findChild<QvLabel *>()->text());
            }
        }
        QStringList expected{u"Ground"_s, u"Hall"_s,  u"Desks"_s, u"Aisle"_s, u"Kitchen"_s,
                             u"Aisle"_s,  u"Attic"_s, u"Loft"_s,  u"Roof"_s};
        if (withUnassigned) {
            expected.append(u"Spare"_s);
        }
        QCOMPARE(order, expected);
        const auto labels = shown->findChildren<QvLabel *>();
        // Runs for both data rows, so the title must be there even when no "Spare" group follows
        // it.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const QvLabel *label) {
            return label->text() == m_texts->structure_filter_groups_without_room();
        }));
    }

    // A floor none of whose rooms is drawn takes no tap, its rooms' groups
    // still do; the selected floor taken again is chosen again; a room is
    // passed with the floor type.
    void tapsReachOnlyDrawnStructuresAndEveryGroup()
    {
        FilterAndGroupsSideSheet::RoomGroups map;
        map.set(u"r3"_s, core::OrderedSet<domain::Group>{group(u"104"_s, u"Roof"_s)});
        Taps taps;
        const auto shown = sheet(map, u"f1"_s, taps);
        for (const QString &text : {u"Ground"_s, u"Attic"_s, u"Loft"_s, u"Hall"_s, u"Roof"_s}) {
            QWidget *row = entry(*shown, text);
            QVERIFY2(row != nullptr, qPrintable(text));
            QTest::mouseClick(row, Qt::LeftButton);
        }
        // Of the five taps, Ground yields f1 and Hall yields r1; Attic and Loft yield nothing, and
        // Roof goes to the group list instead.
        QCOMPARE(taps.structures,
                 (QStringList{u"StructureType.floor:f1"_s, u"StructureType.floor:r1"_s}));
        QCOMPARE(taps.groups, QStringList{u"104"_s});
        QVERIFY(!entry(*shown, u"Attic"_s)->isEnabled());
        // Qt reports a widget as disabled when its parent is, so the Roof row must not be nested
        // inside a disabled floor or room row.
        QVERIFY(entry(*shown, u"Roof"_s)->isEnabled());
    }
};

QTEST_MAIN(TestFilterAndGroupsSideSheet)
#include "tst_filter_and_groups_side_sheet.moc"
