/*
 * Checks the template file from three sides: the exact text an export writes, what the decoders
 * accept or refuse, and what an import creates in a site. The reading tables send small documents
 * through reread(), which decodes and encodes again, so that one string shows defaults, key order
 * and conversions together. The import tests write a file, run the service against a fresh
 * TemplateSite and inspect its repositories and the recorded announcements. Their order matters,
 * because later objects refer to the ids given to earlier ones.
 */
#include "template_samples.h"

#include "infrastructure/files/file_handler.h"
#include "infrastructure/rest_api/dto/dto_support.h"
#include "infrastructure/templates/template_dto.h"
#include "support/run_task.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// Trimmed because a text file may end in a line break that the export does not write. If the file
// cannot be opened the result is empty, and the comparison with the export fails.
QByteArray golden()
{
    QFile file(QStringLiteral(TEMPLATE_DATA_DIR "/golden_template.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().trimmed();
}

/// The time stamp's value replaced by "masked".
QByteArray masked(QByteArray text)
{
    // The class [^"]* stops at the closing quote, so just the value is replaced and the rest of
    // the line stays comparable.
    static const QRegularExpression stamp(u"\"timeStamp\":\"[^\"]*\""_s);
    return QString::fromUtf8(text).replace(stamp, u"\"timeStamp\":\"masked\""_s).toUtf8();
}

/// Reads `document` as the type `kind` names and writes it again; "fails:"
/// and the error's kind when reading fails.
QString reread(const QString &kind, const QByteArray &document)
{
    try {
        const Json json = Json::parse(document.toStdString());
        // Called on the spot. The declared return type lets each branch return its own encoding as
        // the same Json, and an error from decoding leaves through the handlers below.
        const auto written = [&]() -> Json {
            if (kind == u"template") {
                return TemplateDto::fromJson(json).toJson();
            }
            if (kind == u"light function") {
                return LightFunctionTemplateDto::fromJson(json).toJson();
            }
            if (kind == u"position") {
                return DevicePositionTemplateDto::fromJson(json).toJson();
            }
            if (kind == u"scene") {
                return SceneTemplateDto::fromJson(json).toJson();
            }
            if (kind == u"scene group") {
                return SceneGroupTemplateDto::fromJson(json).toJson();
            }
            if (kind == u"schedule") {
                return ScheduleTemplateDto::fromJson(json).toJson();
            }
            // Reached by any kind not named above, so a new kind needs its own branch before this
            // line.
            return ThresholdSwitchTemplateDto::fromJson(json).toJson();
        }();
        return QString::fromStdString(written.dump());
    } catch (const dto::UnionDecodingError &error) {
        // The message is kept for this error alone, since the rows check that it quotes the case
        // name found in the document.
        return u"fails: "_s + error.message();
    } catch (const dto::JsonTypeError &) {
        return u"fails: type"_s;
    } catch (const dto::JsonArgumentError &) {
        return u"fails: value"_s;
    }
}

} // namespace

// The template file: written byte for byte in its fixed form, read with
// strict kind checks, and applied as new objects with the gateway's new ids.
class TstTemplateFileFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportWritesTheGoldenFile()
    {
        test::TemplateSite site;
        site.fill();
        test::FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 25)));
        TemplateFileService service(std::make_shared<FileHandler>(), site.repositories(),
                                    site.announcer, clock);

        const QString text = test::runTask(service.export_());

        // Only the export is masked here, so the golden file itself has to carry "masked" as its
        // time stamp.
        QCOMPARE(masked(text.toUtf8()), golden());
        // Second and millisecond have to be those of the clock, with 25 ms padded to 025. Day,
        // hour and minute are checked for their form only, as a time zone's offset can shift them.
        QVERIFY(text.contains(QRegularExpression(
            u"\"timeStamp\":\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:09\\.025\""_s)));
        // Reading the text back gives the same template.
        const TemplateDto read = TemplateDto::fromJson(Json::parse(text.toStdString()));
        // Compared without masking, so the time stamp too has to survive the way through the DTO
        // unchanged.
        QCOMPARE(QString::fromUtf8(read.toFileText()), text);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("written");
        // Lists absent from the document are written as empty ones, in this fixed order of keys.
        const QString empty =
            uR"({"metaData":{"version":"whatever"},"structures":[],"groups":[],"scenes":[],)"
            uR"("sceneGroups":[],"schedules":[],"thresholdSwitches":[]})"_s;
        QTest::newRow("only metadata, any version")
            << u"template"_s << QByteArray(R"({"metaData":{"version":"whatever"}})") << empty;
        // The lists may be left out, but the metadata may not.
        QTest::newRow("no metadata")
            << u"template"_s << QByteArray(R"({"scenes":[]})") << u"fails: type"_s;
        QTest::newRow("numeric version")
            << u"template"_s << QByteArray(R"({"metaData":{"version":1}})") << u"fails: type"_s;
        // An empty object is not taken for an empty list, although both hold nothing.
        QTest::newRow("a list where an object is due")
            << u"template"_s << QByteArray(R"({"metaData":{"version":"0.1.0"},"groups":{}})")
            << u"fails: type"_s;
        QTest::newRow("light function of its defaults")
            << u"light function"_s << QByteArray(R"({"runtimeType":"fixedBrightness"})")
            << uR"({"daliBrightness":0,"runtimeType":"fixedBrightness"})"_s;
        // Case names are compared exactly, and the error quotes the name as it was given.
        QTest::newRow("case of the wrong letter case")
            << u"light function"_s << QByteArray(R"({"runtimeType":"FixedBrightness"})")
            << uR"(fails: Invalid union type "FixedBrightness"!)"_s;
        // Without runtimeType there is no guessing from the other keys: the absent name is
        // reported as "null".
        QTest::newRow("no case") << u"light function"_s << QByteArray(R"({"isOn":true})")
                                 << uR"(fails: Invalid union type "null"!)"_s;
        // An absent mode becomes "unknown", whereas the next row shows that a mode given but not
        // recognised is an error.
        QTest::newRow("presence without mode")
            << u"light function"_s << QByteArray(R"({"runtimeType":"presenceDetection"})")
            << uR"({"isActive":false,"shutOffDelayMinutes":0,"automaticMode":"unknown",)"
               uR"("isBaseLightActive":false,"baseLightBrightnessDali":0,"isFollowUpActive":false,)"
               uR"("followUpTimeMinutes":0,"runtimeType":"presenceDetection"})"_s;
        QTest::newRow("unknown presence mode")
            << u"light function"_s
            << QByteArray(R"({"runtimeType":"presenceDetection","automaticMode":"auto"})")
            << u"fails: value"_s;
        // A null counts as absent, and an absent optional value is left out when writing instead
        // of becoming 0. The required numbers do become 0.
        QTest::newRow("daylight without its optional values")
            << u"light function"_s
            << QByteArray(R"({"runtimeType":"automaticBrightness","shutOffDelay":null})")
            << uR"({"nominalValue":0,"brightnessDali":0,"baseTargetValue":0,"shutOffThreshold":0,)"
               uR"("runtimeType":"automaticBrightness"})"_s;
        // Reals are cut towards zero, not rounded: 2.9 becomes 2.
        QTest::newRow("an integer given as real")
            << u"light function"_s
            << QByteArray(R"({"runtimeType":"fixedBrightness","daliBrightness":2.9})")
            << uR"({"daliBrightness":2,"runtimeType":"fixedBrightness"})"_s;
        // The range applies to the number after cutting: 2147483647.9 lies above the largest
        // 32-bit value but is cut to exactly that value and accepted. The hue is the smallest
        // 32-bit value.
        QTest::newRow("the 32-bit bounds, one of them as a real")
            << u"light function"_s
            << QByteArray(
                   R"({"runtimeType":"fixedColorTemperature","colorTemperature":2147483647.9,)"
                   R"("hue":-2147483648})")
            << uR"({"colorTemperature":2147483647,"hue":-2147483648,"saturation":0,)"
               uR"("runtimeType":"fixedColorTemperature"})"_s;
        // Lengths are reals, so the integer 2 is written back as 2.0, while the type stays an
        // integer and defaults to 0.
        QTest::newRow("position without type, height as integer")
            << u"position"_s << QByteArray(R"({"height":2})")
            << uR"({"pos":{"x":0.0,"y":0.0},"height":2.0,"type":0})"_s;
        // A number that names no type is a wrong value; the text in the next row is already of the
        // wrong JSON kind. The two errors are kept apart.
        QTest::newRow("position of type 3")
            << u"position"_s << QByteArray(R"({"type":3})") << u"fails: value"_s;
        QTest::newRow("position of type \"light\"")
            << u"position"_s << QByteArray(R"({"type":"light"})") << u"fails: type"_s;
        // The default icon depends on the type: "defaultIcon" here, "sceneGroupIcon" for a scene
        // group.
        QTest::newRow("scene without icon")
            << u"scene"_s << QByteArray(R"({"name":"A"})")
            << uR"({"id":"","name":"A","isDefault":false,"iconTag":"defaultIcon","scenarios":{}})"_s;
        QTest::newRow("scene group without icon")
            << u"scene group"_s << QByteArray(R"({"subScenes":["7"]})")
            << uR"({"id":"","name":"","isDefault":false,"iconTag":"sceneGroupIcon",)"
               uR"("subScenes":["7"]})"_s;
        // One wrong element refuses the whole list; it is neither skipped nor turned into "8".
        QTest::newRow("scene group with a number among its scenes")
            << u"scene group"_s << QByteArray(R"({"subScenes":["7",8]})") << u"fails: type"_s;
        // The two entries differ only in the order of their keys. They are equal once decoded, and
        // one of them is written. The output also shows the defaults: sunrise, times of 0:00 and
        // an offset of 0.
        QTest::newRow("schedule without name, equal entries, astro without type")
            << u"schedule"_s
            << QByteArray(R"({"entries":[{"runtimeType":"astroEvent","weekdays":["sun"]},)"
                          R"({"weekdays":["sun"],"runtimeType":"astroEvent"}]})")
            << uR"({"id":"","name":"","active":false,"entries":[{"weekdays":["sun"],)"
               uR"("type":"sunrise","maxTime":{"hour":0,"minute":0},"minTime":{"hour":0,)"
               uR"("minute":0},"offset":0,"outputId":"","runtimeType":"astroEvent"}]})"_s;
        QTest::newRow("unknown weekday")
            << u"schedule"_s
            << QByteArray(R"({"entries":[{"runtimeType":"absoluteTimeEvent","weekdays":["mo"]}]})")
            << u"fails: value"_s;
        // Unlike the numbers of a light function, setLevel has no default, so leaving it out is an
        // error.
        QTest::newRow("threshold switch without set level")
            << u"threshold switch"_s
            << QByteArray(R"({"name":"D","hysteresis":1,"switchOffSceneIds":[],)"
                          R"("switchOnSceneIds":[]})")
            << u"fails: type"_s;
        QTest::newRow("threshold switch")
            << u"threshold switch"_s
            << QByteArray(R"({"name":"D","hysteresis":1,"setLevel":2.5,"switchOffSceneIds":[],)"
                          R"("switchOnSceneIds":["4"]})")
            << uR"({"name":"D","hysteresis":1.0,"setLevel":2.5,"switchOffSceneIds":[],)"
               uR"("switchOnSceneIds":["4"]})"_s;
    }

    void reading()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, document);
        QFETCH(QString, written);
        QCOMPARE(reread(kind, document), written);
    }

    // Numbers the program cannot hold were saturated or cut to 32 bits
    // without a word; now the file is refused, and the error names the key.
    void numbersOutOfRangeAreRefused_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("key");
        // Puts one light function, given as a complete JSON object, into the scenario list of
        // group "g" in a scene. The error thus has to come up through every level of a whole
        // template.
        const auto inScene = [](const char *function) {
            return QByteArray(R"({"metaData":{"version":"0.1.0"},"scenes":[{"scenarios":{"g":[)")
                   + function + "]}}]}";
        };
        // Cut to 32 bits, 4294967296 would be 0, a plausible level that nobody would notice as
        // wrong.
        QTest::newRow("DALI level of 2^32") << inScene(R"({"runtimeType":"fixedBrightness",)"
                                                       R"("daliBrightness":4294967296})")
                                            << u"daliBrightness"_s;
        // One above the largest value, 2147483647. The .9 accepted in the reading table lies below
        // this limit.
        QTest::newRow("a real just past the 32 bits")
            << inScene(R"({"runtimeType":"presenceDetection","followUpTimeMinutes":2147483648.0})")
            << u"followUpTimeMinutes"_s;
        // One below the smallest value. That the key may be absent does not excuse a number that
        // is out of range.
        QTest::newRow("an optional value below the 32 bits")
            << inScene(R"({"runtimeType":"automaticBrightness","shutOffDelay":-2147483649})")
            << u"shutOffDelay"_s;
        QTest::newRow("a sort index of 1e30")
            << QByteArray(R"({"metaData":{"version":"0.1.0"},"structures":[{"floors":[)"
                          R"({"sortIndex":1e30}]}]})")
            << u"sortIndex"_s;
        // The low 32 bits are 0 here too, which would pass for midnight.
        QTest::newRow("an hour of 2^32")
            << QByteArray(R"({"metaData":{"version":"0.1.0"},"schedules":[{"entries":[)"
                          R"({"runtimeType":"absoluteTimeEvent","time":{"hour":4294967296}}]}]})")
            << u"hour"_s;
        // This is 2^63, one more than a signed 64-bit integer holds. The parser still reads it, as
        // an unsigned number, so the check has to be made on conversion, where it would otherwise
        // turn negative.
        QTest::newRow("a colour past 64 bits")
            << QByteArray(R"({"metaData":{"version":"0.1.0"},"groups":[)"
                          R"({"color":9223372036854775808}]})")
            << u"color"_s;
        // Written with an exponent, the number is parsed as a real and so takes another path to
        // the same limit of about 9.22e18.
        QTest::newRow("a colour of 1e19 as a real")
            << QByteArray(R"({"metaData":{"version":"0.1.0"},"groups":[{"color":1e19}]})")
            << u"color"_s;
    }

    void numbersOutOfRangeAreRefused()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, key);
        try {
            TemplateDto::fromJson(Json::parse(document.toStdString()));
            // Reached only if decoding threw nothing. An error of another type is not caught here
            // and fails the test as well.
            QFAIL("read without an error");
        } catch (const dto::JsonArgumentError &error) {
            // The key is compared with both its quotes, so a longer key that merely begins the
            // same does not match.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(u'"' + key + u'"'), error.what());
        }
    }

    void coloursKeepTheir64Bits()
    {
        // The first colour is the largest signed 64-bit value. A double cannot hold it and would
        // round it up to 2^63, so it has to stay an integer all the way.
        const QByteArray document = R"({"metaData":{"version":"0.1.0"},"groups":[)"
                                    R"({"color":9223372036854775807},{"color":-1.5}]})";
        const TemplateDto read = TemplateDto::fromJson(Json::parse(document.toStdString()));
        QCOMPARE(read.groups().size(), 2);
        QCOMPARE(read.groups().at(0).color(), std::numeric_limits<qint64>::max());
        // Cut towards zero as well: -1.5 becomes -1, where rounding down would give -2.
        QCOMPARE(read.groups().at(1).color(), qint64(-1));
    }

    // The exported site applied to a gateway that holds buildings of the
    // same name: new names, new ids, references through the new ids, what
    // matches nothing dropped, and the lists told to reload three times.
    void importCreatesEverythingAnewUnderNewIds()
    {
        test::TemplateSite exported;
        exported.fill();
        test::FakeClock clock;
        const QString text =
            test::runTask(TemplateFileService(std::make_shared<FileHandler>(),
                                              exported.repositories(), exported.announcer, clock)
                              .export_());
        QTemporaryDir dir;
        const QString path = dir.filePath(u"office.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        // Closed before the import, because text still in the write buffer would be absent when
        // the service opens the file.
        file.close();

        test::TemplateSite target;
        // "Office" and its copies 0 and 1 are taken, so the import has to count on to the first
        // free name, "Office Copy 2".
        target.buildings->store(
            {domain::Building(u"b1"_s, {}, domain::Name::withoutValidation(u"Office"_s), {}, {},
                              {}),
             domain::Building(u"b2"_s, {}, domain::Name::withoutValidation(u"Office Copy 0"_s), {},
                              {}, {}),
             domain::Building(u"b3"_s, {}, domain::Name::withoutValidation(u"Office Copy 1"_s), {},
                              {}, {})});
        TemplateFileService service(std::make_shared<FileHandler>(), target.repositories(),
                                    target.announcer, clock);
        QVERIFY(test::runTask(service.import_(path)));

        const auto building =
            target.buildings->getByName(domain::Name::withoutValidation(u"Office Copy 2"_s));
        QVERIFY(building);
        QCOMPARE(building->rooms().front().geometry().baseArea(), domain::Point{});
        // The position is created, but without devices: ids from the exported site mean nothing in
        // this one.
        QVERIFY(building->devicePositions().front().deviceIds().isEmpty());
        // Scenes: the new group ids; the scene's default flag is the gateway's.
        const domain::LightScene &everything = target.scenes->scenes.at(1);
        QCOMPARE(everything.name().text(), u"Everything"_s);
        // These are the ids the target gave to its new groups, so the groups have to be created
        // before the scenes that name them.
        QCOMPARE(everything.groupIds(),
                 (core::OrderedSet<QString>{u"created-group-1"_s, u"created-group-2"_s}));
        QVERIFY(!target.scenes->scenes.front().isDefault());
        const domain::LightScene &together = target.scenes->scenes.at(2);
        QVERIFY(together.type() == domain::LightSceneType::scenegroup);
        QVERIFY(together.isDefault());
        // The scene group refers to the scenes by their new ids and is therefore created after
        // them, as the third scene.
        QCOMPARE(together.sceneIds(), (core::OrderedSet<QString>{u"scene1"_s, u"scene2"_s}));
        // The schedule's entries call the new scene and the new scene group.
        const auto schedule = target.schedules->get(u"schedule-Weekdays"_s);
        QVERIFY(schedule && schedule->active());
        QCOMPARE(schedule->entries().size(), qsizetype(2));
        QCOMPARE(schedule->entries().first().output,
                 domain::ScheduleOutput::singleScene(u"scene1"_s, u"Evening"_s));
        QCOMPARE(schedule->entries().last().output.kind, domain::ScheduleOutput::Kind::sceneGroup);
        // The unknown id of the switch is dropped.
        QCOMPARE(target.thresholdSwitches->writes.front().switchOnSceneIds(),
                 QStringList{u"scene1"_s});
        QCOMPARE(target.thresholdSwitches->writes.front().setLevel(), 150.0);
        // One announcement per stage, in the order of the dependencies: groups, then scenes, then
        // scene groups. Scene groups are announced as scenes, hence the second "scenes" line.
        QCOMPARE(target.announcer->announcements,
                 (QStringList{u"groups created-group-1 created-group-2"_s,
                              u"scenes scene1 scene2"_s, u"scenes scene3"_s}));
    }

    void failingImportKeepsWhatItCreated_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QStringList>("announcements");
        // The group is created and announced before the scene's name is refused. Nothing is rolled
        // back, so one group remains.
        QTest::newRow("a scene name of 33 characters")
            << QByteArray(R"({"metaData":{"version":"0.1.0"},"groups":[{"name":"A","id":"g"}],)"
                          R"("scenes":[{"name":"123456789012345678901234567890123"}]})")
            << 1 << QStringList{u"groups created-group-1"_s};
        // The buildings come before the groups, so the failure at the floor leaves the valid group
        // "A" uncreated and nothing announced.
        QTest::newRow("a floor without name")
            << QByteArray(R"({"metaData":{"version":"0.1.0"},"structures":[{"floors":[{}]}],)"
                          R"("groups":[{"name":"A","id":"g"}]})")
            << 0 << QStringList();
        QTest::newRow("no JSON") << QByteArray("{\"metaData\":") << 0 << QStringList();
        // The byte 0xff cannot occur in UTF-8, so the document is refused although its brackets
        // and quotes are well formed.
        QTest::newRow("no UTF-8") << QByteArray("{\"metaData\":{\"version\":\"\xff\"}}") << 0
                                  << QStringList();
        // An import with nothing to create still succeeds and makes its three announcements, each
        // without ids.
        QTest::newRow("empty of content") << QByteArray(R"({"metaData":{"version":"0.1.0"}})") << 0
                                          << QStringList{u"groups"_s, u"scenes"_s, u"scenes"_s};
    }

    void failingImportKeepsWhatItCreated()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, groups);
        QFETCH(QStringList, announcements);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"template.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();
        test::TemplateSite target;
        test::FakeClock clock;
        TemplateFileService service(std::make_shared<FileHandler>(), target.repositories(),
                                    target.announcer, clock);

        const bool imported = test::runTask(service.import_(path));

        // A complete import announces three times, even with empty lists, so a row with fewer
        // announcements expects the result false.
        QCOMPARE(imported, announcements.size() == 3);
        QCOMPARE(int(target.groups->state().size()), groups);
        QCOMPARE(target.announcer->announcements, announcements);
        // A path without a file is reported by the result false too, not by an exception.
        QVERIFY(!test::runTask(service.import_(dir.filePath(u"missing.json"_s))));
    }
};

QTEST_GUILESS_MAIN(TstTemplateFileFormat)
#include "tst_template_file_format.moc"
