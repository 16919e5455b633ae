// The quick guide opens in the user's language, or in English where there
// is none for that language.

#include "application/quickguide/quickguide.h"

#include <QTest>

using namespace Qt::StringLiterals;
using orbilume::application::Quickguide;

class TestQuickguide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressForTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("opened");
        QTest::newRow("language and country") << u"de_DE"_s << u"https://guide.example/de"_s;
        QTest::newRow("language only") << u"de"_s << u"https://guide.example/de"_s;
        // No address is registered under cs, so the expected one is the entry for en.
        QTest::newRow("no guide for the language") << u"cs_CZ"_s << u"https://guide.example/en"_s;
    }
    void addressForTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, opened);
        QList<QUrl> launched;
        // The launcher notes the address and reports failure. Comparing the whole list afterwards
        // shows that the guide was launched exactly once, so a failed launch leads neither to a
        // second attempt nor to a fallback to the English address.
        const Quickguide guide({{u"de"_s, QUrl(u"https://guide.example/de"_s)},
                                {u"en"_s, QUrl(u"https://guide.example/en"_s)}},
                               [&](const QUrl &url) {
                                   launched.append(url);
                                   return false;
                               });
        guide.openQuickguide(locale);
        QCOMPARE(launched, QList<QUrl>{QUrl(opened)});
    }

    void withoutAddressesNothingOpens()
    {
        int launches = 0;
        // With no addresses there is not even an English fallback. The launcher counts its calls,
        // so a count of 0 shows that it was never reached.
        const Quickguide guide({}, [&](const QUrl &) { return ++launches > 0; });
        QVERIFY(!guide.isAvailable());
        guide.openQuickguide(u"en_GB"_s);
        QCOMPARE(launches, 0);
    }
};

QTEST_GUILESS_MAIN(TestQuickguide)
#include "tst_quickguide.moc"
