// How an event of a schedule writes its weekdays and its time.

#include "l10n/app_localizations.h"
#include "presentation/automation/schedule_event_texts.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::ScheduleEvent;
using domain::Weekday;
using domain::Weekdays;

// Lets the type travel through QVariant, which the test data columns are built on. It has to stand
// at global scope, before the first use as a column.
Q_DECLARE_METATYPE(Weekdays)

class TestScheduleEventTexts : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts = l10n::lookupAppLocalizations(u"en");

private Q_SLOTS:
    // Three or more consecutive days become a range, whatever order they are given in: Fri, Sat,
    // Sun gives "Fri - Sun". Two days are listed singly even when adjacent, as in "Sat, Sun".
    void weekdays_data()
    {
        QTest::addColumn<Weekdays>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("every day")
            << Weekdays{Weekday::sun, Weekday::mon, Weekday::tue, Weekday::wed,
                        Weekday::thu, Weekday::fri, Weekday::sat}
            << u"Mon - Sun"_s;
        QTest::newRow("Monday to Friday, in any order")
            << Weekdays{Weekday::fri, Weekday::mon, Weekday::tue, Weekday::wed, Weekday::thu}
            << u"Mon - Fri"_s;
        QTest::newRow("Friday to Sunday")
            << Weekdays{Weekday::fri, Weekday::sat, Weekday::sun} << u"Fri - Sun"_s;
        QTest::newRow("the weekend alone") << Weekdays{Weekday::sat, Weekday::sun} << u"Sat, Sun"_s;
        // Days that form no range keep the order of the entry and are not sorted by weekday.
        QTest::newRow("the entry's own order")
            << Weekdays{Weekday::thu, Weekday::mon} << u"Thurs, Mon"_s;
    }
    void weekdays()
    {
        QFETCH(Weekdays, days);
        QFETCH(QString, text);
        QCOMPARE(presentation::weekdaysText(days, *m_texts), text);
    }

    // A positive offset gets an explicit plus sign, while zero is written without a sign.
    void times_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::newRow("sunset 15 minutes earlier") << -15 << u"-15 min."_s;
        QTest::newRow("no offset") << 0 << u"0 min."_s;
        QTest::newRow("30 minutes later") << 30 << u"+30 min."_s;
    }
    void times()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        // The limits 22:00 and 16:00 must not appear in the text; an astronomical event shows its
        // offset alone.
        const ScheduleEvent sunset(ScheduleEvent::Astro{
            domain::AstroEventType::sunset, {22, 0}, {16, 0}, offset, {Weekday::mon}});
        QCOMPARE(presentation::eventTimeText(sunset, *m_texts), text);
        // A fixed time pads hour and minute to two digits, so 7 and 5 give 07:05.
        const ScheduleEvent fixed(ScheduleEvent::AbsoluteTime{{7, 5}, {Weekday::mon}});
        QCOMPARE(presentation::eventTimeText(fixed, *m_texts), u"07:05"_s);
    }
};

// Only strings are compared, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestScheduleEventTexts)
#include "tst_schedule_event_texts.moc"
