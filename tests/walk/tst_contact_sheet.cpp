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
};

QTEST_GUILESS_MAIN(TestContactSheet)
#include "tst_contact_sheet.moc"
