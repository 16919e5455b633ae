/*
 * Checks that a process container obtains its own holder from the registry, hands it to the
 * content builder and closes it when the container is destroyed. The factory keeps a second
 * reference to each holder, so the test can still inspect one after its container is gone.
 */
#include "core/service_registry.h"
#include "core/state_holder.h"
#include "presentation/shell/process_container.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

class CountingHolder : public core::StateHolder<int>
{
public:
    CountingHolder()
        : StateHolder(0)
    {}
};

} // namespace

class TestProcessContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holderLivesExactlyAsLongAsTheContainer()
    {
        core::ServiceRegistry registry;
        // Keeps the holders in creation order and alive past their containers; without it, the
        // isClosed() checks below would read destroyed objects.
        std::vector<std::shared_ptr<CountingHolder>> made;
        registry.registerFactory<CountingHolder>([&made](core::ServiceRegistry &) {
            made.push_back(std::make_shared<CountingHolder>());
            return made.back();
        });
        CountingHolder *built = nullptr;
        // The builder runs during construction, since `built` is compared straight afterwards.
        auto container = std::make_unique<ProcessContainer<CountingHolder>>(
            registry, [&built](CountingHolder &holder) {
                built = &holder;
                return new QLabel(u"content"_s);
            });
        QCOMPARE(built, made.at(0).get());
        QCOMPARE(&container->holder(), built);
        QVERIFY(qobject_cast<QLabel *>(container->content()));
        // Each container asks the registry for a holder of its own.
        auto other = std::make_unique<ProcessContainer<CountingHolder>>(
            registry, [](CountingHolder &) { return new QWidget; });
        QCOMPARE(&other->holder(), made.at(1).get());

        container.reset();
        // Lets pending events run before the closed flag is read. The second holder must still be
        // open, which shows that closing one container leaves the other's holder alone.
        test::flushEvents();
        QVERIFY(made.at(0)->isClosed());
        QVERIFY(!made.at(1)->isClosed());
        other.reset();
        test::flushEvents();
    }
};

QTEST_MAIN(TestProcessContainer)
#include "tst_process_container.moc"
