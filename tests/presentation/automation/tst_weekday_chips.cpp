// The weekday chips of the event editor: how they wrap and what a click on
// one reports.

#include "l10n/app_localizations.h"
#include "presentation/automation/weekday_chips.h"

#include <QTest>

#include <map>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::Weekday;

class TestWeekdayChips : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts = l10n::lookupAppLocalizations(u"en");

private Q_SLOTS:
    void wrappedRowsAreEven_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide: one row") << 1000;
        QTest::newRow("one day short of a row") << 0;
        QTest::newRow("640 x 480 window") << 600;
        QTest::newRow("narrow") << 300;
        QTest::newRow("narrower") << 200;
    }

    // However the chips wrap, no row holds more than one chip more than
    // another (no "Sun" alone below six days), the days keep their order and
    // every row ends at the right edge; a click on a wrapped chip reports
    // its day.
    void wrappedRowsAreEven()
    {
        QFETCH(int, width);
        std::vector<Weekday> tapped;
        presentation::WeekdayChips chips(*m_texts, [&](Weekday day) { tapped.push_back(day); });
        const QList<QAbstractButton *> all = chips.findChildren<QAbstractButton *>();
        QCOMPARE(all.size(), 7);
        if (width == 0) {
            // The chips take two thirds of the row: the width where the
            // last one just does not fit any more.
            int row = 0;
            for (const QAbstractButton *chip : all) {
                row += chip->sizeHint().width() + 4;
            }
            width = (row - 8) * 3 / 2;
        }
        chips.resize(width, chips.heightForWidth(width));
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));

        std::map<int, std::vector<QAbstractButton *>> rows;
        for (const char *key : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}) {
            auto *chip = chips.findChild<QAbstractButton *>(u"WeekdayChip_"_s + QLatin1String(key));
            QVERIFY(chip != nullptr);
            rows[chip->y()].push_back(chip);
        }
        std::size_t fewest = 7;
        std::size_t most = 0;
        int rightEdge = -1;
        for (const auto &[y, row] : rows) {
            fewest = std::min(fewest, row.size());
            most = std::max(most, row.size());
            for (std::size_t i = 1; i < row.size(); ++i) {
                QVERIFY(row[i - 1]->x() < row[i]->x());
            }
            const int end = row.back()->geometry().right();
            QVERIFY(rightEdge < 0 || end == rightEdge);
            rightEdge = end;
        }
        QVERIFY2(most - fewest <= 1, qPrintable(u"%1 rows"_s.arg(rows.size())));
        QCOMPARE(rows.size() == 1, width == 1000);

        auto *sunday = chips.findChild<QAbstractButton *>(u"WeekdayChip_sun"_s);
        QTest::mouseClick(sunday, Qt::LeftButton);
        QCOMPARE(tapped, std::vector<Weekday>{Weekday::sun});
    }
};

QTEST_MAIN(TestWeekdayChips)
#include "tst_weekday_chips.moc"
