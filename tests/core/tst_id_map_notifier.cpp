#include "core/collection_extensions.h"
#include "core/event_loop.h"
#include "core/id_map_notifier.h"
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
    int hookCalls = 0;
    std::optional<Item> storedAtHook;

protected:
    void beforeUpdate(const OrderedSet<QString> &, const OrderedSet<Item> &updated) override
    {
        ++hookCalls;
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
        HookedNotifier notifier({item("a", 1), item("b", 2)});
        StreamRecorder recorder(notifier.stream());

        // Equal objects and unknown ids: nothing happens at all.
        notifier.updateMap(ids({"x"}), std::vector{item("a", 1)});
        flushEvents();
        QVERIFY(recorder.values().empty());
        QCOMPARE(notifier.hookCalls, 0);

        notifier.updateMap(ids({"b", "x"}), std::vector{item("a", 5), item("c", 3)});
        QCOMPARE(notifier.storedAtHook, std::optional(item("a", 1)));
        QCOMPARE(notifier.ids().toVector(), (std::vector<QString>{u"a"_s, u"c"_s}));
        flushEvents();
        QCOMPARE(recorder.values().size(), size_t(1));
        const auto &update = recorder.values().front();
        QCOMPARE(update.deleted(), ids({"b"}));
        QCOMPARE(update.updated(), (OrderedSet<Item>{item("a", 5), item("c", 3)}));
        QVERIFY(update.isDeleting(u"b"_s));
        QVERIFY(update.isUpdating(u"c"_s));
        QVERIFY(!update.isAffectingAny(ids({"x"})));
        QVERIFY(!update.isAffectingAny(ids({})));
    }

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
        notifier.init(std::vector<Item>{});
        notifier.init(std::vector<Item>{});
        flushEvents();
        QCOMPARE(recorder.values().size(), size_t(1));
        QCOMPARE(recorder.values().front().deleted(), ids({"a", "b", "c"}));
    }

    void deliveryIsQueuedAndReachesOnlyEarlierSubscribers()
    {
        IdMapNotifier<Item> notifier;
        StreamRecorder early(notifier.stream());
        notifier.updateMap(ids({}), std::vector{item("a")});
        QVERIFY(notifier.hasId(u"a"_s));
        QVERIFY(early.values().empty());
        StreamRecorder late(notifier.stream());
        runTask([]() -> QCoro::Task<> { co_await skipFrame(); }());
        QCOMPARE(early.values().size(), size_t(1));
        QVERIFY(late.values().empty());
    }

    void getManyAndGetUpdatesKeepRequestedOrder()
    {
        IdMapNotifier<Item> notifier({item("a", 1), item("b", 2), item("c", 3)});
        QCOMPARE(notifier.getMany(ids({"c", "x", "a"})).toVector(),
                 (std::vector{item("c", 3), item("a", 1)}));

        const IdMapUpdate<Item> update(ids({}), OrderedSet<Item>{item("a", 9)});
        const auto updates = update.getUpdates(ids({"b", "a"}));
        QCOMPARE(updates.keys().toVector(), (std::vector<QString>{u"b"_s, u"a"_s}));
        QCOMPARE(*updates.find(u"a"_s), std::optional(item("a", 9)));
        QCOMPARE(*updates.find(u"b"_s), std::optional<Item>());
    }

    void disposeEndsPublishing()
    {
        IdMapNotifier<Item> notifier;
        StreamRecorder recorder(notifier.stream());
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
        notifier.updateState(1);
        notifier.updateState(2);
        notifier.updateState(2);
        flushEvents();
        QCOMPARE(recorder.values(), std::vector<int>{2});
        QCOMPARE(notifier.state(), 2);
    }

    void orderedContainersCompareIgnoringOrder()
    {
        QCOMPARE((OrderedSet<int>{1, 2, 3}), (OrderedSet<int>{3, 1, 2}));
        QVERIFY(!(OrderedSet<int>{1, 2} == OrderedSet<int>{1, 2, 3}));
        OrderedMap<QString, int> map{{u"b"_s, 1}, {u"a"_s, 2}};
        map.set(u"b"_s, 5);
        map.remove(u"x"_s);
        QCOMPARE(map.keys().toVector(), (std::vector<QString>{u"b"_s, u"a"_s}));
        QCOMPARE(map, (OrderedMap<QString, int>{{u"a"_s, 2}, {u"b"_s, 5}}));
        QCOMPARE(toggleItem(OrderedSet<int>{1, 2}, 1).toVector(), std::vector<int>{2});
        QCOMPARE(toggleItem(OrderedSet<int>{1, 2}, 3).toVector(), (std::vector<int>{1, 2, 3}));
    }
};

QTEST_GUILESS_MAIN(TestIdMapNotifier)
#include "tst_id_map_notifier.moc"
