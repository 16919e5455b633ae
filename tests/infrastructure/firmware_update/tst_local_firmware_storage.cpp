/*
 * Checks the local firmware storage against real files in temporary folders, one fresh set of
 * folders for each case. The Documents helper builds the storage over a documents folder and a
 * separate program folder, and the tests fill these with made-up update files before they call the
 * storage. Results are read back both through the storage and straight from the disk, so that
 * leftovers and lost files show up too. Piece sizes and counts differ between old and new firmware
 * on purpose, because they tell which of the two is in place. One test goes past the storage and
 * unpacks a handmade tar archive directly.
 */
#include "infrastructure/firmware_update/documents_local_firmware_storage.h"
#include "infrastructure/firmware_update/firmware_archive.h"
#include "support/firmware_samples.h"
#include "support/run_task.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::Firmware;
using domain::FirmwareEdition;
using domain::FirmwareVersion;
using infrastructure::AssetBundle;
using infrastructure::AssetFirmwareFilesHelper;
using infrastructure::DocumentsFirmwareFilesHelper;
using infrastructure::DocumentsLocalFirmwareStorage;

namespace {

/// Firmware folders in a temporary documents folder whose own path holds
/// digits and "dev", which must not leak into versions.
struct Documents
{
    // The program folder lies beside the documents root, not in it, so delivered assets reach the
    // documents only through the storage's copy. Neither folder is filled here.
    Documents()
        : root(dir.filePath(u"dev-9.9.9"_s))
        , storage(DocumentsFirmwareFilesHelper(root),
                  AssetFirmwareFilesHelper(AssetBundle(dir.filePath(u"program"_s))))
    {}
    QString assets() const { return storage.files().getWifiFirmwareDocumentsAssetsDirectory(); }
    QString downloads(FirmwareEdition edition) const
    {
        return storage.files().getDownloadDirectory(edition);
    }
    // The zip goes where the storage expects a finished download. The file is closed when the
    // method returns, so its bytes are on disk before the storage opens it. A failed QVERIFY
    // leaves only this helper, not the calling test.
    void writeZip(FirmwareEdition edition, const QByteArray &bytes)
    {
        QFile zip(storage.getFirmwareDownloadZipPath(edition));
        QVERIFY(zip.open(QIODevice::WriteOnly));
        zip.write(bytes);
    }
    // Sorted by name, where "." comes before "_": the pieces "update.zip.part-…" precede the
    // description "update_….json". Hidden files are not listed.
    QStringList names(FirmwareEdition edition) const
    {
        return QDir(downloads(edition)).entryList(QDir::Files, QDir::Name);
    }
    QStringList copied() const { return QDir(assets()).entryList(QDir::Files, QDir::Name); }
    /// The program's assets: `files` below "assets/firmware/wifi/orbilume"
    /// and a picture that is no firmware, all named in the manifest.
    void deliver(const QList<std::pair<QString, QByteArray>> &files)
    {
        const QString program = dir.filePath(u"program"_s);
        // The picture is in the manifest from the start, so the storage has to pick the firmware
        // out by its path. With an empty `files` it is the only entry.
        nlohmann::ordered_json manifest{{"assets/images/logo.png", {"assets/images/logo.png"}}};
        for (const auto &[name, bytes] : files) {
            const QString path = u"assets/firmware/wifi/orbilume/"_s + name;
            manifest[path.toStdString()] = {path.toStdString()};
            test::writeFiles(QDir(program).filePath(u"assets/firmware/wifi/orbilume"_s),
                             {{name, bytes}});
        }
        // Written after the loop, once the manifest names every file.
        test::writeFiles(program,
                         {{u"AssetManifest.json"_s, QByteArray::fromStdString(manifest.dump())}});
        test::writeFiles(QDir(program).filePath(u"assets/images"_s), {{u"logo.png"_s, "png"}});
    }

    // root is made from dir, and storage from both, so they must be declared in this order. The
    // folder is deleted last, after the storage is gone.
    QTemporaryDir dir;
    QString root;
    DocumentsLocalFirmwareStorage storage;
};

FirmwareVersion wifi(const QString &text)
{
    return FirmwareVersion::parse(text, FirmwareEdition::wifi);
}

} // namespace

// The firmware folders on the PC: which firmware an edition installs, the
// highest local version, sizes, and replacing a download by an unpacked one
// only when the archive unpacked completely.
class TstLocalFirmwareStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wifiFirmwareIsTheNewerFolder_data()
    {
        QTest::addColumn<QString>("assets");
        QTest::addColumn<QString>("download");
        // Holds the expected version, or the word "assets" where both folders have the same
        // version and only the path can tell them apart.
        QTest::addColumn<QString>("chosen");
        QTest::newRow("download newer") << u"1.15.2-rc7"_s << u"1.16.0-rc1"_s << u"1.16.0-rc1"_s;
        QTest::newRow("equal versions use the delivered copy")
            << u"1.16.0-rc1"_s << u"1.16.0-rc1"_s << u"assets"_s;
        QTest::newRow("only a download") << QString() << u"1.16.0-rc1"_s << u"1.16.0-rc1"_s;
        QTest::newRow("nothing") << QString() << QString() << QString();
    }

    void wifiFirmwareIsTheNewerFolder()
    {
        QFETCH(QString, assets);
        QFETCH(QString, download);
        QFETCH(QString, chosen);
        Documents documents;
        // An empty column leaves its folder unwritten, which is how the rows without a copy or a
        // download come about.
        if (!assets.isEmpty()) {
            test::writeFiles(documents.assets(), test::fakeUpdateFiles(assets, {1000, 1100}));
        }
        if (!download.isEmpty()) {
            test::writeFiles(documents.downloads(FirmwareEdition::wifi),
                             test::fakeUpdateFiles(download, {500, 500}));
        }
        const Firmware firmware =
            test::runTask(documents.storage.getFirmware(FirmwareEdition::wifi));
        const FirmwareVersion highest =
            test::runTask(documents.storage.getHighestLocalVersion(FirmwareEdition::wifi));
        if (chosen.isEmpty()) {
            // Having no firmware is not an error: the storage returns the empty firmware and an
            // invalid version instead of throwing.
            QCOMPARE(firmware, Firmware::empty());
            QVERIFY(highest.isInvalid());
        } else if (chosen == u"assets"_s) {
            QCOMPARE(firmware.version, wifi(assets));
            // The version alone proves nothing here, as both folders hold 1.16.0-rc1; the path
            // shows that the delivered copy won.
            QVERIFY(
                firmware.jsonFileUri.endsWith(u"/firmware/assets/update_"_s + assets + u".json"_s));
            // 2100 bytes are already 2 whole KB, and the download's 1000 bytes would stay below
            // that unless its description were large.
            QVERIFY(firmware.size >= 2); // 1000 + 1100 bytes and the description
        } else {
            QCOMPARE(firmware.version, wifi(chosen));
            QCOMPARE(highest, wifi(chosen));
            QCOMPARE(firmware.version.flavour(), u"std"_s);
            QVERIFY(firmware.jsonFileUri.contains(u"/firmware/downloads/wifi/"_s));
        }
    }

    // The delivered firmware replaces the copy only when it is newer; the
    // version of the copy comes from its description's file name.
    void deliveredFirmwareIsCopiedWhenNewer_data()
    {
        // The rows fix the order of versions: a higher rc wins whatever the build (rc2_50 gives
        // way to rc3), then the higher build wins (44 gives way to 45). A delivered rc3 without a
        // build does not replace rc3_44.
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<bool>("copies");
        QTest::newRow("fresh PC") << QString() << u"1.16.0-rc3_45"_s << true;
        QTest::newRow("newer build") << u"1.16.0-rc3_44"_s << u"1.16.0-rc3_45"_s << true;
        QTest::newRow("newer rc") << u"1.16.0-rc2_50"_s << u"1.16.0-rc3"_s << true;
        QTest::newRow("same version") << u"1.16.0-rc3_45"_s << u"1.16.0-rc3_45"_s << false;
        QTest::newRow("no build against a build") << u"1.16.0-rc3_44"_s << u"1.16.0-rc3"_s << false;
        QTest::newRow("older") << u"1.16.0-rc3"_s << u"1.15.2-rc7"_s << false;
    }

    void deliveredFirmwareIsCopiedWhenNewer()
    {
        QFETCH(QString, copy);
        QFETCH(QString, delivered);
        QFETCH(bool, copies);
        Documents documents;
        // The delivered firmware has two pieces, the first of 3000 bytes; the copy below has a
        // single piece of 20. Number and size of the pieces therefore show which one is in the
        // folder.
        documents.deliver(test::fakeUpdateFiles(delivered, {3000, 10}));
        if (!copy.isEmpty()) {
            test::writeFiles(documents.assets(), test::fakeUpdateFiles(copy, {20}));
        }
        // A file that is not part of the firmware has to survive the replacement.
        test::writeFiles(documents.assets(), {{u"notes.txt"_s, "keep"}});

        test::runTask(documents.storage.copyFirmwareAssetsToApplicationDocuments());

        const QString kept = copies ? delivered : copy;
        // The first piece exists in either case, the second only after a copy. The exact
        // comparison below also catches an old description left beside the new one, which would
        // give the folder two versions.
        QStringList expected{u"notes.txt"_s, u"update.zip.part-aa"_s};
        if (copies) {
            expected.append(u"update.zip.part-ab"_s);
        }
        expected.append(u"update_"_s + kept + u".json"_s);
        // Brings the expected names into the same order as the folder listing.
        expected.sort();
        QCOMPARE(documents.copied(), expected);
        QCOMPARE(QFileInfo(QDir(documents.assets()).filePath(u"update.zip.part-aa"_s)).size(),
                 copies ? 3000 : 20);
        QCOMPARE(test::runTask(documents.storage.getHighestLocalVersion(FirmwareEdition::wifi)),
                 wifi(kept));

        // The next start finds the copy up to date.
        QFile::remove(QDir(documents.assets()).filePath(u"update.zip.part-ab"_s));
        // The second run compares versions, not files: the piece removed above stays missing
        // because the description already names the delivered version. In rows without a copy the
        // piece was never there and the removal does nothing.
        test::runTask(documents.storage.copyFirmwareAssetsToApplicationDocuments());
        QVERIFY(!documents.copied().contains(u"update.zip.part-ab"_s));
    }

    // A program without firmware among its assets: the copy fails and the
    // folder is left as it was.
    void withoutDeliveredFirmwareTheCopyFails()
    {
        Documents documents;
        // The manifest exists and names the picture only, so the failure comes from the missing
        // firmware and not from an unreadable manifest.
        documents.deliver({});
        test::writeFiles(documents.assets(), test::fakeUpdateFiles(u"1.15.0-rc1"_s, {20}));
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            test::runTask(documents.storage.copyFirmwareAssetsToApplicationDocuments()));
        // The single piece and its description, both still there.
        QCOMPARE(documents.copied().size(), 2);
    }

    void premiumWithoutDownloadIsEmpty()
    {
        Documents documents;
        QCOMPARE(test::runTask(documents.storage.getFirmware(FirmwareEdition::premium)),
                 Firmware::empty());
    }

    void sizeIsWholeKilobytes()
    {
        QTemporaryDir dir;
        test::writeFiles(dir.path(),
                         {{u"a"_s, QByteArray(1000, 'a')}, {u"b"_s, QByteArray(1100, 'b')}});
        // The bytes are added up before rounding: 1000 + 1100 = 2100 bytes give 2 KB. Rounding
        // each file down first would give 0 + 1 = 1.
        QCOMPARE(DocumentsFirmwareFilesHelper::getSizeOfDirectoryInKb(dir.path()), qint64(2));
        QTemporaryDir small;
        test::writeFiles(small.path(),
                         {{u"a"_s, QByteArray(500, 'a')}, {u"b"_s, QByteArray(500, 'b')}});
        // 1000 bytes are just short of 1024 and give 0, so the size is rounded down, not to the
        // nearest.
        QCOMPARE(DocumentsFirmwareFilesHelper::getSizeOfDirectoryInKb(small.path()), qint64(0));
    }

    void downloadReplacesTheOldFilesOnlyWhenComplete_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("succeeds");
        const QByteArray good = test::zipOf(test::fakeUpdateFiles(u"1.16.0-rc2"_s, {4000, 100}));
        QTest::newRow("complete archive") << good << true;
        QTest::newRow("truncated archive") << good.left(good.size() / 2) << false;
        // The first entry is a valid description, so the archive fails only because of the second
        // one, whose path climbs out of the folder.
        QTest::newRow("entry leaving the folder")
            << test::zipOf({{u"update_1.16.0-rc2.json"_s, "{}"}, {u"../x"_s, "escaped"}}) << false;
        QTest::newRow("not an archive") << QByteArray("no zip at all") << false;
        // Both unpacked without a bound before and filled the disk.
        QList<std::pair<QString, QByteArray>> many{{u"update_1.16.0-rc2.json"_s, "{}"}};
        // With the description already in the list, kMaxFirmwareEntries more pieces make the
        // archive exactly one entry too long.
        for (int i = 0; i < infrastructure::kMaxFirmwareEntries; ++i) {
            many.append({u"piece-%1"_s.arg(i), "x"});
        }
        QTest::newRow("more entries than an update has") << test::zipOf(many) << false;
        QTest::newRow("far larger unpacked than packed")
            << test::zipOf({{u"update_1.16.0-rc2.json"_s, "{}"},
                            {u"update.zip.part-aa"_s, QByteArray(32 << 20, '\0')}})
            << false;
    }

    void downloadReplacesTheOldFilesOnlyWhenComplete()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, succeeds);
        Documents documents;
        const FirmwareEdition edition = FirmwareEdition::premium;
        // The old download is one piece and a description, two files; the good archive brings
        // three.
        test::writeFiles(documents.downloads(edition),
                         test::fakeUpdateFiles(u"1.16.0-rc1"_s, {10}));
        documents.writeZip(edition, archive);

        auto preparing = documents.storage.prepareDownloadedFirmware(edition);
        if (succeeds) {
            test::runTask(std::move(preparing));
        } else {
            // Whatever is wrong with the archive, the caller sees the same exception type.
            QVERIFY_THROWS_EXCEPTION(domain::FirmwareErrorException,
                                     test::runTask(std::move(preparing)));
        }

        // After a failure the old version must still be there, complete and found by the storage.
        const QString kept = succeeds ? u"1.16.0-rc2"_s : u"1.16.0-rc1"_s;
        QCOMPARE(documents.names(edition).first(), u"update.zip.part-aa"_s);
        QVERIFY(documents.names(edition).contains(u"update_"_s + kept + u".json"_s));
        QCOMPARE(documents.names(edition).size(), succeeds ? 3 : 2);
        QCOMPARE(test::runTask(documents.storage.getHighestLocalVersion(edition)).toString(),
                 kept.left(10));
        // Nothing outside the download folder, no archive, no unpacking folder left.
        QVERIFY(!QFile::exists(QDir(documents.downloads(edition)).filePath(u"../x"_s)));
        QVERIFY(!QFile::exists(documents.storage.getFirmwareDownloadZipPath(edition)));
        // Lists the parent folder with hidden entries, so an unpacking folder whose name starts
        // with a dot would be noticed as well.
        QCOMPARE(QDir(documents.downloads(edition) + u"/.."_s)
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{u"premium"_s}));
    }

    // A sparse entry whose end is a hole was written only up to its last
    // data and reported as unpacked.
    void sparseEntryIsWrittenToItsFullSize()
    {
        constexpr qint64 kSize = 1 << 20;
        // 64 KiB are enough for a 1 MiB entry, because only its 4096 bytes of data and the headers
        // are stored. The writer keeps a pointer into this buffer, so it must not be resized
        // before the writer is closed.
        QByteArray tar(1 << 16, Qt::Uninitialized);
        size_t used = 0;
        archive *writer = archive_write_new();
        // The pax format can record which parts of an entry are holes.
        archive_write_set_format_pax(writer);
        archive_write_open_memory(writer, tar.data(), size_t(tar.size()), &used);
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, "update.raucb.part-aa");
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The full size, holes included; the unpacked file has to reach it.
        archive_entry_set_size(entry, kSize);
        // Only the first 4096 bytes hold data. The remaining 1044480 bytes up to the end are a
        // hole, for which no data block follows.
        archive_entry_sparse_add_entry(entry, 0, 4096);
        archive_write_header(writer, entry);
        const QByteArray data(4096, 'x');
        archive_write_data(writer, data.constData(), size_t(data.size()));
        archive_entry_free(entry);
        // Closing writes the end of the archive and brings `used` to its final value, so the
        // buffer can be cut only afterwards.
        archive_write_close(writer);
        archive_write_free(writer);
        tar.truncate(qsizetype(used));

        QTemporaryDir dir;
        QFile file(dir.filePath(u"firmware.tar"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tar);
        // Closed first, because the unpacking opens the file by its name and would miss bytes
        // still in the buffer.
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
        infrastructure::unpackFirmwareArchive(file.fileName(), dir.filePath(u"out"_s));
        const QFileInfo unpacked(dir.filePath(u"out/update.raucb.part-aa"_s));
        // 1048576 bytes, not the 4096 that were stored as data.
        QCOMPARE(unpacked.size(), kSize);
    }

    void deletingKeepsOtherFiles()
    {
        Documents documents;
        const FirmwareEdition edition = FirmwareEdition::wifi;
        test::writeFiles(documents.downloads(edition),
                         test::fakeUpdateFiles(u"1.16.0-rc1"_s, {10, 10}));
        // Shares the folder with the update but does not belong to it: deletion has to go by file,
        // not remove the folder.
        test::writeFiles(documents.downloads(edition), {{u"notes.txt"_s, "keep"}});
        test::runTask(documents.storage.deleteDownloadedUpdateFiles(edition));
        QCOMPARE(documents.names(edition), QStringList{u"notes.txt"_s});
    }
};

QTEST_GUILESS_MAIN(TstLocalFirmwareStorage)
#include "tst_local_firmware_storage.moc"
