/*
 * Checks the helpers that tie a subscription to a Listeners collection, so that one dispose ends
 * the subscriptions registered there. The sources are a channel, an event bus, an id map notifier
 * and a state notifier. The first three deliver from the event loop, so their tests flush before
 * looking at the result, while state listeners are called within the write itself. The stream, id
 * map and state listeners drop a repeat of the last value, and the event listener does so on
 * request.
 */
#include "core/broadcast_channel.h"
#include "core/event_listeners.h"
#include "core/id_map_update_listeners.h"
#include "core/state_listeners.h"
#include "core/stream_listeners.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace orbilume::core;
using namespace Qt::StringLiterals;
using orbilume::test::flushEvents;

namespace {

// The detail takes part in equality but is not read by the selector below, so an item can change
// while its selected value stays the same.
struct Item
{
    QString id() const { return key; }
    QString key;
    int value = 0;
    int detail = 0;
    bool operator==(const Item &) const = default;
};

// Compares by name alone, so a Dog and an Animal of the same name are equal. The row that drops
// equal repeats depends on this.
struct Animal : BusEvent
{
    explicit Animal(QString name)
        : name(std::move(name))
    {}
    QString name;
    friend bool operator==(const Animal &a, const Animal &b) { return a.name == b.name; }
};
struct Dog : Animal
{
    using Animal::Animal;
};
// Unrelated to Animal, so a subscription to Animal must not receive it.
struct Stone : BusEvent
{
};

// Starts at 0 and lets a test drive setState through set().
class Counter : public StateNotifier<int>
{
public:
    Counter()
        : StateNotifier(0)
    {}
    void set(int value) { setState(value); }
};

} // namespace

class TestListeners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void disposersRunOnceInRegistrationOrder()
    {
        Listeners listeners;
        QStringList ran;
        auto unregisterA = listeners.addDisposer([&ran] { ran << u"a"_s; });
        listeners.addDisposer([&ran] { ran << u"b"_s; });
        listeners.addDisposer([&ran] { ran << u"c"_s; });
        unregisterA();
        // A second call of the unregister function does nothing, and dispose() later skips this
        // entry as well. Disposer a therefore runs once in total.
        unregisterA();
        QCOMPARE(ran, QStringList{u"a"_s});
        listeners.dispose();
        QCOMPARE(ran, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(listeners.size(), 0);
        // The collection is empty by now, so nothing runs again.
        listeners.dispose();
        QCOMPARE(ran.size(), 3);
    }

    void streamListenerPassesOnlyChanges()
    {
        BroadcastChannel<int> channel;
        Listeners listeners;
        std::vector<std::optional<int>> seen;
        listenToNullableStream<int>(listeners, channel.stream(),
                                    [&seen](const std::optional<int> &v) { seen.push_back(v); });
        // Values are compared with the one just before, not with all seen so far: 1, 1, 2, 1
        // arrives as 1, 2, 1.
        for (int value : {1, 1, 2, 1}) {
            channel.add(value);
        }
        flushEvents();
        QCOMPARE(seen, (std::vector<std::optional<int>>{1, 2, 1}));

        listeners.dispose();
        channel.add(7);
        flushEvents();
        QCOMPARE(seen.size(), size_t(3));
    }

    // Four events are fired: Dog A, Stone, Animal A and Dog B. Stone does not match, which leaves
    // A, A, B, or A, B when the second A is dropped as equal to the first.
    void eventsReachSubscribersOfSupertypes_data()
    {
        QTest::addColumn<bool>("useCache");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every event") << false << QStringList{u"A"_s, u"A"_s, u"B"_s};
        QTest::newRow("equal repeats dropped") << true << QStringList{u"A"_s, u"B"_s};
    }
    void eventsReachSubscribersOfSupertypes()
    {
        QFETCH(bool, useCache);
        QFETCH(QStringList, expected);
        EventBus bus;
        Listeners listeners;
        QStringList animals;
        listenToEvent<Animal>(
            listeners, bus, [&animals](const Animal &event) { animals << event.name; }, useCache);
        bus.fire(Dog(u"A"_s));
        bus.fire(Stone());
        bus.fire(Animal(u"A"_s));
        bus.fire(Dog(u"B"_s));
        // Firing only queues the events, so no listener has run yet.
        QVERIFY(animals.isEmpty());
        flushEvents();
        QCOMPARE(animals, expected);
    }

    void idMapUpdateListenerFollowsOneId()
    {
        IdMapNotifier<Item> notifier({Item{u"x"_s, 1}, Item{u"y"_s, 1}});
        Listeners listeners;
        std::vector<std::optional<int>> calls;
        listenToIdMapUpdate<Item, int>(
            listeners, notifier, [] { return std::optional(u"x"_s); },
            [&calls](const std::optional<int> &value) { calls.push_back(value); },
            [](const std::optional<Item> &item) {
                // The selector is also asked about an absent item and must answer with an empty
                // value, not read from it.
                return item ? std::optional(item->value) : std::nullopt;
            });

        notifier.updateMap(OrderedSet<QString>{}, std::vector{Item{u"y"_s, 2}});
        flushEvents();
        QVERIFY(calls.empty());

        // The selected value was 1 in the store before as well. The first delivered change still
        // makes a call, as there is no earlier delivered value to compare with.
        notifier.updateMap(OrderedSet<QString>{}, std::vector{Item{u"x"_s, 1, 5}});
        flushEvents();
        QCOMPARE(calls, (std::vector<std::optional<int>>{1}));

        // The selected value is unchanged: no call.
        notifier.updateMap(OrderedSet<QString>{}, std::vector{Item{u"x"_s, 1, 6}});
        // The deletion of the followed id reaches the callback as an empty value.
        notifier.updateMap(OrderedSet<QString>{u"x"_s}, std::vector<Item>{});
        flushEvents();
        QCOMPARE(calls, (std::vector<std::optional<int>>{1, std::nullopt}));
    }

    void idMapUpdateListenerFollowsTheGetterAtDeliveryTime()
    {
        IdMapNotifier<Item> notifier({Item{u"x"_s, 1}, Item{u"y"_s, 1}});
        Listeners listeners;
        QString current = u"x"_s;
        std::vector<std::optional<Item>> calls;
        listenToIdMapUpdate<Item>(
            listeners, notifier, [&current] { return std::optional(current); },
            [&calls](const std::optional<Item> &value) { calls.push_back(value); });

        // Made while the getter still names x. By delivery it names y, so this change to y counts.
        notifier.updateMap(OrderedSet<QString>{}, std::vector{Item{u"y"_s, 2}});
        // The getter is asked when the change set arrives, not when it was made.
        current = u"y"_s;
        flushEvents();
        QCOMPARE(calls, (std::vector<std::optional<Item>>{Item{u"y"_s, 2}}));

        // Early end: the unregister function stops this subscription only.
        auto unregister = listenToIdMapUpdate<Item>(
            listeners, notifier, [] { return std::optional(u"y"_s); },
            [&calls](const std::optional<Item> &) { calls.push_back(std::nullopt); });
        unregister();
        notifier.updateMap(OrderedSet<QString>{u"y"_s}, std::vector<Item>{});
        flushEvents();
        // Both callbacks would add an empty value for the deletion. One such entry means that only
        // the first subscription, still following y, was called.
        QCOMPARE(calls, (std::vector<std::optional<Item>>{Item{u"y"_s, 2}, std::nullopt}));
        QCOMPARE(listeners.size(), 1);
    }

    void idMapUpdateListenerWithoutIdNeverCalls()
    {
        IdMapNotifier<Item> notifier({Item{u"x"_s, 1}});
        Listeners listeners;
        int calls = 0;
        listenToIdMapUpdate<Item>(
            listeners, notifier, [] { return std::optional<QString>(); },
            [&calls](const std::optional<Item> &) { ++calls; });
        // Touches a stored id and a new one, but with no id from the getter there is nothing to
        // follow.
        notifier.updateMap(OrderedSet<QString>{u"x"_s}, std::vector{Item{u"z"_s, 1}});
        flushEvents();
        QCOMPARE(calls, 0);
    }

    void stateListenerFiresImmediatelyAndSynchronously()
    {
        Counter counter;
        Listeners listeners;
        std::vector<int> seen;
        listenToState<int>(listeners, counter, [&seen](const int &v) { seen.push_back(v); });
        // The current value arrives during the subscription, without a flush.
        QCOMPARE(seen, std::vector<int>{0});
        counter.set(3);
        counter.set(3);
        QCOMPARE(seen, (std::vector<int>{0, 3}));
        listeners.dispose();
        counter.set(4);
        QCOMPARE(seen.size(), size_t(2));
        // Disposing must also take the listener off the notifier, not just silence it.
        QVERIFY(!counter.hasListeners());
    }
};

QTEST_GUILESS_MAIN(TestListeners)
#include "tst_listeners.moc"
