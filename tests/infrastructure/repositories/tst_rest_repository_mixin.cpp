// A repository that mirrors a reactive REST API: its start from the API's
// content and its following of the API's change sets.

#include "domain/repositories/reactive_repository.h"
#include "infrastructure/repositories/rest_repository_mixin.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "support/fake_rest_caller.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using infrastructure::Json;

namespace {

/// A building as far as this test cares: its id and name.
struct Site
{
    QString siteId;
    QString name;
    QString id() const { return siteId; }
    bool operator==(const Site &) const = default;
};

size_t qHash(const Site &site, size_t seed = 0)
{
    return qHashMulti(seed, site.siteId, site.name);
}

class SiteRepository final
    : public infrastructure::RestRepositoryMixin<domain::ReactiveRepository<Site>,
                                                 infrastructure::dto::Project>
{
public:
    explicit SiteRepository(infrastructure::StructureRestApi &api)
    {
        // Projects named "draft" are no sites.
        listenToApi(api, [](const infrastructure::dto::Project &project) -> std::optional<Site> {
            const QString name = project.name().value_or(QString());
            if (name == u"draft") {
                return std::nullopt;
            }
            return Site{project.id(), name};
        });
    }

protected:
    QCoro::Task<QString> requestCreate(Site) override { co_return QString(); }
    QCoro::Task<> requestReads(core::OrderedSet<QString>) override { co_return; }
    QCoro::Task<> requestUpdates(domain::EntityChanges<Site>) override { co_return; }
    QCoro::Task<> requestDeletes(core::OrderedSet<QString>) override { co_return; }
};

Json projects(const char *list)
{
    return Json{{"rest/devices/structures", {{"projects", Json::parse(list)}}}};
}

QString names(const SiteRepository &repository)
{
    QStringList result;
    for (const Site &site : repository.values()) {
        result.append(site.siteId + u'=' + site.name);
    }
    return result.join(u',');
}

} // namespace

class TstRestRepositoryMixin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mirrorsTheApi()
    {
        infrastructure::StructureRestApi api(std::make_shared<test::FakeRestCaller>());
        api.fillWithShowChildren(projects(R"([{"id":"1","name":"HQ"},{"id":"2","name":"draft"}])"));
        SiteRepository repository(api);
        QCOMPARE(names(repository), u"1=HQ"_s);
        test::StreamRecorder<core::IdMapUpdate<Site>> changes(repository.stream());

        // A new project arrives, the draft is deleted: the draft's deletion
        // concerns no site.
        api.fillWithShowChildren(projects(R"([{"id":"1","name":"HQ"},{"id":"3","name":"Depot"}])"));
        test::flushEvents();
        QCOMPARE(names(repository), u"1=HQ,3=Depot"_s);
        QCOMPARE(changes.values().size(), std::size_t(1));

        // A site that becomes a draft stays as it was.
        api.fillWithShowChildren(
            projects(R"([{"id":"1","name":"draft"},{"id":"3","name":"Depot"}])"));
        test::flushEvents();
        QCOMPARE(names(repository), u"1=HQ,3=Depot"_s);

        api.fillWithShowChildren(projects(R"([{"id":"1","name":"draft"}])"));
        test::flushEvents();
        QCOMPARE(names(repository), u"1=HQ"_s);
    }
};

QTEST_GUILESS_MAIN(TstRestRepositoryMixin)
#include "tst_rest_repository_mixin.moc"
