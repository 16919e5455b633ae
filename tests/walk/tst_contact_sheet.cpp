// The walk's contact sheet: what it says beside each picture.

#include "contact_sheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using orbilume::walk::ContactSheet;

class TestContactSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksFailedPicturesAndStepsTheWalkOpened()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ContactSheet sheet{QDir(dir.path())};
        sheet.add(u"login"_s, u"light"_s, u"login-light.png"_s, {});
        sheet.add(u"login"_s, u"dark"_s, u"login-dark.png"_s,
                  {.failure = u"the session's error dialog (refused: GET /rest 404)"_s});
        sheet.add(u"menu"_s, u"light"_s, u"menu-light.png"_s,
                  {.openedByWalk = u"no control <leads> here"_s});
        sheet.add(u"pdf-page-1"_s, u"light"_s, u"pdf-light.png"_s, {.note = u"page 1"_s});
        QVERIFY(sheet.write());

        QFile file(dir.filePath(u"index.html"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // Only the failed cell is marked, with what went wrong.
        QCOMPARE(html.count(u"<td class=\"failed\">"_s), 1);
        QVERIFY(html.contains(u"failed: the session's error dialog (refused: GET /rest 404)"_s));
        // The walk's own way in is marked, escaped; a picture's description is not.
        QCOMPARE(html.count(u"opened by the walk:"_s), 1);
        QVERIFY(html.contains(u"no control &lt;leads&gt; here"_s));
        QVERIFY(html.contains(u"<small>page 1</small>"_s));
        // Steps stay in the order they were first added.
        QVERIFY(html.indexOf(u"1. login"_s) < html.indexOf(u"2. menu"_s));
    }

    void variantsWalkedApartShareOneSheet()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir folder(dir.path());
        const auto touch = [&](const QString &name) {
            QFile file(folder.filePath(name));
            return file.open(QIODevice::WriteOnly);
        };
        const auto index = [&] {
            QFile file(folder.filePath(u"index.html"_s));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };

        // Each variant's process has a sheet of its own; the dark one finishes first.
        ContactSheet dark{folder};
        dark.add(u"login"_s, u"dark"_s, u"login-dark.png"_s, {});
        dark.add(u"menu"_s, u"dark"_s, u"menu-dark.png"_s,
                 {.openedByWalk = u"no control leads here"_s, .failure = u"an error dialog"_s});
        QVERIFY(dark.writeVariant(u"dark"_s, 1));
        ContactSheet light{folder};
        light.add(u"login"_s, u"light"_s, u"login-light.png"_s, {});
        light.add(u"menu"_s, u"light"_s, u"menu-light.png"_s, {});
        QVERIFY(light.writeVariant(u"light"_s, 0));

        QString html = index();
        // Every variant's column, in the order of the columns; the dark
        // variant's failure and the step opened by the walk are kept.
        QVERIFY(html.indexOf(u"<th>light</th>"_s) >= 0);
        QVERIFY(html.indexOf(u"<th>light</th>"_s) < html.indexOf(u"<th>dark</th>"_s));
        for (const QString &picture :
             {u"login-light.png"_s, u"menu-light.png"_s, u"login-dark.png"_s, u"menu-dark.png"_s}) {
            QVERIFY2(html.contains(u"src=\"%1\""_s.arg(picture)), qPrintable(picture));
        }
        QCOMPARE(html.count(u"<td class=\"failed\">"_s), 1);
        QVERIFY(html.contains(u"failed: an error dialog"_s));
        QCOMPARE(html.count(u"opened by the walk:"_s), 1);
        QCOMPARE(html.count(u"missing"_s), 0);

        // The dark variant walks again: only its own pictures go, and its
        // new part replaces the old one.
        for (const QString &name :
             {u"login-dark.png"_s, u"menu-dark.png"_s, u"login-light.png"_s, u"menu-light.png"_s}) {
            QVERIFY(touch(name));
        }
        QVERIFY(dark.clearVariant(u"dark"_s));
        QCOMPARE(folder.entryList({u"*.png"_s}, QDir::Files),
                 QStringList({u"login-light.png"_s, u"menu-light.png"_s}));
        QCOMPARE(folder.entryList({u"*.sheet.json"_s}, QDir::Files),
                 QStringList({u"light.sheet.json"_s}));
        ContactSheet again{folder};
        again.add(u"login"_s, u"dark"_s, u"login-dark.png"_s, {});
        QVERIFY(again.writeVariant(u"dark"_s, 1));
        html = index();
        QCOMPARE(html.count(u"<td class=\"failed\">"_s), 0);
        QVERIFY(html.contains(u"src=\"login-dark.png\""_s));
        // The step the dark variant no longer reached is missing there only.
        QCOMPARE(html.count(u"<td>missing</td>"_s), 1);
    }
};

QTEST_GUILESS_MAIN(TestContactSheet)
#include "tst_contact_sheet.moc"
