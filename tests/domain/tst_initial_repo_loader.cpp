/*
 * Checks the order in which OrbilumeInitialRepoLoader loads its repositories and that a failing
 * step ends the load. The fakes override the loading call and report to one shared Steps object,
 * which records the step and throws if it is the one picked to fail. The test then compares the
 * failure that came out of the load and the recorded names with a leading part of kAllSteps.
 */
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/fake_threshold_switch_repository.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::domain;

namespace {

/// Every step of the load writes its name here and fails when it is `failing`.
struct Steps
{
    // load() fills this struct by position, so calls has to stay ahead of failing.
    QStringList calls;
    QString failing;

    void enter(const QString &step)
    {
        // Recording comes before the check, so a failing step is itself the last entry in calls.
        calls.append(step);
        if (step == failing) {
            throw DomainErrorException(DomainError::technicalError);
        }
    }
};

class Logical : public test::FakeLogicalDeviceRepository
{
public:
    explicit Logical(Steps &steps)
        : m_steps(steps)
    {}
    QCoro::Task<core::OrderedSet<AnyLogicalDevice>> findAll() override
    {
        // This runs inside the coroutine, so an exception is kept in the task and rethrown to the
        // code awaiting it.
        m_steps.enter(QStringLiteral("logical devices"));
        co_return state();
    }

private:
    // The fakes hold Steps by reference, so it has to outlive them. In load() it is declared
    // before the loader and therefore destroyed after it.
    Steps &m_steps;
};

class Groups : public test::FakeGroupRepository
{
public:
    explicit Groups(Steps &steps)
        : m_steps(steps)
    {}
    QCoro::Task<core::OrderedSet<Group>> findAll() override
    {
        m_steps.enter(QStringLiteral("groups"));
        co_return state();
    }

private:
    Steps &m_steps;
};

class Location : public test::FakeLocationService
{
public:
    explicit Location(Steps &steps)
        : m_steps(steps)
    {}
    QCoro::Task<> reload() override
    {
        m_steps.enter(QStringLiteral("location"));
        // Without a co_return or co_await this body would not be a coroutine and would have no
        // task to return.
        co_return;
    }

private:
    Steps &m_steps;
};

class Physical : public test::FakePhysicalDeviceRepository
{
public:
    explicit Physical(Steps &steps)
        : m_steps(steps)
    {}
    QCoro::Task<core::OrderedSet<AnyPhysicalDevice>> findAll() override
    {
        m_steps.enter(QStringLiteral("physical devices"));
        co_return devices;
    }

private:
    Steps &m_steps;
};

class Thresholds : public test::FakeThresholdSwitchRepository
{
public:
    explicit Thresholds(Steps &steps)
        : m_steps(steps)
    {}
    QCoro::Task<> reload() override
    {
        m_steps.enter(QStringLiteral("threshold switches"));
        co_return;
    }

private:
    Steps &m_steps;
};

// The order is the one the loader must follow. The rows cut their expectations from the front, so
// a new step has to be inserted at its place in the load.
const QStringList kAllSteps{QStringLiteral("location"), QStringLiteral("logical devices"),
                            QStringLiteral("groups"), QStringLiteral("physical devices"),
                            QStringLiteral("threshold switches")};

} // namespace

class TestInitialRepoLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("failure");
        QTest::newRow("all steps") << QString() << kAllSteps << QStringLiteral("none");
        QTest::newRow("failing location reload loads no repository")
            << QStringLiteral("location") << kAllSteps.mid(0, 1)
            << toString(DomainError::technicalError);
        // Groups is the third step, so mid(0, 3) keeps location, logical devices and groups; the
        // two later steps must not start.
        QTest::newRow("failing groups stop the load")
            << QStringLiteral("groups") << kAllSteps.mid(0, 3)
            << toString(DomainError::technicalError);
    }
    void load()
    {
        QFETCH(QString, failing);
        Steps steps{{}, failing};
        OrbilumeInitialRepoLoader loader(
            std::make_shared<Logical>(steps), std::make_shared<Groups>(steps),
            std::make_shared<Location>(steps), std::make_shared<Physical>(steps),
            std::make_shared<Thresholds>(steps));
        // The load runs within this line, so calls can be compared only afterwards.
        QTEST(test::failureOf(loader.load()), "failure");
        QTEST(steps.calls, "calls");
    }
};

QTEST_GUILESS_MAIN(TestInitialRepoLoader)
#include "tst_initial_repo_loader.moc"
