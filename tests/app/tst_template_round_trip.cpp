// Templates as the session registers them, against the stand-in: a template
// exported from its site and applied to it again creates copies under new ids.
#include "logged_in_session.h"

#include "domain/templates/template_service.h"

#include <QFile>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

/// The names of the documents of a list resource ("projects", "groups", ...).
QStringList namesIn(const test::Session &session, const QString &path, const char *list)
{
    QStringList names;
    const auto document = session.standIn->resource(path);
    for (const Json &entry : document.value_or(Json::object()).value(list, Json::array())) {
        names.append(QString::fromStdString(entry.value("name", std::string())));
    }
    return names;
}

} // namespace

class TstTemplateRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void templateRoundTripOnTheStandIn()
    {
        test::Session session(test::lightingSite());
        QVERIFY(session.loggedIn());
        session.preload();
        const auto templates = session.get<domain::TemplateService>();

        const QString text = test::runTask(templates->export_());
        const Json document = Json::parse(text.toStdString());
        QCOMPARE(document.at("structures").size(), std::size_t(1));
        QCOMPARE(document.at("groups").size(), std::size_t(2));
        QCOMPARE(document.at("scenes").size(), std::size_t(2));

        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        session.standIn->clearRequestLog();
        QVERIFY(test::runTask(templates->import_(path)));

        // New objects only: nothing was changed or deleted before it was created.
        QStringList writes;
        for (const auto &request : session.standIn->requestLog()) {
            if (request.method != "GET") {
                writes.append(QString::fromLatin1(request.method));
            }
        }
        QVERIFY(!writes.contains(u"DELETE"_s));
        QVERIFY(writes.startsWith(u"POST"_s));
        QCOMPARE(namesIn(session, u"rest/devices/structures"_s, "projects"),
                 (QStringList{u"Head office"_s, u"Head office Copy 0"_s}));
        QCOMPARE(namesIn(session, u"rest/devices/lights/groups"_s, "groups"),
                 (QStringList{u"Hall"_s, u"Office"_s, u"Hall"_s, u"Office"_s}));
        QCOMPARE(namesIn(session, u"rest/devices/scenes"_s, "scenes"),
                 (QStringList{u"Morning"_s, u"Evening"_s, u"Morning"_s, u"Evening"_s}));
    }
};

QTEST_MAIN(TstTemplateRoundTrip)
#include "tst_template_round_trip.moc"
