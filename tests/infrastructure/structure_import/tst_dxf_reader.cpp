/*
 * Runs the stages of the DXF reader on small drawings, most of them held in memory, and checks
 * what each stage gives. Bytes are first sorted into group code pairs by section; entities, header
 * and blocks are then parsed out of those categories. Most tests stop after one stage by way of
 * categoriesOf, while the error tests run the whole parser and look at the exception. Many results
 * are flattened into one short string, so a data row states its expectation in a line. Later tests
 * move the cuts between the blocks read and expect the same values.
 */
#include "dxf_writer.h"

#include "infrastructure/structure_import/dxf/dxf_block.h"
#include "infrastructure/structure_import/dxf/dxf_entity.h"
#include "infrastructure/structure_import/dxf/dxf_import_error.h"
#include "infrastructure/structure_import/dxf/dxf_parser.h"
#include "infrastructure/structure_import/dxf/group_code_categories.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orbilume::infrastructure;
using orbilume::domain::LinearDimensionUnit;
using orbilume::test::DxfWriter;
using namespace std::string_view_literals;

// Makes the enum known to Qt's meta types, which addColumn and QFETCH use to store and check a
// column. It has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LinearDimensionUnit)

namespace {

// Takes the text by value because QBuffer wants a pointer to a byte array it may change. Buffer
// and text end with this call, so callers can read only what the categories hold themselves. The
// default of 1024 bytes is also what characterAtBlockBoundary builds its input for.
GroupCodeCategories categoriesOf(QByteArray text, qint64 blockSize = 1024)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return DxfParser::createCategories(buffer, {}, blockSize);
}

/// "header=<pairs> tables=<names> blocks=<pairs> entities=<pairs> stored=<pairs>".
QString sectionSummary(const GroupCodeCategories &categories)
{
    // Sorted so that the summary does not hang on the order in which the container hands out its
    // keys.
    QStringList tables = categories.tables.keys();
    tables.sort();
    return QStringLiteral("header=%1 tables=%2 blocks=%3 entities=%4 stored=%5")
        .arg(categories.header.size())
        .arg(tables.join(QLatin1Char(',')))
        .arg(categories.blocks.size())
        .arg(categories.entities.size())
        .arg(categories.size());
}

// The default case writes the number of a type not listed here, so a mismatch in a summary still
// tells which type came back.
QString typeName(DxfEntityType type)
{
    switch (type) {
    case DxfEntityType::point: return QStringLiteral("point");
    case DxfEntityType::insert: return QStringLiteral("insert");
    case DxfEntityType::text: return QStringLiteral("text");
    case DxfEntityType::polyline: return QStringLiteral("polyline");
    case DxfEntityType::other: return QStringLiteral("other");
    case DxfEntityType::attribute: return QStringLiteral("attribute");
    case DxfEntityType::sequenceEnd: return QStringLiteral("sequence-end");
    default: return QStringLiteral("kind %1").arg(static_cast<int>(type));
    }
}

/// "<type>#<handle>" of every element, joined by blanks.
QString entitySummary(const std::vector<DxfEntity> &entities)
{
    QStringList parts;
    for (const auto &entity : entities) {
        // The length goes along with the pointer, as a handle's characters need not end in a null.
        parts.append(typeName(entity.type) + QLatin1Char('#')
                     + QString::fromUtf8(entity.handle.data(), qsizetype(entity.handle.size())));
    }
    return parts.join(QLatin1Char(' '));
}

/// An ENTITIES section followed by another section, as in drawings saved by
/// drawing programs, so the section's closing pair is the last of its list.
QByteArray inEntities(DxfWriter body)
{
    // The body is a copy, so closing it here leaves the caller's writer alone. It was started
    // without a section, hence the opening pairs are put in front as text: SECTION and ENTITIES,
    // then the body, then ENDSEC as the last pair recorded for ENTITIES, since pairs of OBJECTS
    // are not stored.
    return DxfWriter().section("ENTITIES").text()
           + body.endSection().section("OBJECTS").endSection().finish();
}

// Writes the two pairs that entitySummary shows: code 0 with the type name and code 5 with the
// handle. Callers chain further pairs, which belong to this element until the next one starts.
DxfWriter element(const char *name, const char *handle)
{
    return DxfWriter().pair(0, QString::fromLatin1(name)).pair(5, QString::fromLatin1(handle));
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table, then the slot
// without that ending runs once for each row. Renaming one of the two without the other leaves the
// test without its rows.
class TestDxfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sections_data()
    {
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<QString>("summary");

        // Counts include the pairs that open and close a section. HEADER has SECTION, its name,
        // the two pairs of the variable and ENDSEC, so 5; BLOCKS has 3, ENTITIES 4 and TABLES 6,
        // which makes 18. Nothing of CLASSES, OBJECTS, THUMBNAILIMAGE or the final EOF is stored.
        QTest::newRow("every kind of section")
            << DxfWriter()
                   .section("HEADER")
                   .variable("$ACADVER", 1, QStringLiteral("AC1027"))
                   .endSection()
                   .section("CLASSES")
                   .pair(0, QStringLiteral("CLASS"))
                   .endSection()
                   .section("TABLES")
                   .pair(0, QStringLiteral("TABLE"))
                   .pair(2, QStringLiteral("LAYER"))
                   .pair(0, QStringLiteral("ENDTAB"))
                   .endSection()
                   .section("BLOCKS")
                   .endSection()
                   .section("ENTITIES")
                   .pair(0, QStringLiteral("POINT"))
                   .endSection()
                   .section("OBJECTS")
                   .pair(0, QStringLiteral("DICTIONARY"))
                   .endSection()
                   .section("THUMBNAILIMAGE")
                   .pair(90, QStringLiteral("0"))
                   .endSection()
                   .finish()
            << QStringLiteral("header=5 tables=LAYER blocks=3 entities=4 stored=18");
        // Three pairs remain: SECTION, ENTITIES and the EOF, which is recorded because its section
        // was still open.
        QTest::newRow("pairs before the first section are not recorded")
            << DxfWriter().pair(999, QStringLiteral("comment")).section("ENTITIES").finish()
            << QStringLiteral("header=0 tables= blocks=0 entities=3 stored=3");
        // The value EOF ends the reading under code 1 as well as under code 0. SECTION, ENTITIES,
        // TEXT and the EOF itself are stored, 4 in all; the POINT and the HEADER behind it are
        // not.
        QTest::newRow("a text EOF ends the reading")
            << DxfWriter()
                   .section("ENTITIES")
                   .pair(0, QStringLiteral("TEXT"))
                   .pair(1, QStringLiteral("EOF"))
                   .pair(0, QStringLiteral("POINT"))
                   .endSection()
                   .section("HEADER")
                   .finish()
            << QStringLiteral("header=0 tables= blocks=0 entities=4 stored=4");
        QTest::newRow("a file without sections")
            << QByteArray("0\nEOF\n")
            << QStringLiteral("header=0 tables= blocks=0 entities=0 stored=0");
        // POINT has no line end, so its value never becomes complete and the code 0 before it is
        // dropped too. That leaves SECTION and ENTITIES.
        QTest::newRow("text after the last line end is not read")
            << QByteArray("0\nSECTION\n2\nENTITIES\n0\nPOINT")
            << QStringLiteral("header=0 tables= blocks=0 entities=2 stored=2");
        // Were the blanks, the tab or the carriage returns kept, neither SECTION nor ENTITIES
        // would be recognised and the counts would be 0.
        QTest::newRow("CRLF line ends and blanks around values")
            << QByteArray("  0\r\nSECTION \r\n2\r\n\tENTITIES\r\n0\r\nEOF\r\n")
            << QStringLiteral("header=0 tables= blocks=0 entities=3 stored=3");
    }

    void sections()
    {
        QFETCH(QByteArray, dxf);
        QFETCH(QString, summary);
        QCOMPARE(sectionSummary(categoriesOf(dxf)), summary);
    }

    void entities_data()
    {
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<QString>("summary");

        // The recorded list also holds the opening SECTION pair and the closing ENDSEC under code
        // 0, yet neither turns up as an element.
        QTest::newRow("each upper-case name starts one; the closing pair forms none")
            << inEntities(element("POINT", "1")
                              .pair(0, QStringLiteral("INSERT"))
                              .pair(5, QStringLiteral("2"))
                              .pair(0, QStringLiteral("ATTRIB"))
                              .pair(5, QStringLiteral("3")))
            << QStringLiteral("point#1 insert#2 attribute#3");
        // The pairs of "line" count as further pairs of the first POINT. Its handle stays "1"
        // because a second code 5 does not replace the first.
        QTest::newRow("a lower-case name joins the element before")
            << inEntities(element("POINT", "1")
                              .pair(0, QStringLiteral("line"))
                              .pair(5, QStringLiteral("2"))
                              .pair(0, QStringLiteral("POINT"))
                              .pair(5, QStringLiteral("3")))
            << QStringLiteral("point#1 point#3");
        // The TEXT was begun but is cut off by its own value EOF, so it gives no element; the
        // POINT before it was complete and stays.
        QTest::newRow("a text EOF ends the reading, also inside an element")
            << inEntities(element("POINT", "1")
                              .pair(0, QStringLiteral("TEXT"))
                              .pair(5, QStringLiteral("2"))
                              .pair(1, QStringLiteral("EOF"))
                              .pair(0, QStringLiteral("POINT"))
                              .pair(5, QStringLiteral("3")))
            << QStringLiteral("point#1");
        // Only LWPOLYLINE carries its vertices within one element. POLYLINE and VERTEX therefore
        // come back as "other", while SEQEND has a type of its own, which room parsing needs to
        // see where attributes end.
        QTest::newRow("the old POLYLINE and its vertices are plain elements, its end is one")
            << inEntities(element("POLYLINE", "1")
                              .pair(0, QStringLiteral("VERTEX"))
                              .pair(5, QStringLiteral("2"))
                              .pair(0, QStringLiteral("SEQEND"))
                              .pair(5, QStringLiteral("3")))
            << QStringLiteral("other#1 other#2 sequence-end#3");
    }

    void entities()
    {
        QFETCH(QByteArray, dxf);
        QFETCH(QString, summary);
        // Kept in a local for as long as the entities are read, since their strings may be views
        // into it.
        const auto categories = categoriesOf(dxf);
        QCOMPARE(entitySummary(DxfEntity::parseAll(categories)), summary);
    }

    void entityValues()
    {
        // Repeated codes are here on purpose: in the INSERT the first value of a code wins, so
        // handle "A2" and the second x of 9 are ignored. In the LWPOLYLINE each code 20 completes
        // a vertex with the latest code 10, so 1, 2, 5 gives (1,2) and (1,5), and 3, 4 gives
        // (3,4).
        const auto categories = categoriesOf(inEntities(
            DxfWriter()
                .pair(0, QStringLiteral("INSERT"))
                .pair(5, QStringLiteral("A1"))
                .pair(5, QStringLiteral("A2"))
                .pair(8, QStringLiteral("qv_OBP_Room"))
                .pair(330, QStringLiteral("1F"))
                .pair(10, QStringLiteral("1.5"))
                .pair(20, QStringLiteral("-2e3"))
                .pair(10, QStringLiteral("9"))
                .pair(30, QString())
                .attrib(QStringLiteral("A1"), QStringLiteral("ROOMNAME"), QStringLiteral("Lab"))
                .attrib(QStringLiteral("A1"), QStringLiteral("COLOR"), QStringLiteral("red"))
                .pair(0, QStringLiteral("LWPOLYLINE"))
                .pair(10, QStringLiteral("1"))
                .pair(20, QStringLiteral("2"))
                .pair(20, QStringLiteral("5"))
                .pair(10, QStringLiteral("3"))
                .pair(20, QStringLiteral("4"))
                .pair(0, QStringLiteral("SEQEND"))));
        const auto entities = DxfEntity::parseAll(categories);
        // INSERT, two ATTRIBs, LWPOLYLINE and SEQEND. QCOMPARE leaves the function on a mismatch,
        // so the indexing below is reached only with five elements.
        QCOMPARE(entities.size(), size_t(5));
        const DxfEntity &insert = entities[0];
        QCOMPARE(insert.handle, "A1"sv);
        QCOMPARE(insert.layer, "qv_OBP_Room"sv);
        QCOMPARE(insert.ownerHandle, "1F"sv);
        QCOMPARE(insert.x, 1.5);
        QCOMPARE(insert.y, -2000.0);
        // The empty value under code 30 reads as 0 and is no error, unlike text such as "2,0" in
        // errors_data.
        QCOMPARE(insert.z, 0.0);
        QCOMPARE(entities[1].attributeTag, "ROOMNAME"sv);
        QCOMPARE(entities[1].attributeText, "Lab"sv);
        // COLOR is not a tag that rooms use, so the element is kept but its tag stays empty.
        QVERIFY(entities[2].attributeTag.empty());
        const std::vector<orbilume::domain::Point> vertices{{1, 2}, {1, 5}, {3, 4}};
        QCOMPARE(entities[3].vertices, vertices);
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<LinearDimensionUnit>("unit");

        // The code is passed as text so that rows can also write values that are negative or no
        // number at all.
        const auto withUnit = [](const char *code) {
            return DxfWriter()
                .section("HEADER")
                .variable("$INSUNITS", 70, QString::fromLatin1(code))
                .endSection()
                .finish();
        };
        QTest::newRow("millimetres") << withUnit("4") << LinearDimensionUnit::millimeters;
        QTest::newRow("metres") << withUnit("6") << LinearDimensionUnit::meters;
        QTest::newRow("inches") << withUnit("1") << LinearDimensionUnit::inches;
        QTest::newRow("code 9 is unknown") << withUnit("9") << LinearDimensionUnit::unitless;
        QTest::newRow("code -1 is unknown") << withUnit("-1") << LinearDimensionUnit::unitless;
        // An unreadable unit falls back to unitless, the same result as a missing one; it does not
        // throw as an unreadable coordinate does.
        QTest::newRow("not a number") << withUnit("mm") << LinearDimensionUnit::unitless;
        QTest::newRow("no unit") << DxfWriter().section("HEADER").endSection().finish()
                                 << LinearDimensionUnit::unitless;
        QTest::newRow("no header") << QByteArray("0\nEOF\n") << LinearDimensionUnit::unitless;
    }

    void header()
    {
        QFETCH(QByteArray, dxf);
        QFETCH(LinearDimensionUnit, unit);
        QCOMPARE(DxfHeader::parse(categoriesOf(dxf)).unit, unit);
    }

    void headerFields()
    {
        // The header outlives the temporary categories it was parsed from, so its fields must hold
        // their own text. $AUTHOR is written twice to show that the first value stays.
        const DxfHeader header = DxfHeader::parse(categoriesOf(
            DxfWriter()
                .section("HEADER")
                .variable("$ACADVER", 1, QStringLiteral("AC1027"))
                .variable("$AUTHOR", 1, QStringLiteral("First"))
                .variable("$AUTHOR", 1, QStringLiteral("Second"))
                .customProperty(QStringLiteral("Projectnumber"), QStringLiteral("P-42"))
                .customProperty(QStringLiteral("Projectname"), QStringLiteral("Office"))
                .customProperty(QStringLiteral("Floor"), QStringLiteral("Ground floor"))
                .customProperty(QStringLiteral("Description"), QStringLiteral("Plan"))
                .endSection()
                .finish()));
        QCOMPARE(header.drawingVersion, QStringLiteral("AC1027"));
        QCOMPARE(header.author, QStringLiteral("First"));
        QCOMPARE(header.projectNumber, QStringLiteral("P-42"));
        QCOMPARE(header.projectName, QStringLiteral("Office"));
        QCOMPARE(header.floor, QStringLiteral("Ground floor"));
        QCOMPARE(header.description, QStringLiteral("Plan"));
    }

    void blocksByFirstInsert()
    {
        // Two INSERTs use the block; its record lists only "A1".
        const auto blocks = DxfBlock::parseByInsertHandle(
            categoriesOf(DxfWriter()
                             .section("TABLES")
                             .pair(0, QStringLiteral("TABLE"))
                             .pair(2, QStringLiteral("BLOCK_RECORD"))
                             .pair(331, QStringLiteral("head")) // the table's own head is no record
                             .blockRecord(QStringLiteral("1F"), QStringLiteral("A1"))
                             .pair(331, QStringLiteral("A2"))
                             .blockRecord(QStringLiteral("2F"), QStringLiteral("A3"))
                             .pair(0, QStringLiteral("ENDTAB"))
                             .endSection()
                             .section("BLOCKS")
                             .block(QStringLiteral("2F"), {{7, 7}})
                             .block(QStringLiteral("1F"), {{4, 0}, {4, 3}})
                             .block(QStringLiteral("1F"), {{9, 9}})
                             .endSection()
                             .finish()));
        // One entry per record. The "head" handle comes before the first record and makes no key,
        // and "A2", the second handle in record "1F", makes none either.
        QCOMPARE(blocks.size(), 2);
        QVERIFY(!blocks.contains(QStringLiteral("A2")));
        const std::vector<DxfBlock::Point3> ends{{4, 0, 0}, {4, 3, 0}};
        // Block and record are matched by "1F", not by position, as the blocks stand in the other
        // order. The second block of "1F" with its point (9,9) is ignored. Corners given without a
        // level get z 0.
        QCOMPARE(blocks.value(QStringLiteral("A1")).lineEnds, ends);
        QCOMPARE(blocks.value(QStringLiteral("A3")).lineEnds.size(), size_t(1));
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("dxf");
        QTest::addColumn<QString>("message");

        // The length is given because the text holds nulls, at which a plain literal would end: 18
        // characters, CR and LF, the byte 0x1a and three nulls make 24.
        QTest::newRow("binary DXF")
            << QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24) << QStringLiteral("binary DXF");
        QTest::newRow("code line that is not a number")
            << QByteArray("0\nSECTION\nx\nHEADER\n") << QStringLiteral("Line 3");
        QTest::newRow("block record without block")
            << DxfWriter()
                   .section("TABLES")
                   .pair(0, QStringLiteral("TABLE"))
                   .pair(2, QStringLiteral("BLOCK_RECORD"))
                   .blockRecord(QStringLiteral("1F"), QStringLiteral("A1"))
                   .pair(0, QStringLiteral("ENDTAB"))
                   .endSection()
                   .finish()
            << QStringLiteral("no block");
        // Each read as 0 without a word before, or as a non-finite length.
        QTest::newRow("decimal comma in a coordinate")
            << inEntities(element("INSERT", "A1").pair(10, QStringLiteral("2,0")))
            << QStringLiteral("\"2,0\" where a number belongs; decimals are written with a point");
        QTest::newRow("coordinate that is no finite number")
            << inEntities(element("INSERT", "A1").pair(20, QStringLiteral("nan")))
            << QStringLiteral("\"nan\" where a number belongs");
        // The label at (5,5) lies inside the 10 by 10 outline, so this drawing would give a room
        // if its height were finite.
        QTest::newRow("room height that is no finite number")
            << DxfWriter()
                   .section("ENTITIES")
                   .polyline(QStringLiteral("1"), QStringLiteral("qv_OBP_Room"),
                             {{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                   .insert(QStringLiteral("2"), QStringLiteral("qv_OBP_Room"), 5, 5)
                   .attrib(QStringLiteral("2"), QStringLiteral("ROOMHEIGHT"), QStringLiteral("inf"))
                   .seqend(QStringLiteral("2"))
                   .endSection()
                   .finish()
            << QStringLiteral("\"inf\" where a number belongs");
        // Gathered without a bound before: a drawing of one endless line
        // (a link to a device, a broken file) took all memory.
        QTest::newRow("a line longer than any drawing has")
            << QByteArray("0\nSECTION\n2\nHEADER\n9\n$AUTHOR\n1\n")
                   + QByteArray(qsizetype(DxfLineReader::kMaxLineBytes) + 1, 'x')
            << QStringLiteral("line of more than");
    }

    void errors()
    {
        QFETCH(QByteArray, dxf);
        QFETCH(QString, message);
        // QBuffer needs an array it may change, which is why the fetched one is not const.
        QBuffer buffer(&dxf);
        buffer.open(QIODevice::ReadOnly);
        try {
            // Runs the whole parser, since the rows fail at different stages: reading lines,
            // matching blocks, or turning text into numbers. Another type of exception is not
            // caught here and fails the test.
            DxfParser::parseDevice(buffer);
            QFAIL("no error");
        } catch (const DxfImportError &error) {
            // Rows give only a part of the message, so wording around it may change. On a mismatch
            // the full message is printed.
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
    }

    // Neither a missing file nor one that is no regular file is read (a FIFO
    // blocked the reader for good, a device filled memory).
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("device") << QStringLiteral("device");
    }

    void unreadableFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("plan.dxf"));
        if (kind == u"fifo") {
            // Nothing ever opens the other end, so a plain open for reading would wait without
            // end. The mode 0600 lets the test itself read the FIFO, so a refused permission is
            // not what makes it fail.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"device") {
            // Gives null bytes without end and no line end among them, so it has to be refused
            // before reading.
            path = QStringLiteral("/dev/zero");
        }
        QVERIFY_THROWS_EXCEPTION(DxfImportError, DxfParser::parsePath(path));
    }

    void characterAtBlockBoundary()
    {
        // "ä" is two bytes; its first byte is the last one of the first block.
        const QByteArray head = "0\nSECTION\n2\nHEADER\n9\n$AUTHOR\n1\n";
        // The head is 31 bytes long, so 992 times "x" fill the text up to offset 1023. There lies
        // 0xc3, the first byte of "ä", and 0xa4 opens the second block of 1024. Decoding block by
        // block would break the character in two.
        const QString author =
            QString(1023 - head.size(), QLatin1Char('x')) + QStringLiteral("\u00e4 z");
        const QByteArray dxf = head + author.toUtf8() + "\n0\nENDSEC\n0\nEOF\n";
        // Makes sure the input still splits the character; without that the comparison below would
        // pass and prove nothing.
        QCOMPARE(dxf.at(1023), '\xc3');
        QCOMPARE(DxfHeader::parse(categoriesOf(dxf)).author, author);
    }

    void malformedUtf8()
    {
        // The literal is split before the B because a hex escape takes in every hex digit that
        // follows, and B is one.
        const QByteArray dxf = "0\nSECTION\n2\nHEADER\n9\n$AUTHOR\n1\nA\xff\xfe"
                               "B\n0\nEOF\n";
        // Each of the two bad bytes becomes one replacement character, the text around them stays,
        // and nothing is thrown.
        QCOMPARE(DxfHeader::parse(categoriesOf(dxf)).author, QStringLiteral("A\ufffd\ufffdB"));
    }

    void blockSizeDoesNotMatter_data()
    {
        QTest::addColumn<qint64>("blockSize");
        // A size of 1 parts every character of several bytes and every CR from its LF; the odd
        // sizes put the cuts at shifting places; 4096 takes in the whole text at once.
        for (const qint64 size : {1, 2, 3, 5, 7, 13, 4096}) {
            QTest::addRow("blocks of %lld bytes", static_cast<long long>(size)) << size;
        }
    }

    void blockSizeDoesNotMatter()
    {
        QFETCH(qint64, blockSize);
        // Holds characters of two, three and four bytes in UTF-8, blanks at both ends of the
        // author, and a no-break space within it. The line ends are turned into CRLF at the end,
        // so a cut can fall between those two bytes as well.
        const QByteArray dxf =
            DxfWriter()
                .section("HEADER")
                .variable("$AUTHOR", 1, QStringLiteral("  Zoë \u00a0Ünal \u20ac  "))
                .endSection()
                .section("ENTITIES")
                .pair(0, QStringLiteral("TEXT"))
                .pair(1, QStringLiteral("\u65e5\u672c \U0001F600 end"))
                .endSection()
                .finish()
                .replace('\n', "\r\n");
        const auto expected = categoriesOf(dxf);
        const auto actual = categoriesOf(dxf, blockSize);
        // Compared first, so that the loop never asks the other result for a pair it does not
        // have.
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype pair = 0; pair < expected.size(); ++pair) {
            QCOMPARE(actual.code(pair), expected.code(pair));
            QCOMPARE(actual.value(pair), expected.value(pair));
        }
        // Equal pairs alone could both be wrong, so one value is checked against the text: outer
        // blanks are gone, while the blank and the no-break space inside remain.
        QCOMPARE(DxfHeader::parse(actual).author, QStringLiteral("Zoë \u00a0Ünal \u20ac"));
    }
};

// Runs without a display. The .moc include below is needed because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDxfReader)
#include "tst_dxf_reader.moc"
