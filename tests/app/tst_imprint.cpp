// The imprint as the program has it, without any gateway: from the
// connection page's menu to the licence page and back.

#include "program_without_gateway.h"

#include <QListWidget>
#include <QPlainTextEdit>

using namespace orbilume;
using namespace Qt::StringLiterals;

class TstImprint : public QObject
{
    Q_OBJECT

    test::FakeClock m_clock;

private Q_SLOTS:
    // The licence texts open as a page of the program, not as a box of the
    // toolkit, with every licence the program ships.
    void licenceTextsOpenAsTheProgramsOwnPage()
    {
        const test::ProgramWithoutGateway program(m_clock);
        QVERIFY(program.exposed);
        program.click(u"ConnectionPageContextMenuButton"_s);
        program.click(u"ImprintButton"_s);
        program.click(u"LicensesButton"_s);
        QVERIFY(test::runUntil([&] { return program.shown(u"LicencesPage"_s) != nullptr; }));
        QCOMPARE(program.view->router().routeNames(),
                 (QStringList{u"ConnectionRoute"_s, u"ImprintRoute"_s, u"LicencesRoute"_s}));

        auto *list = qobject_cast<QListWidget *>(program.shown(u"LicencesList"_s));
        QVERIFY(list && list->count() > 1);
        QCOMPARE(list->item(0)->text(), u"README"_s);
        QVERIFY(!list->findItems(u"Qt6-Base"_s, Qt::MatchExactly).isEmpty());
        auto *text = qobject_cast<QPlainTextEdit *>(program.shown(u"LicenceText"_s));
        QVERIFY(text && text->toPlainText().contains(u"Licences of the Orbilume"_s));

        program.click(u"AppBarBackButton"_s);
        QVERIFY(test::runUntil([&] {
            return program.view->router().routeNames()
                   == QStringList{u"ConnectionRoute"_s, u"ImprintRoute"_s};
        }));
    }
};

QTEST_MAIN(TstImprint)
#include "tst_imprint.moc"
