#include "core/service_registry.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume::core;

namespace {
struct Api
{
    virtual ~Api() = default;
    virtual QString kind() const = 0;
};
struct RawApi : Api
{
    QString kind() const override { return QStringLiteral("raw"); }
};
} // namespace

class TestServiceRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unnamedAndNamedLookups()
    {
        ServiceRegistry registry;
        registry.registerSingleton<Api>(std::make_shared<RawApi>(), QStringLiteral("rest"));
        QVERIFY(!registry.isRegistered<Api>());
        QVERIFY(registry.getOrNull<Api>() == nullptr);
        QCOMPARE(registry.get<Api>(QStringLiteral("rest"))->kind(), QStringLiteral("raw"));
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.get<Api>());
    }
};

QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
