// The written report, read back with poppler's tools: exact page sizes, the
// fonts (Inter embedded, Helvetica named only), the text of every page with
// its footer, characters outside Helvetica's set, the colours of a plan
// page's markers; the version and file name from the writer's time; a
// second document replacing the first; failures that leave no file; and a
// writer released in the middle of its work.

#include "protocol_fixture.h"

#include "core/lifetime.h"
#include "infrastructure/acceptance_protocol/acceptance_protocol_pdf_creator.h"
#include "infrastructure/acceptance_protocol/pdf_document_canvas.h"
#include "infrastructure/acceptance_protocol/pdf_object_writer.h"
#include "infrastructure/acceptance_protocol/protocol_version.h"
#include "support/fake_clock.h"
#include "support/platform/fake_platform_info.h"
#include "support/run_task.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace orbilume::test;
using namespace Qt::StringLiterals;

namespace {

/// What a poppler tool prints; fails the test when it does not run.
QString run(const QString &tool, const QStringList &arguments)
{
    // When the tool does not start, takes longer than 30 seconds or exits with an error, the
    // result is an empty string and a warning; the test fails only through the caller's own check
    // of that text.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << tool << arguments << process.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages count from 1. First and last page are the same, which limits the output to one page, and
// the final "-" sends the text to standard output. Line breaks become blanks too, so an expected
// row may span several table cells.
QString pageText(const QString &pdf, int page)
{
    // One blank between words, whatever the layout's gaps.
    return run(u"pdftotext"_s,
               {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), pdf, u"-"_s})
        .simplified();
}

/// Each font of the file with its type, encoding and whether it is embedded.
QMap<QString, QString> fontsOf(const QString &pdf)
{
    // The type is matched lazily because it may contain blanks. A row for Inter-Regular gives "CID
    // Type 0C (OT)" as type, "Identity-H" as encoding and "yes" for embedded; the remaining
    // columns are matched but dropped.
    QMap<QString, QString> fonts;
    static const QRegularExpression row(u"^(\\S+)\\s+(.+?)\\s+(\\S+)\\s+(yes|no)\\s+(yes|no)\\s+"
                                        u"(yes|no)\\s+\\d+\\s+0$"_s);
    // The first two lines are the column heads and the dashes below them. If the tool failed,
    // nothing is left and the map is empty.
    for (const QString &line : run(u"pdffonts"_s, {pdf}).split(u'\n').mid(2)) {
        const QRegularExpressionMatch match = row.match(line.trimmed());
        if (match.hasMatch()) {
            fonts.insert(match.captured(1),
                         match.captured(2) + u' ' + match.captured(3) + u' ' + match.captured(4));
        } else if (!line.trimmed().isEmpty()) {
            // A row the pattern cannot read is kept under its whole text, so that the comparison
            // fails and shows it instead of missing a font.
            fonts.insert(line, u"unread"_s);
        }
    }
    return fonts;
}

} // namespace

// Each test makes a writer or a canvas, lets it write into the shared temporary folder, and judges
// the result from outside, through poppler's tools or the list of files. The writer's time comes
// from a fake clock, which makes versions and file names predictable.
class TestAcceptanceProtocolPdf : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole class, which is why init() empties it.
    QTemporaryDir m_folder;
    // 5 March 2024, half an hour after midnight.
    FakeClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(0, 30, 0), Qt::LocalTime)};
    std::shared_ptr<FakePlatformInfo> m_platform = std::make_shared<FakePlatformInfo>();

    // Makes a writer on the shared folder and clock, always with English texts, as the expected
    // strings are English. A small unitsPerTurn spreads the work over more turns of the event
    // loop, which the release test relies on.
    std::unique_ptr<AcceptanceProtocolPdfCreator>
    writer(ProtocolAssetPaths assets = protocolTestAssets(), int unitsPerTurn = 12)
    {
        return std::make_unique<AcceptanceProtocolPdfCreator>(
            m_platform, [] { return std::make_shared<const l10n::AppLocalizationsEn>(); }, m_clock,
            AcceptanceProtocolPdfCreator::Options{.assets = std::move(assets),
                                                  .documentsFolder = m_folder.path(),
                                                  .unitsPerTurn = unitsPerTurn});
    }

    /// Temporary files too.
    QStringList files() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows.
    void init()
    {
        // One test moves the clock to the next day; the others expect this time.
        m_clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(0, 30, 0), Qt::LocalTime));
        // Files of an earlier test would break the checks that a failure leaves the folder empty.
        for (const QString &file : files()) {
            QFile::remove(QDir(m_folder.path()).filePath(file));
        }
    }

    void reportReadsBackPageByPage()
    {
        const auto creator = writer();
        const QString path = runTask(creator->createDocument(protocolFixture(), protocolEntries()));
        // The hour of midnight is 24 in the version and the file name.
        QCOMPARE(path, QDir(m_folder.path()).filePath(u"OrbiLume_Hall B-20240503.243000.pdf"_s));

        // Without a page range pdfinfo prints the size of the first page only.
        const QString info = run(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"10"_s, path});
        QVERIFY(info.contains(QRegularExpression(u"Pages:\\s+10\\n"_s)));
        // Page 4 is the floor plan on A3 in landscape; the others are A4 in portrait.
        for (int page = 1; page <= 10; ++page) {
            const QString size =
                page == 4 ? u"1190.55 x 841.89 pts (A3)"_s : u"595.28 x 841.89 pts (A4)"_s;
            // The size has to be escaped, since its parentheses and dots have a meaning in a
            // pattern.
            QVERIFY2(info.contains(QRegularExpression(u"Page\\s+%1 size:\\s+%2"_s.arg(page).arg(
                         QRegularExpression::escape(size)))),
                     qPrintable(info));
        }

        // The plan pages' Helvetica is the reader's own; only Inter travels
        // in the file.
        QCOMPARE(fontsOf(path), (QMap<QString, QString>{
                                    {u"Inter-Regular"_s, u"CID Type 0C (OT) Identity-H yes"_s},
                                    {u"Inter-SemiBold"_s, u"CID Type 0C (OT) Identity-H yes"_s},
                                    {u"Helvetica"_s, u"Type 1 WinAnsi no"_s},
                                }));

        // One list for each page, so page 1 is at index 0. The texts have single blanks between
        // table cells, as pageText() returns them.
        const QStringList rows[] = {
            {u"1. Commissioning protocol"_s, u"Building name or reference number: Hall B"_s,
             u"eth0 IP address 192.0.2.20"_s, u"Serial number SN-4711"_s, u"administrator ***"_s,
             u"guest ***"_s},
            {u"1.5 Devices"_s, u"AA:BB:CC:00:11:22 Line 2"_s, u"Luminaires 40"_s},
            {u"1.6 Luminaire groups"_s, u"Office 2"_s, u"Kitchen 0"_s},
            {u"Ground floor"_s, u"Office"_s, u"Hall"_s, u"0A:1B 1/07"_s},
            {u"1.7 Sensors"_s, u"Desk sensor (5001): above the desk"_s,
             u"Corridor, Kitchen, Office 1"_s},
            {u"1.8 Pushbuttons"_s, u"Internal OrbiLume switch"_s},
            {u"1.9 Scenes"_s, u"All off (Default)"_s, u"1.9.1 Scenegroups"_s,
             u"Evening Bright, All off"_s},
            {u"1.10 Time schedule"_s, u"Workdays"_s, u"Not later than: 21:30"_s},
            {u"1.11 Twilight switches"_s, u"Roof"_s},
            {u"Commissioning carried out on: 05.03.2024, 00:30"_s, u"Acceptance by: Bruno Buyer"_s},
        };
        for (int page = 1; page <= 10; ++page) {
            const QString text = pageText(path, page);
            for (const QString &row : rows[page - 1]) {
                QVERIFY2(text.contains(row),
                         qPrintable(u"page %1: %2\n%3"_s.arg(page).arg(row, text)));
            }
            // The date in the version is year, day, month: 5 March 2024 is 20240503. The total of
            // 10 shows that the pages were counted before they were drawn.
            QVERIFY2(text.contains(u"Version: Hall B-20240503.243000 %1 / 10"_s.arg(page)),
                     qPrintable(text));
            // Comparing the two conditions checks both that the note is on page 1 and that it is
            // on no other page.
            QCOMPARE(text.contains(u"This PDF document is best viewed digitally."_s), page == 1);
        }
    }

    void planPageShowsMarkersInGroupColours()
    {
        const auto creator = writer();
        const QString path = runTask(creator->createDocument(protocolFixture(), protocolEntries()));
        const QString prefix = QDir(m_folder.path()).filePath(u"plan"_s);
        // The result is not looked at here; if the tool fails there is no image, and the null
        // check below reports it. With -singlefile the name gets no page number, only ".png".
        run(u"pdftoppm"_s, {u"-f"_s, u"4"_s, u"-l"_s, u"4"_s, u"-r"_s, u"144"_s, u"-png"_s,
                            u"-singlefile"_s, path, prefix});
        const QImage image(prefix + u".png"_s);
        QVERIFY(!image.isNull());
        // At 144 dots per inch a point is two pixels: 1190.55 x 841.89 points are 2381.1 x 1683.78
        // pixels, rounded up.
        QCOMPARE(image.size(), QSize(2382, 1684));

        // Where the layout put the markers, from the same document drawn
        // into a display list.
        const ProtocolLayoutKit kit;
        const AcceptanceProtocolData data = protocolFixture();
        const AcceptanceProtocolMetaData entries = protocolEntries();
        const auto markers =
            kit.layOut(kit.context(data, entries)).all<PdfDisplayList::FillEllipse>(3);
        // Only the three lights have filled ellipses; the sensor and the button on the plan must
        // not add to them.
        QCOMPARE(markers.size(), std::size_t(3));
        // Red for Office, blue for Corridor although its colour has no alpha, and black for the
        // light that is in no group.
        const QRgb expected[] = {0xFFFF0000, 0xFF0000FF, 0xFF000000};
        for (std::size_t index = 0; index < markers.size(); ++index) {
            // The display list is in points, so a centre at (100, 50) is the pixel (200, 100).
            const QPointF centre = markers[index].rect.center() * 2.0;
            const QColor pixel = image.pixelColor(centre.toPoint());
            const QColor want = QColor::fromRgba(expected[index]);
            // Each channel may differ by up to 15, which leaves room for rounding in the renderer.
            QVERIFY2(qAbs(pixel.red() - want.red()) < 16 && qAbs(pixel.green() - want.green()) < 16
                         && qAbs(pixel.blue() - want.blue()) < 16,
                     qPrintable(u"marker %1: %2"_s.arg(index).arg(pixel.name())));
        }
        // Between the markers the page is white.
        QCOMPARE(image.pixelColor((markers[0].rect.center() * 2.0 + QPointF(40, 0)).toPoint()),
                 QColor(Qt::white));
    }

    // Helvetica knows only the Windows Latin characters: anything else is a
    // "?" (one for a character beyond 16 bits), and the string delimiters
    // stay text. Inter's texts copy back as typed, also past the hundred
    // glyphs that one block of the character map holds.
    void textsCopyBackInBothKindsOfFont()
    {
        const ProtocolAssets assets(protocolTestAssets());
        QString many;
        // All printable ASCII characters except the blank, which could not be told from the gaps
        // that pdftotext puts in.
        for (char16_t character = 0x21; character < 0x7F; ++character) {
            many += QChar(character);
        }
        many += u"ÄÖÜäöüßéèñçœ€–—„“”‘’…°ΑΒΓΔαβγδЖЗИЙжзий"_s;
        const QString path = m_folder.filePath(u"canvas.pdf"_s);
        {
            // The block ends before the file is read back, so that the canvas is gone and the file
            // is flushed and closed by then.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            PdfDocumentCanvas canvas(&file, assets.fontFiles(), assets.images(), u"Canvas"_s);
            canvas.beginPage(QSizeF(1190.55, 841.89));
            canvas.text(QPointF(40, 100), u"Küche (A\\B) € Łódź 😀 Büro"_s,
                        PdfTextStyle{PdfFont::helvetica, 12.0});
            canvas.beginPage(QSizeF(595.28, 841.89));
            canvas.text(QPointF(20, 100), many.left(80), PdfTextStyle{PdfFont::regular, 8.0});
            canvas.text(QPointF(20, 200), many.mid(80), PdfTextStyle{PdfFont::semibold, 8.0});
            QVERIFY(canvas.finish());
        }
        // In "Łódź" the first and last letter become "?" while "ó" stays. The emoji is two UTF-16
        // units but gives a single "?".
        QCOMPARE(pageText(path, 1), u"Küche (A\\B) € ?ód? ? Büro"_s);
        // The two lines of text come back joined by a blank; with blanks removed they must equal
        // the characters in their order.
        QCOMPARE(pageText(path, 2).remove(u' '), many);
    }

    // A font file with TrueType outlines (Inter ships with PostScript ones)
    // is embedded as one too, and its text copies back.
    void trueTypeFontFileIsEmbeddedAsTrueType()
    {
        const ProtocolAssets assets(protocolTestAssets());
        QFile trueType(ProtocolAssetPaths::programAssets().helveticaFont);
        QVERIFY(trueType.open(QIODevice::ReadOnly));
        // Only the regular font is given, as the text below is drawn in the default style.
        const PdfFontFiles fonts{.regular = trueType.readAll(), .semibold = {}};
        const QString path = m_folder.filePath(u"truetype.pdf"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            PdfDocumentCanvas canvas(&file, fonts, assets.images(), u"TrueType"_s);
            canvas.beginPage(QSizeF(595.28, 841.89));
            canvas.text(QPointF(40, 100), u"Grüße aus der Küche"_s, PdfTextStyle{});
            QVERIFY(canvas.finish());
        }
        // The type here is "CID TrueType", where the Inter fonts are reported as "CID Type 0C
        // (OT)".
        QCOMPARE(fontsOf(path), (QMap<QString, QString>{
                                    {u"LiberationSans-Regular"_s, u"CID TrueType Identity-H yes"_s},
                                }));
        QCOMPARE(pageText(path, 1), u"Grüße aus der Küche"_s);
    }

    void numbersAsTheFileWritesThem_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("A4 width") << 595.28 << QByteArray("595.28");
        QTest::newRow("A3 width") << 1190.55 << QByteArray("1190.55");
        QTest::newRow("whole") << 12.0 << QByteArray("12");
        QTest::newRow("negative") << -0.125 << QByteArray("-0.125");
        // Rounds to zero, and must not keep its minus sign as "-0".
        QTest::newRow("below a thousandth") << -0.0001 << QByteArray("0");
        // PDF numbers have no exponent form, so all digits are written out.
        QTest::newRow("large, no exponent") << 1.0e7 << QByteArray("10000000");
        // PDF has no notation for this or for infinity; a zero keeps the file readable.
        QTest::newRow("not a number") << qQNaN() << QByteArray("0");
        QTest::newRow("infinite") << -qInf() << QByteArray("0");
    }
    void numbersAsTheFileWritesThem()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, written);
        QCOMPARE(PdfObjectWriter::number(value), written);
    }

    void fontsAndLogoAreBuiltIntoTheProgram()
    {
        // A report is made also where no font package is installed: every
        // asset comes from the program's resources.
        const ProtocolAssetPaths assets = ProtocolAssetPaths::programAssets();
        // A path that starts with ":/" is read from the resources compiled into the program, not
        // from the disk.
        for (const QString &path : {assets.regularFont, assets.semiboldFont, assets.helveticaFont,
                                    assets.logo, assets.sensorIcon, assets.buttonIcon}) {
            QVERIFY2(path.startsWith(u":/assets/"_s), qPrintable(path));
        }
        // The icons are checked by their path alone; protocolTestAssets() takes them from the
        // source tree.
        for (const QString &path :
             {assets.regularFont, assets.semiboldFont, assets.helveticaFont, assets.logo}) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
    }

    void secondDocumentOfOneWriterReplacesTheFirst()
    {
        const auto creator = writer();
        AcceptanceProtocolMetaData entries = protocolEntries();
        entries.comment = u"First visit"_s;
        const QString first = runTask(creator->createDocument(protocolFixture(), entries));
        // The clock moves on a day between the two documents, yet the writer stays with its first
        // time. That is why the second file has the same name and replaces the first.
        m_clock.setNow(QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0), Qt::LocalTime));
        entries.comment = u"Second visit"_s;
        const QString second = runTask(creator->createDocument(protocolFixture(), entries));
        QCOMPARE(second, first);
        // The list includes hidden files, so this also shows that no temporary file stays behind.
        QCOMPARE(files(), QStringList{QFileInfo(first).fileName()});
        const QString last = pageText(second, 10);
        QVERIFY(last.contains(u"1.12 Comment Second visit"_s));
        // The signature date is still that of the first day, while the comment is the new one.
        QVERIFY(last.contains(u"05.03.2024, 00:30"_s));
    }

    void typedNameIsKeptInTheFooterButNotInThePath()
    {
        const auto creator = writer();
        AcceptanceProtocolMetaData entries = protocolEntries();
        // The typed name is ../x/y:z\w. Dots, slashes, colon and backslash are dropped from the
        // file name, leaving "xyzw", so it cannot lead out of the folder; the footer shows it as
        // typed.
        entries.name = u"../x/y:z\\w"_s;
        const QString path = runTask(creator->createDocument(protocolFixture(), entries));
        QCOMPARE(path, QDir(m_folder.path()).filePath(u"OrbiLume_xyzw-20240503.243000.pdf"_s));
        QVERIFY(pageText(path, 2).contains(u"Version: ../x/y:z\\w-20240503.243000 2 / 10"_s));
    }

    void versionAndSignatureTimes_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("signature");
        // Only the version turns hour 0 into 24; the signature keeps 00 and leaves out the
        // seconds.
        QTest::newRow("midnight prints as 24")
            << QTime(0, 7, 9) << u"Hall B-20240503.240709"_s << u"05.03.2024, 00:07"_s;
        QTest::newRow("half an hour after midnight")
            << QTime(0, 30, 0) << u"Hall B-20240503.243000"_s << u"05.03.2024, 00:30"_s;
        // Other hours are the same in both texts.
        QTest::newRow("an hour of the day")
            << QTime(13, 5, 0) << u"Hall B-20240503.130500"_s << u"05.03.2024, 13:05"_s;
    }
    void versionAndSignatureTimes()
    {
        QFETCH(QTime, time);
        QFETCH(QString, version);
        QFETCH(QString, signature);
        const QDateTime at(QDate(2024, 3, 5), time);
        QCOMPARE(protocolVersionString(u"Hall B"_s, at), version);
        QCOMPARE(protocolSignatureTimestamp(at), signature);
    }

    // A building named with a NUL wrote "OrbiLume_a" without ".pdf"; line
    // breaks and direction overrides stayed in the name.
    void fileNameHasNoControlCharacters()
    {
        // Holds a NUL, a line break and U+202E, which reverses the writing direction. The escape
        // takes exactly four digits, so the "d" after it is a letter, and "abcd" remains.
        const QString name = u"a"_s + QChar(0) + u"b\nc\u202Ed-20240503.130500"_s;
        QCOMPARE(protocolFileName(name), u"OrbiLume_abcd-20240503.130500.pdf"_s);
    }

    void missingAssetFailsAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::newRow("font") << u"regularFont"_s;
        QTest::newRow("logo") << u"logo"_s;
        QTest::newRow("icon") << u"buttonIcon"_s;
    }
    void missingAssetFailsAndLeavesNoFile()
    {
        QFETCH(QString, asset);
        // The row's text selects the field to overwrite. Anything but the font and the logo falls
        // through to the button icon, so a row for another asset needs its own branch.
        ProtocolAssetPaths assets = protocolTestAssets();
        const QString missing = m_folder.filePath(u"missing"_s);
        (asset == u"regularFont"_s ? assets.regularFont
         : asset == u"logo"_s      ? assets.logo
                                   : assets.buttonIcon) = missing;
        const auto creator = writer(assets);
        QVERIFY_THROWS_EXCEPTION(ProtocolAssetError, runTask(creator->createDocument(
                                                         protocolFixture(), protocolEntries())));
        QVERIFY(files().isEmpty());
    }

    void unwritableFolderFails()
    {
        // A plain file stands where a parent folder is needed, so creating the folder fails
        // whatever rights the user has.
        const QString blocker = m_folder.filePath(u"blocked"_s);
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Built directly, because writer() always uses the test's own folder.
        auto creator = std::make_unique<AcceptanceProtocolPdfCreator>(
            m_platform, [] { return std::make_shared<const l10n::AppLocalizationsEn>(); }, m_clock,
            AcceptanceProtocolPdfCreator::Options{.assets = protocolTestAssets(),
                                                  .documentsFolder = blocker + u"/reports"_s});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(creator->createDocument(
                                                         protocolFixture(), protocolEntries())));
    }

    void releasedWhileWritingLeavesNoFile_data()
    {
        QTest::addColumn<bool>("drawing");
        QTest::newRow("while counting the pages") << false;
        QTest::newRow("while drawing the pages") << true;
    }
    void releasedWhileWritingLeavesNoFile()
    {
        QFETCH(bool, drawing);
        auto creator = writer(protocolTestAssets(), 1);
        AcceptanceProtocolData data = protocolFixture();
        AcceptanceProtocolSensorData sensor;
        // A hundred more sensors make the document long enough to be stopped in the middle of
        // either pass.
        for (int index = 0; index < 100; ++index) {
            sensor.name = u"Sensor %1"_s.arg(index);
            sensor.id = QString::number(index);
            data.sensors.append(sensor);
        }
        // One unit per turn of the event loop: the page count takes as
        // many turns as the document has units, the drawing as many again.
        const ProtocolLayoutKit kit;
        // Adds up the units of the same data that the writer gets, to know how many turns one pass
        // takes.
        int units = 0;
        for (const PdfPageGroup &group : protocolPageGroups(kit.context(data, protocolEntries()))) {
            for (const PdfSection &section : group.sections) {
                units += int(section.unitCount);
            }
        }
        auto task = creator->createDocument(data, protocolEntries());
        // With 150 units, for example, the writer is released after 75 turns of counting, or after
        // 225, which is halfway through drawing.
        const int turns = drawing ? units + units / 2 : units / 2;
        // Each call is meant to run one unit, as the writer was made with one unit per turn.
        for (int turn = 0; turn < turns; ++turn) {
            QCoreApplication::sendPostedEvents();
        }
        // Guards the test itself: a finished task would make the release below prove nothing.
        QVERIFY2(!task.isReady(), "the document was written before the writer was released");
        // The writer goes while its task is pending; the task must then end with an error instead
        // of waiting forever.
        creator.reset();
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, runTask(std::move(task)));
        QVERIFY(files().isEmpty());
    }
};

// Provides main() with an application object, which the event loop needs. The moc output is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestAcceptanceProtocolPdf)
#include "tst_acceptance_protocol_pdf.moc"
