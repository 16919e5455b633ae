#include "infrastructure/files/file_handler.h"
#include "support/failure_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace orbilume;
using namespace orbilume::infrastructure;
using namespace Qt::StringLiterals;

namespace {

/// An object whose one member nests `depth` arrays.
QByteArray nested(int depth)
{
    return "{\"a\": " + QByteArray(depth, '[') + QByteArray(depth, ']') + '}';
}

} // namespace

/// A template path chosen by the user may name anything: each file that is
/// no small regular file holding a JSON object is refused with an error,
/// never with a crash, a read without end or a wait for good.
class TestFileHandler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    QString write(const QString &name, const QByteArray &content)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return {};
        }
        return file.fileName();
    }

private Q_SLOTS:
    void readsAnObject()
    {
        const QString path = write(u"plain.json"_s, R"({"b": 1, "a": [true, "x"]})");
        const nlohmann::ordered_json json = FileHandler().readMap(path);
        QCOMPARE(QByteArray::fromStdString(json.dump()), R"({"b":1,"a":[true,"x"]})");
    }

    void refusesWhatIsNoTemplate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing") << u"missing"_s << u"runtime_error"_s;
        QTest::newRow("folder") << u"folder"_s << u"runtime_error"_s;
        // Read without end before: a device reports the size 0.
        QTest::newRow("link to an endless device") << u"zero"_s << u"runtime_error"_s;
        // Waited for a writer for good before.
        QTest::newRow("FIFO") << u"fifo"_s << u"runtime_error"_s;
        QTest::newRow("larger than the bound") << u"large"_s << u"runtime_error"_s;
        // Overflowed the stack before.
        QTest::newRow("deeply nested") << u"nested"_s << u"JsonTypeError"_s;
        QTest::newRow("no object") << u"array"_s << u"JsonTypeError"_s;
        QTest::newRow("no JSON") << u"broken"_s << u"parse_error"_s;
    }

    void refusesWhatIsNoTemplate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QString path = m_folder.filePath(kind);
        if (kind == u"folder") {
            QVERIFY(QDir(m_folder.path()).mkdir(kind));
        } else if (kind == u"zero") {
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(FileHandler::kMaxFileBytes + 1));
        } else if (kind == u"nested") {
            path = write(kind, nested(100'000));
        } else if (kind == u"array") {
            path = write(kind, "[1]");
        } else if (kind == u"broken") {
            path = write(kind, "{\"a\": ");
        }
        QCOMPARE(test::failureOfCall([&] { FileHandler().readMap(path); }), failure);
    }
};

QTEST_GUILESS_MAIN(TestFileHandler)
#include "tst_file_handler.moc"
