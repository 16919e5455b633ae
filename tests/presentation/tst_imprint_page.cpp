/*
 * Builds the imprint and licence pages as real widgets with localised texts and checks what they
 * show, where it stands and what a click does. The imprint's actions are lambdas writing to local
 * variables, so a press is observed without the rest of the program. Widgets are found by object
 * name, which ties the tests to those names. Tests that click or measure first show the page and
 * wait until it is exposed, because the layout is settled only then; the template-data test just
 * reads label texts.
 */
#include "l10n/app_localizations.h"
#include "presentation/connection/imprint_page.h"
#include "presentation/connection/licences_page.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_scroll_bar.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

// The imprint's buttons, pressed with the mouse, and the licence page.
class TstImprintPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The firmware licences stand between the privacy policy and the licence
    // texts; a click offers the archive anchored at the button on screen.
    void firmwareLicencesAreOfferedAtTheButton()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        // The lambdas below capture these two by reference, so both are declared before the page
        // and outlive it.
        std::vector<QRect> offers;
        int licencePages = 0;
        ImprintPage page(
            ImprintPage::Actions{
                .privacyPolicy = [] {},
                .firmwareLicenses = [&offers](QRect origin) { offers.push_back(origin); },
                .licenses = [&licencePages] { ++licencePages; },
            },
            *texts);
        page.resize(1280, 900);
        // Away from the screen's origin, window and screen coordinates differ, so an offer given
        // in window coordinates would fail the comparison below.
        page.move(40, 30);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto *button = page.findChild<QvButton *>(u"FirmwareLicensesButton"_s);
        QVERIFY(button);
        // x() counts from the parent widget, so this order check holds only while the three
        // buttons share one parent.
        const int privacy = page.findChild<QWidget *>(u"PrivacyPolicyButton"_s)->x();
        const int licences = page.findChild<QWidget *>(u"LicensesButton"_s)->x();
        QVERIFY(privacy < button->x() && button->x() < licences);

        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(offers.size(), std::size_t(1));
        // The expected rectangle is the button's top left corner in screen coordinates with the
        // button's own size.
        QCOMPARE(offers.front(), QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
        QCOMPARE(licencePages, 0);
    }

    void theTextLinesUpUnderTheBackArrow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("desktop") << QSize(1280, 900);
        QTest::newRow("phone") << QSize(640, 480);
    }

    // The company's name and the buttons start where the back arrow starts,
    // at the page padding, in every window size.
    void theTextLinesUpUnderTheBackArrow()
    {
        QFETCH(QSize, window);
        const auto texts = l10n::lookupAppLocalizations(u"en");
        ImprintPage page({}, *texts);
        page.resize(window);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Maps a widget's top left corner into page coordinates. The widgets may sit in different
        // containers, where plain x() values could not be compared.
        const auto left = [&page](const QString &key) {
            return page.findChild<QWidget *>(key)->mapTo(&page, QPoint()).x();
        };
        const int arrow = left(u"AppBarBackButton"_s);
        QCOMPARE(left(u"PrivacyPolicyButton"_s), arrow);
        int names = 0;
        for (const QvLabel *line : page.findChildren<QvLabel *>()) {
            if (line->text().startsWith(u"Orbilume"_s)) {
                QCOMPARE(line->mapTo(&page, QPoint()).x(), arrow);
                // Counting the matches keeps the test from passing when no label starts with the
                // name and the comparison above never runs.
                ++names;
            }
        }
        // The company and its general partner.
        QCOMPARE(names, 2);
    }

    // The imprint showed template data: "[registry court]", "Name Surname"
    // and "+49 000 000000-0", in every language.
    void legalNoticeHoldsNoTemplateData_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"cs", "de", "en", "es", "fr", "it", "nl", "pl", "pt", "ro"}) {
            QTest::newRow(language) << QString::fromLatin1(language);
        }
    }

    void legalNoticeHoldsNoTemplateData()
    {
        QFETCH(QString, language);
        // An unsupported language must fail here, before the pointer is dereferenced for the page.
        const auto texts = l10n::lookupAppLocalizations(language);
        QVERIFY(texts);
        ImprintPage page(ImprintPage::Actions{}, *texts);
        // Each alternative catches one kind of leftover: a bracket finds "[registry court]",
        // "Surname" finds "Name Surname", and "000 000" finds "+49 000 000000-0".
        const QRegularExpression templateData(
            u"[\\[\\]]|000 000|Surname|Nachname|Musterstadt|12345"_s);
        int lines = 0;
        for (const QvLabel *label : page.findChildren<QvLabel *>()) {
            QVERIFY2(!templateData.match(label->text()).hasMatch(), qPrintable(label->text()));
            ++lines;
        }
        // A lower bound on the labels examined; with none found, the loop would pass without
        // checking anything.
        QVERIFY(lines >= 11);
        const QString representatives = texts->imprint_representatives();
        QVERIFY(representatives.contains(u"Katrin Albers, Jonas Wendt"_s));
    }

    // The licence page names the program and the year, and shows the text
    // of the licence a click chooses, the first one at the start.
    void licencePageShowsTheChosenText()
    {
        const auto texts = l10n::lookupAppLocalizations(u"en");
        // Each entry pairs a list title with its text. The year is passed in, so the expected
        // legal line does not depend on the current date.
        LicencesPage page(
            {{u"README"_s, u"What the program contains"_s}, {u"zlib"_s, u"zlib licence text"_s}},
            2026, *texts);
        page.resize(1280, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.findChild<QvLabel *>(u"LicencesApplicationName"_s)->text(),
                 u"Orbilume ONE"_s);
        QCOMPARE(page.findChild<QvLabel *>(u"LicencesLegalese"_s)->text(), u"\u00A9 2026 QUENTA"_s);
        auto *text = page.findChild<QPlainTextEdit *>(u"LicenceText"_s);
        QCOMPARE(text->toPlainText(), u"What the program contains"_s);

        auto *list = page.findChild<QListWidget *>(u"LicencesList"_s);
        // Item views take mouse input on their viewport, and visualItemRect() answers in viewport
        // coordinates. Rows count from 0, so item(1) is the zlib entry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCoreApplication::processEvents();
        QCOMPARE(text->toPlainText(), u"zlib licence text"_s);
        QVERIFY(text->isReadOnly());
        // The kit's thin scroll bars, without arrow buttons.
        for (const QAbstractScrollArea *area :
             {static_cast<QAbstractScrollArea *>(list), static_cast<QAbstractScrollArea *>(text)}) {
            // The cast gives null for a plain QScrollBar, so this fails if either widget falls
            // back to the standard bars.
            QVERIFY(qobject_cast<QvScrollBar *>(area->verticalScrollBar()));
            QVERIFY(qobject_cast<QvScrollBar *>(area->horizontalScrollBar()));
        }
    }
};

QTEST_MAIN(TstImprintPage)
#include "tst_imprint_page.moc"
