// The device type table against the stand-in: missing types are added by
// posting the complete table, stored types keep their numbers and new ones
// are numbered above the highest.

#include "infrastructure/devices/rest_device_type_info_repository.h"
#include "infrastructure/rest_api/lighting_gateway.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using domain::DeviceType;
using domain::DeviceTypeInfo;
using test::runTask;
using Json = nlohmann::ordered_json;

namespace {

using Infos = std::vector<DeviceTypeInfo>;

// The manufacturer, the empty text and the zero sizes equal what typeJson() writes, and light is
// what category 0 reads back as. A given type can therefore count as already stored when just its
// model matches a record. An empty id means the type has no number yet.
DeviceTypeInfo info(const QString &id, const QString &model, DeviceType type = DeviceType::light)
{
    return DeviceTypeInfo(type, id, u"Orbilume"_s, model, QString(), 0.0, 0.0, 0.0);
}

// Categories 0, 1 and 2 read back as light, basicSwitch and basicSensor in these tests; 7 serves
// as a category without a DeviceType. The ordered JSON type keeps the keys in the order written
// here.
Json typeJson(int id, const QString &model, int category = 0)
{
    return Json{{"id", id},
                {"deviceCategory", category},
                {"manufacturer", "Orbilume"},
                {"model", model.toStdString()},
                {"toc", ""},
                {"height", 0.0},
                {"width", 0.0},
                {"depth", 0.0}};
}

/// The lighting gateway with the given table and a repository over it.
struct TypeGateway : test::LightingGateway
{
    // The member initialisers run before this body, so the repository already exists when
    // readAll() fetches the table. The log is cleared last, because the tests compare exact
    // request counts and must not see this first read.
    explicit TypeGateway(Json types)
    {
        standIn->setResource(u"rest/devices/types"_s, Json{{"types", std::move(types)}});
        runTask(api->readAll());
        clearLog();
    }

    /// "id:model" of every stored type, in store order.
    QStringList stored() const
    {
        QStringList result;
        for (const DeviceTypeInfo &type : repository->values()) {
            result.append(type.id() + u':' + type.model());
        }
        return result;
    }

    // Declared before the repository, whose initialiser passes this pointer on; members are
    // initialised in the order of declaration.
    std::shared_ptr<RestDeviceTypeInfoApi> api = std::make_shared<RestDeviceTypeInfoApi>(caller);
    std::unique_ptr<RestDeviceTypeInfoRepository> repository =
        std::make_unique<RestDeviceTypeInfoRepository>(api);
};

// The numbers run from 0 to 2 without a gap, so the highest plus one is 3, the base for new
// numbers in the rows below.
Json threeTypes()
{
    return Json::array({typeJson(0, u"a"_s), typeJson(1, u"b"_s), typeJson(2, u"c"_s)});
}

/// "id:model" of every type a logged "POST rest/devices/types {...}" sent.
QStringList postedTypes(const QString &logLine)
{
    QStringList sent;
    // Split at spaces, field 0 is the method and field 1 the path. section() from field 2 runs to
    // the end of the line, so spaces inside the body survive. A line without a JSON body makes
    // parse() throw.
    const Json body = Json::parse(logLine.section(u' ', 2).toStdString());
    for (const Json &type : body["types"]) {
        sent.append(QString::number(type["id"].get<int>()) + u':'
                    + QString::fromStdString(type["model"].get<std::string>()));
    }
    return sent;
}

} // namespace

class TstRestDeviceTypeInfoRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mirrorsTheTable()
    {
        TypeGateway gateway(
            Json::array({typeJson(0, u"a"_s), typeJson(1, u"b"_s, 1), typeJson(2, u"odd"_s, 7)}));
        QVERIFY(gateway.started);
        // A category this system does not know leaves that one record out.
        QCOMPARE(gateway.stored(), (QStringList{u"0:a"_s, u"1:b"_s}));
        QCOMPARE(domain::toString(gateway.repository->get(u"1"_s)->type()),
                 u"DeviceType.basicSwitch"_s);
        QCOMPARE(gateway.repository->getByIndex(1).model(), u"b"_s);
        // The given type has no id, so the match rests on its other fields. It must be a
        // basicSwitch, since the stored "b" has category 1.
        QCOMPARE(gateway.repository->getInfoIndex(info(QString(), u"b"_s, DeviceType::basicSwitch)),
                 1);
    }

    void theDataObjectConversions()
    {
        // The whole numbers for height and depth check that a size need not be written with a
        // decimal point, and the numeric id 4 has to come out as the text "4".
        const dto::DeviceTypeInfo read = dto::DeviceTypeInfo::fromJson(Json{{"id", 4},
                                                                            {"deviceCategory", 2},
                                                                            {"manufacturer", "M"},
                                                                            {"model", "x"},
                                                                            {"toc", "t"},
                                                                            {"height", 2},
                                                                            {"width", 1.5},
                                                                            {"depth", 0}});
        const std::optional<DeviceTypeInfo> converted = RestDeviceTypeInfoRepository::toData(read);
        QVERIFY(converted.has_value());
        QCOMPARE(domain::toString(converted->type()), u"DeviceType.basicSensor"_s);
        QCOMPARE(converted->id(), u"4"_s);
        QCOMPARE(converted->height(), 2.0);
        // The id "x" is no number, so the record is numbered from the other two arguments: base 7
        // plus position 2 gives the 9 expected below. An id that is a number is kept, as the
        // "nine" row further down shows.
        const Json written =
            RestDeviceTypeInfoRepository::toDto(info(u"x"_s, u"m"_s, DeviceType::basicSensor), 7, 2)
                .toJson();
        QCOMPARE(
            QString::fromStdString(written.dump()),
            uR"({"id":9,"deviceCategory":2,"manufacturer":"Orbilume","model":"m","toc":"","height":0.0,"width":0.0,"depth":0.0})"_s);
    }

    void aListWithoutTypesFails()
    {
        // A missing list must be told apart from an empty one. An empty table is a valid state
        // from which numbering starts at 0, while a body without "types" is no table at all.
        QVERIFY_THROWS_EXCEPTION(std::exception, dto::DeviceTypeInfoList::fromJson(Json::object()));
        QVERIFY(
            dto::DeviceTypeInfoList::fromJson(Json{{"types", Json::array()}}).types().isEmpty());
    }

    // An empty "posted" column means that no request may be sent. In the other rows a type without
    // a number gets the highest number in use plus one, plus its position in the complete list.
    // For the first row that is 3 + 3 = 6.
    void sendCreateAllPostsTheWholeTable_data()
    {
        QTest::addColumn<Json>("table");
        QTest::addColumn<Infos>("given");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("one new type above three")
            << threeTypes() << Infos{info(QString(), u"new"_s)}
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s, u"6:new"_s}
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s, u"6:new"_s};
        // The base is 5 + 1 = 6, and the new types stand at positions 1 and 2, which gives 7 and
        // 8. Numbers may be skipped; what matters is that none is used twice.
        QTest::newRow("numbers leave gaps")
            << Json::array({typeJson(5, u"a"_s)})
            << Infos{info(QString(), u"x"_s), info(QString(), u"y"_s)}
            << QStringList{u"5:a"_s, u"7:x"_s, u"8:y"_s}
            << QStringList{u"5:a"_s, u"7:x"_s, u"8:y"_s};
        // The given 9 is free and is kept, but it also raises the base to 10. The next type stands
        // at position 4 and becomes 14.
        QTest::newRow("a new type keeps its own number")
            << threeTypes() << Infos{info(u"9"_s, u"nine"_s), info(QString(), u"new"_s)}
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s, u"9:nine"_s, u"14:new"_s}
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s, u"9:nine"_s, u"14:new"_s};
        QTest::newRow("an empty table starts at 0")
            << Json::array() << Infos{info(QString(), u"x"_s)} << QStringList{u"0:x"_s}
            << QStringList{u"0:x"_s};
        QTest::newRow("only known types")
            << threeTypes() << Infos{info(u"1"_s, u"b"_s)} << QStringList()
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s};
        // Neither the foreign id "tmp" nor an empty id makes a type new: both match stored records
        // in all other fields, so nothing is posted.
        QTest::newRow("known but for the id")
            << threeTypes() << Infos{info(u"tmp"_s, u"c"_s), info(QString(), u"a"_s)}
            << QStringList() << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s};
    }

    void sendCreateAllPostsTheWholeTable()
    {
        QFETCH(Json, table);
        QFETCH(Infos, given);
        QFETCH(QStringList, posted);
        QFETCH(QStringList, stored);
        TypeGateway gateway(table);
        QVERIFY(gateway.started);
        runTask(gateway.repository->sendCreateAll(given));
        const QStringList log = gateway.log();
        if (posted.isEmpty()) {
            QCOMPARE(log, QStringList());
        } else {
            // One POST carries the table and two reads follow it. The order matters, since a read
            // before the POST would bring back the old table.
            QCOMPARE(log.size(), 3);
            QVERIFY(log.at(0).startsWith(u"POST rest/devices/types {"_s));
            QCOMPARE(log.mid(1),
                     (QStringList{u"GET rest/devices/types"_s, u"GET rest/devices/types"_s}));
            QCOMPARE(postedTypes(log.at(0)), posted);
        }
        // Checked for the rows without a POST too, where the store must be just as it was.
        QCOMPARE(gateway.stored(), stored);
    }

    void aSkippedRecordKeepsItsNumber_data()
    {
        QTest::addColumn<Infos>("given");
        QTest::addColumn<QStringList>("posted");
        QTest::newRow("a new type above it")
            << Infos{info(QString(), u"new"_s)}
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s, u"6:odd"_s, u"10:new"_s};
        // The number 6 is taken by the record left out of the store, so "six" must give it up. The
        // base is 6 + 1 = 7 and its position among the known types is 3, since the skipped record
        // is not counted: 7 + 3 = 10.
        QTest::newRow("a new type carrying its number")
            << Infos{info(u"6"_s, u"six"_s)}
            << QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s, u"6:odd"_s, u"10:six"_s};
    }

    void aSkippedRecordKeepsItsNumber()
    {
        // A record of an unknown category is left out of the store; a new
        // type must still not take its number, or the POST would overwrite
        // the gateway's record, and the POST must carry it unchanged, or a
        // gateway that replaces its table with the body would lose it.
        QFETCH(Infos, given);
        QFETCH(QStringList, posted);
        Json table = threeTypes();
        table.push_back(typeJson(6, u"odd"_s, 7));
        TypeGateway gateway(table);
        QVERIFY(gateway.started);
        runTask(gateway.repository->sendCreateAll(given));
        const QStringList log = gateway.log();
        QVERIFY(!log.isEmpty() && log.at(0).startsWith(u"POST rest/devices/types {"_s));
        QCOMPARE(postedTypes(log.at(0)), posted);
        // postedTypes() compares just id and model. Here the whole record is compared, so a lost
        // category 7 or a changed size would show as well.
        const Json body = Json::parse(log.at(0).section(u' ', 2).toStdString());
        QVERIFY(body["types"][3] == typeJson(6, u"odd"_s, 7));
    }

    void aFailedPostIsUnknown()
    {
        TypeGateway gateway(threeTypes());
        QVERIFY(gateway.started);
        gateway.standIn->setStatusOverride(u"rest/devices/types"_s, 500);
        QCOMPARE(test::failureOf(gateway.repository->sendCreateAll({info(QString(), u"x"_s)})),
                 u"DomainError.unknown"_s);
        // The new type must not show up in the store when the gateway has refused it.
        QCOMPARE(gateway.stored(), (QStringList{u"0:a"_s, u"1:b"_s, u"2:c"_s}));
    }

    void createAnswersTheStoredRecord()
    {
        TypeGateway gateway(threeTypes());
        QVERIFY(gateway.started);
        // create() hands back the record with the number it was given, 3 + 3 = 6, and not the
        // argument, whose id is empty.
        const DeviceTypeInfo created = runTask(gateway.repository->create(info(QString(), u"x"_s)));
        QCOMPARE(created.id(), u"6"_s);
        // The table only grows: an unchanged record needs no write, any
        // other write fails.
        QCOMPARE(test::failureOf(gateway.repository->update(created)), u"none"_s);
        // Number 0 belongs to model "a", so this record differs from the stored one and counts as
        // a write.
        QCOMPARE(test::failureOf(gateway.repository->update(created.copyWithId(u"0"_s))),
                 u"DomainError.unknown"_s);
        QCOMPARE(test::failureOf(gateway.repository->delete_(u"6"_s)), u"DomainError.unknown"_s);
    }

    void releasedMidRequestIsSafe()
    {
        TypeGateway gateway(threeTypes());
        QVERIFY(gateway.started);
        // The task is kept and not awaited, so the request is out but unanswered when its owners
        // go. Awaiting it here would leave nothing to interrupt.
        auto task = gateway.repository->sendCreateAll({info(QString(), u"x"_s)});
        gateway.repository.reset();
        gateway.api.reset();
        QCOMPARE(test::failureOf(std::move(task)), u"DomainError.unknown"_s);
        // The one entry is the POST; the two reads that normally follow it must not be sent after
        // the release. The log is all that can be checked here, as stored() would use the
        // repository pointer that has been reset.
        QCOMPARE(gateway.log().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstRestDeviceTypeInfoRepository)
#include "tst_rest_device_type_info_repository.moc"
