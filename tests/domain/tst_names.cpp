/*
 * Checks how names are validated, compared and sorted, how entities build on that, and when an
 * update leads to a write. Validation is tried on three name types with the same texts, since
 * their limits and permitted characters differ. Ordering goes from the natural comparison of
 * strings through names to entities, where the id settles ties. The update tests run the mixin's
 * coroutine against an in-memory repository, whose write counter shows whether a change was
 * detected.
 */
#include "domain/domain_error.h"
#include "domain/entity.h"
#include "domain/name.h"
#include "domain/natural_compare.h"
#include "domain/update_mixin.h"
#include "support/run_task.h"

#include <QTest>

#include <algorithm>

using namespace orbilume::domain;

namespace {

// Smallest concrete entity. Its name bypasses validation, so tests may use any text, though it is
// still trimmed.
class Thing : public Entity
{
public:
    Thing(QString id, QString name)
        : Entity(std::move(id), Name::withoutValidation(name))
    {}
    // The defaulted comparison covers the base class, and as there are no further fields, id and
    // name decide equality.
    bool operator==(const Thing &) const = default;
};

/// A repository over a fixed store that counts its writes.
class ThingRepository : public UpdateMixin<Thing>
{
public:
    // The ids are taken by value because a coroutine keeps its value parameters in its own frame;
    // a reference could dangle once the coroutine is suspended. Unknown ids are left out of the
    // result without an error.
    QCoro::Task<orbilume::core::OrderedSet<Thing>>
    findByIds(orbilume::core::OrderedSet<QString> ids) override
    {
        orbilume::core::OrderedSet<Thing> found;
        for (const Thing &thing : stored) {
            if (ids.contains(thing.id())) {
                found.insert(thing);
            }
        }
        co_return found;
    }
    // Stands in for the write: it counts the call and hands back the changed entity but leaves the
    // store untouched, so tests look at the counter and not at the stored list.
    QCoro::Task<Thing> applyChangedAttributes(Thing, Thing changed) override
    {
        ++writes;
        co_return changed;
    }

    QList<Thing> stored;
    int writes = 0;
};

// Reduces a comparison result to -1, 0 or 1, so that the tests depend on its sign and not on its
// size.
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

class TestNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("structure");
        const auto allowed = toString(NameValidity::allowed);
        const auto tooLong = toString(NameValidity::tooLong);
        const auto empty = toString(NameValidity::empty);
        const auto forbidden = toString(NameValidity::forbiddenCharacters);
        QTest::newRow("32 characters") << QString(32, u'a') << allowed << allowed << allowed;
        // A plain name may have 32 characters, the other two kinds 40. Hence 33 is too long for
        // the first only, and 41 for all three.
        QTest::newRow("33 characters") << QString(33, u'a') << tooLong << allowed << allowed;
        QTest::newRow("40 characters") << QString(40, u'7') << tooLong << allowed << allowed;
        QTest::newRow("41 digits") << QString(41, u'7') << tooLong << tooLong << tooLong;
        // The text has 36 characters as typed but passes, because the length is taken after
        // trimming.
        QTest::newRow("32 plus blanks around")
            << (u"  "_qs + QString(32, u'a') + u"\t\n"_qs) << allowed << allowed << allowed;
        // Without any visible character a group name reports forbidden characters, while the other
        // two kinds report empty.
        QTest::newRow("blanks only") << QStringLiteral("   ") << empty << forbidden << empty;
        QTest::newRow("empty") << QString() << empty << forbidden << empty;
        QTest::newRow("underscore") << QStringLiteral("Hall_1") << allowed << forbidden << allowed;
        // Group names accept umlauts, dashes, the ellipsis, the asterisk and the backslash, but
        // the rows around this one show that underscore, slash and an accented e are refused.
        QTest::newRow("german and dashes")
            << QStringLiteral("Flur Süd – Ost… *1.\\ß—Ä") << allowed << allowed << allowed;
        QTest::newRow("slash") << QStringLiteral("A/B") << allowed << forbidden << allowed;
        QTest::newRow("accented e") << QStringLiteral("Café") << allowed << forbidden << allowed;
    }
    void nameRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, structure);
        QCOMPARE(toString(Name::validate(text)), name);
        QCOMPARE(toString(GroupName::validate(text)), group);
        QCOMPARE(toString(StructureEntityName::validate(text)), structure);
        if (name == toString(NameValidity::allowed)) {
            QCOMPARE(Name::withValidation(text).text(), text.trimmed());
        } else {
            // A refused text makes withValidation() throw, so a caller that must accept existing
            // names of any length has to use the other factory.
            QVERIFY_THROWS_EXCEPTION(DomainErrorException, Name::withValidation(text));
            // The non-validating constructor takes any length, trimmed.
            QCOMPARE(Name::withoutValidation(text).text(), text.trimmed());
        }
        if (group != toString(NameValidity::allowed)) {
            // The exception macro checks only the type. Catching by hand also gives access to the
            // error code, which is the same whether the text was too long or had forbidden
            // characters.
            try {
                GroupName::withValidation(text);
                QFAIL("no DomainErrorException");
            } catch (const DomainErrorException &error) {
                QCOMPARE(toString(error.error), toString(DomainError::nameValidation));
            }
        }
    }

    void structureNameExists()
    {
        const orbilume::core::OrderedSet<QString> siblings{QStringLiteral("Kitchen")};
        // The text is trimmed before it is looked up among the siblings, but letter case counts,
        // so kitchen may stand beside Kitchen.
        QCOMPARE(toString(StructureEntityName::validate(QStringLiteral(" Kitchen "), siblings)),
                 toString(NameValidity::nameAlreadyExists));
        QCOMPARE(toString(StructureEntityName::validate(QStringLiteral("kitchen"), siblings)),
                 toString(NameValidity::allowed));
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("9 before 10") << QStringLiteral("room 9") << QStringLiteral("room 10") << -1;
        QTest::newRow("2 before 10") << QStringLiteral("a2") << QStringLiteral("a10") << -1;
        QTest::newRow("numbers inside") << QStringLiteral("f2 r10") << QStringLiteral("f2 r9") << 1;
        QTest::newRow("prefix first") << QStringLiteral("room") << QStringLiteral("room 1") << -1;
        QTest::newRow("equal") << QStringLiteral("x12y") << QStringLiteral("x12y") << 0;
        // Digit runs compare by value, and leading zeros break a tie only when nothing else
        // differs. So a1 comes before a01, yet a01b comes before a1c because b and c decide first.
        QTest::newRow("fewer leading zeros first")
            << QStringLiteral("a1") << QStringLiteral("a01") << -1;
        QTest::newRow("value before zeros")
            << QStringLiteral("a01b") << QStringLiteral("a1c") << -1;
        // These numbers exceed a 64-bit integer, so the comparison must not depend on parsing the
        // digits into one.
        QTest::newRow("long numbers") << QStringLiteral("n99999999999999999999")
                                      << QStringLiteral("n100000000000000000000") << -1;
        QTest::newRow("digit before letter") << QStringLiteral("1") << QStringLiteral("a") << -1;
    }
    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(sign(naturalCompare(a, b)), expected);
        // Swapping the arguments must flip the sign; std::sort relies on such consistency.
        QCOMPARE(sign(naturalCompare(b, a)), -expected);
    }

    void nameOrderIgnoresCase()
    {
        const Name upper = Name::withoutValidation(QStringLiteral("Hall"));
        const Name lower = Name::withoutValidation(QStringLiteral("hall"));
        // A result of 0 does not mean equal names. Whoever wants to detect a rename has to use ==,
        // or a change in letter case goes unnoticed.
        QCOMPARE(upper.compareTo(lower), 0);
        QVERIFY(!(upper == lower));
    }

    void entityOrder()
    {
        std::vector<Thing> things{
            Thing(QStringLiteral("/3"), QStringLiteral("Lamp 10")),
            Thing(QStringLiteral("/2"), QStringLiteral("Lamp 2")),
            Thing(QStringLiteral("/b"), QStringLiteral("Desk")),
            Thing(QStringLiteral("/a"), QStringLiteral("Desk")),
        };
        std::sort(things.begin(), things.end(), EntityLess());
        QStringList ids;
        for (const auto &thing : things) {
            ids << thing.id();
        }
        // Names come first, in natural order, so Lamp 2 precedes Lamp 10. The two entities named
        // Desk are then ordered by id, which puts /a before /b.
        QCOMPARE(ids, (QStringList{u"/a"_qs, u"/b"_qs, u"/2"_qs, u"/3"_qs}));
        QCOMPARE(things[0].compareIdTo(things[1]), -1);
    }

    void updateWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("writes");
        QTest::newRow("equal to the stored one") << u"/1"_qs << u"Desk"_qs << 0;
        QTest::newRow("renamed") << u"/1"_qs << u"Table"_qs << 1;
        // Ordering would treat desk and Desk as the same, but the update compares for equality and
        // therefore writes.
        QTest::newRow("differs only in letter case") << u"/1"_qs << u"desk"_qs << 1;
    }
    void updateWritesOnlyWhatChanged()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(int, writes);
        ThingRepository repository;
        repository.stored = {Thing(u"/1"_qs, u"Desk"_qs), Thing(u"/2"_qs, u"Lamp"_qs)};
        const Thing given(id, name);
        // The caller gets an entity equal to the given one whether or not a write took place.
        QVERIFY(orbilume::test::runTask(repository.update(given)) == given);
        QCOMPARE(repository.writes, writes);
    }

    void updateOfAnUnknownEntityFails()
    {
        ThingRepository repository;
        // The store is empty, so the lookup finds nothing and the update fails before it writes.
        // The task is run inside the macro because an exception in a coroutine surfaces only when
        // its result is fetched.
        QVERIFY_THROWS_EXCEPTION(DomainErrorException, orbilume::test::runTask(repository.update(
                                                           Thing(u"/9"_qs, u"X"_qs))));
        QCOMPARE(repository.writes, 0);
    }

    void entityEquality()
    {
        // Surrounding blanks vanish when the name is built, so they do not affect equality; letter
        // case and id do.
        QVERIFY(Thing(u"/1"_qs, u"A"_qs) == Thing(u"/1"_qs, u" A "_qs));
        QVERIFY(!(Thing(u"/1"_qs, u"A"_qs) == Thing(u"/1"_qs, u"a"_qs)));
        QVERIFY(!(Thing(u"/1"_qs, u"A"_qs) == Thing(u"/2"_qs, u"A"_qs)));
        // The id for "none" is a real text, so testing an id with isEmpty() would not recognise
        // it.
        QCOMPARE(Entity::emptyId(), QStringLiteral("emptyId"));
    }
};

QTEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
