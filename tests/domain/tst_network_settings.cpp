/*
 * Checks the value types for network settings and for the user, without an event-driven part. The
 * address checks are table driven: a data function fills rows that the test function of the same
 * name reads back by column name. The other two tests build their values by hand and look at
 * equality, hashing and the printed form. They share no state, so they can run in whatever order.
 */
#include "domain/orbilume_system/network_settings.h"
#include "domain/orbilume_system/user.h"

#include <QTest>

using namespace orbilume::domain;

// QTest carries column values in QVariant, so this type has to be registered before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNetworkSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressChecks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("netmask");
        QTest::addColumn<std::optional<QString>>("gateway");
        QTest::addColumn<bool>("validAddress");
        QTest::addColumn<bool>("validNetmask");
        QTest::addColumn<bool>("validGateway");
        const QString ip = QStringLiteral("192.168.1.20");
        const QString mask = QStringLiteral("255.255.255.0");
        QTest::newRow("all valid")
            << ip << mask << std::optional(QStringLiteral("192.168.1.1")) << true << true << true;
        // A missing gateway reports false just like the malformed one in the next row, so a false
        // result alone doesn't tell absent from broken.
        QTest::newRow("no gateway")
            << ip << mask << std::optional<QString>() << true << true << false;
        QTest::newRow("broken gateway")
            << ip << mask << std::optional(QStringLiteral("192.168.1")) << true << true << false;
        QTest::newRow("octet too large") << QStringLiteral("192.168.1.256") << mask
                                         << std::optional<QString>() << false << true << false;
        QTest::newRow("empty netmask")
            << ip << QString() << std::optional<QString>() << true << false << false;
    }
    void addressChecks()
    {
        QFETCH(QString, address);
        QFETCH(QString, netmask);
        QFETCH(std::optional<QString>, gateway);
        const NetworkAddress value{address, netmask, gateway};
        // QTEST compares with the column of that name in the current row, so the strings here must
        // match those given to addColumn.
        QTEST(value.hasValidAddress(), "validAddress");
        QTEST(value.hasValidNetmask(), "validNetmask");
        QTEST(value.hasValidGateway(), "validGateway");
    }

    void hotspotOrderMatters()
    {
        const NetworkHotspot home{QStringLiteral("home"), 80};
        const NetworkHotspot office{QStringLiteral("office"), 40};
        NetworkSettings first{true, NetworkHotspotSettings{true, {home, office}, 6, {}}};
        NetworkSettings second{true, NetworkHotspotSettings{true, {office, home}, 6, {}}};
        // The two values differ just in list order, home before office against office before home,
        // and that is enough to make them unequal.
        QVERIFY(!(first == second));
        second.hotspotSettings->availableHotspots = {home, office};
        QCOMPARE(first, second);
        QCOMPARE(qHash(first), qHash(second));
    }

    void userTextFormHidesThePassword()
    {
        const Password secret(QStringLiteral("Secret#2024"));
        const User user(Username(QStringLiteral("anna")), std::nullopt, UserRole::controller);
        // copyWith leaves the first user without a password, which is why the two compare unequal
        // on the next line.
        const User loggedIn = user.copyWith(secret);
        QVERIFY(!(user == loggedIn));
        QCOMPARE(loggedIn.password(), std::optional(secret));
        QVERIFY(!loggedIn.toString().contains(secret.text()));
        QCOMPARE(loggedIn.toString(),
                 QStringLiteral("User(username: anna, password: ***, role: UserRole.controller)"));
    }
};

QTEST_GUILESS_MAIN(TestNetworkSettings)
#include "tst_network_settings.moc"
