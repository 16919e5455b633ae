/*
 * Checks a notifier that stores objects by id and publishes its effective changes as change sets
 * on a stream, together with the id, map and ordered container helpers. A write changes the store
 * at once, but the stream delivers from the event loop. The notifier tests therefore subscribe a
 * recorder before the write, may read the store straight after it, and call flushEvents or skip a
 * frame before they read the recorder. OrderedSet and OrderedMap compare without regard to order,
 * so a test that is about order compares toVector() results instead.
 */
#include "core/collection_extensions.h"
#include "core/event_loop.h"
#include "core/id_extensions.h"
#include "core/id_map_notifier.h"
#include "core/map_extensions.h"
#include "core/value_state_notifier.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume::core;
using namespace Qt::StringLiterals;
using orbilume::test::flushEvents;
using orbilume::test::runTask;
using orbilume::test::StreamRecorder;

namespace {

// Equality covers the value as well as the key. Two items with one id and different values are
// thus unequal, which is how the tests tell a real change from a repeat.
struct Item
{
    QString id() const { return key; }
    QString key;
    int value = 0;
    bool operator==(const Item &) const = default;
};

Item item(const char *key, int value = 0)
{
    return Item{QString::fromLatin1(key), value};
}

// Keeps the order of the arguments, which matters where the set is a request, as in getMany.
// ids({}) gives an empty set.
OrderedSet<QString> ids(std::initializer_list<const char *> keys)
{
    OrderedSet<QString> result;
    for (const char *key : keys) {
        result.insert(QString::fromLatin1(key));
    }
    return result;
}

// Records what the hook saw and what the store held at that moment.
class HookedNotifier : public IdMapNotifier<Item>
{
public:
    using IdMapNotifier::IdMapNotifier;
    // Stays at 0 as long as the calls have no effect, so it also shows that the hook is skipped
    // for them.
    int hookCalls = 0;
    // Empty until the hook runs with at least one updated object. It is also set to empty when the
    // first updated id is not stored yet.
    std::optional<Item> storedAtHook;

protected:
    // Looks up the first updated id in the store while the hook runs. The result is the old
    // object, because the store is changed only after the hook returns.
    void beforeUpdate(const OrderedSet<QString> &, const OrderedSet<Item> &updated) override
    {
        ++hookCalls;
        // A change set made only of deletions has no first object to ask for.
        if (!updated.isEmpty()) {
            storedAtHook = get(updated.first().id());
        }
    }
};

} // namespace

class TestIdMapNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateMapPublishesOnlyEffectiveChanges()
    {
        // The hook is not reached by this construction: the count below is still 0 after it.
        HookedNotifier notifier({item("a", 1), item("b", 2)});
        StreamRecorder recorder(notifier.stream());

        // Equal objects and unknown ids: nothing happens at all.
        notifier.updateMap(ids({"x"}), std::vector{item("a", 1)});
        // Delivery is queued, so without this flush the empty recorder would prove nothing.
        flushEvents();
        QVERIFY(recorder.values().empty());
        QCOMPARE(notifier.hookCalls, 0);

        // Four cases in one call: b is stored and goes, x is unknown and is dropped from the
        // change set, a changes from 1 to 5, and c is new.
        notifier.updateMap(ids({"b", "x"}), std::vector{item("a", 5), item("c", 3)});
        QCOMPARE(notifier.storedAtHook, std::optional(item("a", 1)));
        // Read before the flush: the store already has its new content while the recorder is still
        // waiting.
        QCOMPARE(notifier.ids().toVector(), (std::vector<QString>{u"a"_s, u"c"_s}));
        flushEvents();
        QCOMPARE(recorder.values().size(), size_t(1));
        const auto &update = recorder.values().front();
        QCOMPARE(update.deleted(), ids({"b"}));
        QCOMPARE(update.updated(), (OrderedSet<Item>{item("a", 5), item("c", 3)}));
        QVERIFY(update.isDeleting(u"b"_s));
        QVERIFY(update.isUpdating(u"c"_s));
        // The unknown x was filtered out before publishing, so a listener interested in x is not
        // disturbed. An empty set of ids is likewise affected by nothing.
        QVERIFY(!update.isAffectingAny(ids({"x"})));
        QVERIFY(!update.isAffectingAny(ids({})));
    }

    // An id named on both sides is absent from the store afterwards, yet the change set carries it
    // in both sets. The two questions about it do not overlap: isUpdating answers true and
    // isDeleting false.
    void idBothDeletedAndUpdatedEndsUpAbsent()
    {
        IdMapNotifier<Item> notifier({item("a", 1)});
        StreamRecorder recorder(notifier.stream());
        notifier.updateMap(ids({"a"}), std::vector{item("a", 2)});
        QVERIFY(!notifier.hasId(u"a"_s));
        flushEvents();
        const auto &update = recorder.values().front();
        QCOMPARE(update.deleted(), ids({"a"}));
        QCOMPARE(update.updated(), OrderedSet<Item>{item("a", 2)});
        QVERIFY(update.isUpdating(u"a"_s));
        QVERIFY(!update.isDeleting(u"a"_s));
    }

    void initReplacesContent()
    {
        IdMapNotifier<Item> notifier({item("a"), item("b"), item("c")});
        StreamRecorder recorder(notifier.stream());
        // The first call empties the store and publishes the three deletions. The second finds
        // nothing left to change, so exactly one change set arrives.
        notifier.init(std::vector<Item>{});
        notifier.init(std::vector<Item>{});
        flushEvents();
        QCOMPARE(recorder.values().size(), size_t(1));
        QCOMPARE(recorder.values().front().deleted(), ids({"a", "b", "c"}));
    }

    void initWithTheSameContentPublishesNothing()
    {
        HookedNotifier notifier({item("a", 1), item("b", 2)});
        StreamRecorder recorder(notifier.stream());
        // The same objects in another order count as the same content, because init compares by id
        // and value, not by position.
        notifier.init(std::vector{item("b", 2), item("a", 1)});
        flushEvents();
        QVERIFY(recorder.values().empty());
        QCOMPARE(notifier.hookCalls, 0);

        // One stored id left out, one changed, one new: one change set.
        notifier.init(std::vector{item("b", 3), item("c", 1)});
        QCOMPARE(notifier.ids().toVector(), (std::vector<QString>{u"b"_s, u"c"_s}));
        flushEvents();
        QCOMPARE(recorder.values().size(), size_t(1));
        QCOMPARE(recorder.values().front().deleted(), ids({"a"}));
        QCOMPARE(recorder.values().front().updated(),
                 (OrderedSet<Item>{item("b", 3), item("c", 1)}));
    }

    void removingManyIdsKeepsTheOrderOfTheRest()
    {
        IdMapNotifier<Item> notifier(
            {item("a"), item("b"), item("c"), item("d"), item("e"), item("f")});
        // The ids to remove are out of order and include the unknown x, so neither may disturb
        // what is left.
        notifier.updateMap(ids({"e", "b", "x", "c"}), std::vector<Item>{});
        QCOMPARE(notifier.ids().toVector(), (std::vector<QString>{u"a"_s, u"d"_s, u"f"_s}));
        // f moved from the sixth to the third place. A lookup by id has to find it there.
        QCOMPARE(notifier.get(u"f"_s), std::optional(item("f")));
        QVERIFY(!notifier.hasId(u"e"_s));
        // A removed id that comes back counts as new: b goes to the end, not to its old place
        // between a and d.
        notifier.updateMap(ids({}), std::vector{item("b", 1)});
        QCOMPARE(notifier.ids().toVector(), (std::vector<QString>{u"a"_s, u"d"_s, u"f"_s, u"b"_s}));
    }

    void deliveryIsQueuedAndReachesOnlyEarlierSubscribers()
    {
        IdMapNotifier<Item> notifier;
        StreamRecorder early(notifier.stream());
        notifier.updateMap(ids({}), std::vector{item("a")});
        QVERIFY(notifier.hasId(u"a"_s));
        QVERIFY(early.values().empty());
        // Subscribes after the write but before the delivery. The change set belongs to those who
        // were listening when it was made, so this recorder stays empty.
        StreamRecorder late(notifier.stream());
        runTask([]() -> QCoro::Task<> { co_await skipFrame(); }());
        QCOMPARE(early.values().size(), size_t(1));
        QVERIFY(late.values().empty());
    }

    void getManyAndGetUpdatesKeepRequestedOrder()
    {
        IdMapNotifier<Item> notifier({item("a", 1), item("b", 2), item("c", 3)});
        // Ids that are not stored are skipped: c, x, a gives two objects, c and then a.
        QCOMPARE(notifier.getMany(ids({"c", "x", "a"})).toVector(),
                 (std::vector{item("c", 3), item("a", 1)}));

        const IdMapUpdate<Item> update(ids({}), OrderedSet<Item>{item("a", 9)});
        // Unlike getMany, getUpdates keeps a requested id without an object. b is not in the
        // change set and comes back as a key with an empty value.
        const auto updates = update.getUpdates(ids({"b", "a"}));
        QCOMPARE(updates.keys().toVector(), (std::vector<QString>{u"b"_s, u"a"_s}));
        QCOMPARE(*updates.find(u"a"_s), std::optional(item("a", 9)));
        QCOMPARE(*updates.find(u"b"_s), std::optional<Item>());
    }

    void disposeEndsPublishing()
    {
        IdMapNotifier<Item> notifier;
        StreamRecorder recorder(notifier.stream());
        // Disposal ends the stream, which the recorder sees as done. A later updateMap is still
        // accepted but reaches no one.
        runTask(notifier.onDispose());
        QVERIFY(recorder.isDone());
        notifier.updateMap(ids({}), std::vector{item("a")});
        flushEvents();
        QVERIFY(recorder.values().empty());
    }

    void valueStateNotifierPublishesChangesOnly()
    {
        ValueStateNotifier<int> notifier(1);
        StreamRecorder recorder(notifier.stream());
        // Equal to the starting value, so nothing is published. Of the three calls only the step
        // from 1 to 2 gets through, and subscribing does not deliver the current value either.
        notifier.updateState(1);
        notifier.updateState(2);
        notifier.updateState(2);
        flushEvents();
        QCOMPARE(recorder.values(), std::vector<int>{2});
        QCOMPARE(notifier.state(), 2);
    }

    void idCollectionHelpers()
    {
        const std::vector<Item> list{item("a", 1), item("b", 2), item("c", 3)};
        // The list form keeps the position, the set form moves to the end.
        QCOMPARE(replaceById(list, item("b", 9)),
                 (std::vector{item("a", 1), item("b", 9), item("c", 3)}));
        // With no object of that id to replace, the new one is appended.
        QCOMPARE(replaceById(list, item("x", 9)),
                 (std::vector{item("a", 1), item("b", 2), item("c", 3), item("x", 9)}));
        const OrderedSet<Item> set(list);
        QCOMPARE(replaceById(set, item("b", 9)).toVector(),
                 (std::vector{item("a", 1), item("c", 3), item("b", 9)}));
        // Both old objects are taken out first and the new ones follow in the order given, so c
        // comes before a although the set had a first.
        QCOMPARE(replaceByIds(set, std::vector{item("c", 7), item("a", 8)}).toVector(),
                 (std::vector{item("b", 2), item("c", 7), item("a", 8)}));
        QCOMPARE(removeById(list, u"a"_s), (std::vector{item("b", 2), item("c", 3)}));
        QCOMPARE(removeByIds(set, ids({"a", "c"})), std::vector{item("b", 2)});
        QCOMPARE(getById(list, u"c"_s), std::optional(item("c", 3)));
        QCOMPARE(getById(list, u"x"_s), std::optional<Item>());
        QVERIFY(containsId(set, u"b"_s));
        QVERIFY(!containsId(set, u"x"_s));
        QCOMPARE(indexOfId(list, u"c"_s), 2);
        QCOMPARE(indexOfId(list, u"x"_s), -1);
        QCOMPARE(idsOf(list), (std::vector<QString>{u"a"_s, u"b"_s, u"c"_s}));
        // For a repeated id the first occurrence decides the place and the last one the value: a
        // stays in front of b and holds 3.
        const auto map = toIdMap(std::vector{item("a", 1), item("b", 2), item("a", 3)});
        QCOMPARE(map.keys().toVector(), (std::vector<QString>{u"a"_s, u"b"_s}));
        QCOMPARE(*map.find(u"a"_s), item("a", 3));
    }

    void mapHelpers()
    {
        OrderedMap<QString, int> values;
        // The result tells whether the map changed: true for a new key or another value, false for
        // an equal one. deleteKey and ensureKey answer in the same way.
        QVERIFY(updateValue(values, u"a"_s, 1));
        QVERIFY(!updateValue(values, u"a"_s, 1));
        QVERIFY(updateValue(values, u"a"_s, 2));
        QVERIFY(deleteKey(values, u"a"_s));
        QVERIFY(!deleteKey(values, u"a"_s));

        OrderedMap<QString, std::optional<int>> optional;
        // Adds the key with an empty value, so a is present but holds nothing. The lookups below
        // depend on that.
        QVERIFY(ensureKey(optional, u"a"_s));
        QVERIFY(!ensureKey(optional, u"a"_s));
        optional.set(u"b"_s, 5);
        QCOMPARE(getValue(optional, u"a"_s), std::optional<int>());
        QCOMPARE(getValue(optional, u"b"_s), std::optional(5));
        // A missing id is kept in the result with an empty value, so x appears beside b in the
        // requested order.
        const auto selected = getByIds(optional, ids({"b", "x"}));
        QCOMPARE(selected.keys().toVector(), (std::vector<QString>{u"b"_s, u"x"_s}));
        QCOMPARE(*selected.find(u"x"_s), std::optional<int>());
        QCOMPARE(getKeyByValue(optional, 5), std::optional(u"b"_s));
        // An empty value can be searched for like any other and finds a. A value held by no key
        // gives an empty result.
        QCOMPARE(getKeyByValue(optional, std::nullopt), std::optional(u"a"_s));
        QCOMPARE(getKeyByValue(optional, 6), std::optional<QString>());

        OrderedMap<QString, Item> byId;
        QCOMPARE(setById(byId, item("z", 4)), item("z", 4));
        QCOMPARE(byId.value(u"z"_s), std::optional(item("z", 4)));
    }

    void orderedContainersCompareIgnoringOrder()
    {
        QCOMPARE((OrderedSet<int>{1, 2, 3}), (OrderedSet<int>{3, 1, 2}));
        QVERIFY(!(OrderedSet<int>{1, 2} == OrderedSet<int>{1, 2, 3}));
        OrderedMap<QString, int> map{{u"b"_s, 1}, {u"a"_s, 2}};
        // Writing to an existing key replaces its value in place, and removing an absent key does
        // nothing, so b is still first.
        map.set(u"b"_s, 5);
        map.remove(u"x"_s);
        QCOMPARE(map.keys().toVector(), (std::vector<QString>{u"b"_s, u"a"_s}));
        QCOMPARE(map, (OrderedMap<QString, int>{{u"a"_s, 2}, {u"b"_s, 5}}));
        QCOMPARE(toggleItem(OrderedSet<int>{1, 2}, 1).toVector(), std::vector<int>{2});
        QCOMPARE(toggleItem(OrderedSet<int>{1, 2}, 3).toVector(), (std::vector<int>{1, 2, 3}));
        // Toggling on a list also yields a set: the second 1 collapses into the first before 3 is
        // added.
        QCOMPARE(toggleItem(std::vector<int>{1, 2, 1}, 3).toVector(), (std::vector<int>{1, 2, 3}));
        OrderedMap<int, int> many{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
        // Counts the entries removed, not the keys given: 9 is absent, so three keys make 2.
        QCOMPARE(many.removeAll(std::vector<int>{3, 9, 1}), 2);
        QCOMPARE(many.keys().toVector(), (std::vector<int>{2, 4}));
        QCOMPARE(*many.find(4), 4);
    }

    // The rows remove keys from a map of 1 to 5. Here count is the number of entries that really
    // go: the keys 2, 9, 2, 4 give 2, as 9 is absent and the second 2 finds nothing.
    void removingManyKeysKeepsTheRestInOrder_data()
    {
        QTest::addColumn<std::vector<int>>("removed");
        QTest::addColumn<std::vector<int>>("kept");
        QTest::addColumn<int>("count");
        QTest::newRow("none present")
            << std::vector<int>{9, 10} << std::vector<int>{1, 2, 3, 4, 5} << 0;
        QTest::newRow("the first") << std::vector<int>{1} << std::vector<int>{2, 3, 4, 5} << 1;
        QTest::newRow("the last") << std::vector<int>{5} << std::vector<int>{1, 2, 3, 4} << 1;
        QTest::newRow("every other, given backwards")
            << std::vector<int>{5, 3, 1} << std::vector<int>{2, 4} << 3;
        QTest::newRow("a key given twice")
            << std::vector<int>{2, 9, 2, 4} << std::vector<int>{1, 3, 5} << 2;
        QTest::newRow("all") << std::vector<int>{4, 2, 5, 1, 3} << std::vector<int>{} << 5;
    }

    // The kept entries keep their order and their values, and the index
    // finds each at its new place: a later write replaces in place and a
    // new key goes to the end.
    void removingManyKeysKeepsTheRestInOrder()
    {
        QFETCH(std::vector<int>, removed);
        QFETCH(std::vector<int>, kept);
        QFETCH(int, count);
        OrderedMap<int, int> map{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};
        QCOMPARE(map.removeAll(removed), qsizetype(count));
        QCOMPARE(map.keys().toVector(), kept);
        for (const int key : kept) {
            QCOMPARE(map.value(key), std::optional(key * 10));
        }
        for (const int key : removed) {
            QVERIFY(!map.contains(key));
        }
        // The row that removes all keys leaves kept empty, and back() needs an element.
        if (!kept.empty()) {
            map.set(kept.back(), 0);
            QCOMPARE(map.keys().toVector(), kept);
            QCOMPARE(map.value(kept.back()), std::optional(0));
        }
        // No row mentions 6, so it is a new key for the map in each of them and must land behind
        // the kept ones.
        map.set(6, 60);
        kept.push_back(6);
        QCOMPARE(map.keys().toVector(), kept);
        QCOMPARE(map.size(), qsizetype(kept.size()));
    }
};

// Runs without a GUI but with a core application, whose event loop the queued deliveries need.
QTEST_GUILESS_MAIN(TestIdMapNotifier)
#include "tst_id_map_notifier.moc"
