#include "domain/orbilume_system/user_recreation_error.h"
#include "infrastructure/orbilume_connection/rest_connection_adapter.h"
#include "infrastructure/repositories/rest_user_repository.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/platform/fake_platform_info.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::DomainError;
using domain::Password;
using domain::User;
using domain::Username;
using domain::UserRole;

namespace {

const QString kAdministrator = u"administrator"_s;
const QString kControllerPassword = u"Contr0l-pass"_s;
const QString kNewPassword = u"N3w-Passw0rd!"_s;

struct Fixture : test::GatewayFixture
{
    Fixture()
    {
        standIn->addUser(u"zed"_s, kControllerPassword);
        standIn->addUser(u"masterslave"_s, kControllerPassword);
        standIn->addUser(u"amy"_s, kControllerPassword);
        run(connection->connect(address, Username(kAdministrator),
                                Password(test::kStandInPassword, false)));
        // Drops the requests made while connecting; the tests compare the complete log and would
        // otherwise find them in it.
        standIn->clearRequestLog();
    }

    /// The domain error a task ends with, or "ok".
    template<typename T>
    QString failure(QCoro::Task<T> task)
    {
        // Only DomainErrorException becomes text. Other exceptions pass through, so they fail the
        // test instead of looking like an outcome.
        try {
            run(std::move(task));
            return u"ok"_s;
        } catch (const domain::DomainErrorException &error) {
            return domain::toString(error.error);
        }
    }

    // Member order matters: the connection is built from platformInfo and the repository from the
    // connection. All three exist before the constructor body runs, which is why it can already
    // connect.
    std::shared_ptr<test::FakePlatformInfo> platformInfo =
        std::make_shared<test::FakePlatformInfo>();
    std::shared_ptr<infrastructure::RestConnectionAdapter> connection =
        std::make_shared<infrastructure::RestConnectionAdapter>(systemApi, networkApi, platformInfo,
                                                                monitor, caller, clock, &registry);
    infrastructure::RestUserRepository repository{systemApi, connection};
};

User controller(const QString &name)
{
    return User(Username(name), std::nullopt, UserRole::controller);
}

User administrator()
{
    return User(Username(kAdministrator), std::nullopt, UserRole::admin);
}

} // namespace

class TstRestUserRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listHasTheAdministratorFirstAndHidesTheInternalUser()
    {
        Fixture f;
        QVERIFY(f.started);
        const auto users = f.run(f.repository.findAll());
        QStringList names;
        for (const User &user : users) {
            names << user.username().text();
        }
        // On an empty list value(0) gives an empty string, so the comparison fails cleanly instead
        // of reading out of range.
        QCOMPARE(names.value(0), kAdministrator);
        QVERIFY(!names.contains(u"masterslave"_s));
        // The administrator, zed and amy remain: four accounts less the internal one.
        QCOMPARE(names.size(), 3);
        QVERIFY(users.begin()->role() == UserRole::admin);
    }

    void createReadsTheUserBack()
    {
        Fixture f;
        QVERIFY(f.started);
        const User created =
            f.run(f.repository.create(controller(u"bob"_s), Password(kControllerPassword)));
        QCOMPARE(created, controller(u"bob"_s));
        // The order shows the read-back: the user is posted to the collection, then fetched by
        // name.
        QCOMPARE(f.requests(),
                 (QStringList{u"POST rest/system/users"_s, u"GET rest/system/users/bob"_s}));
        // Checked on the gateway's side because the request list shows methods and paths, not the
        // password that was sent.
        QCOMPARE(f.standIn->user(u"bob"_s)->password, kControllerPassword);
    }

    void deletingTheAdministratorIsRefusedWithoutARequest()
    {
        Fixture f;
        QVERIFY(f.started);
        QCOMPARE(f.failure(f.repository.delete_(administrator())),
                 domain::toString(DomainError::unsupported));
        // The refusal has to come before anything is sent, not as the gateway's answer.
        QVERIFY(f.requests().isEmpty());
    }

    void controllerPasswordChangeDeletesAndCreates()
    {
        Fixture f;
        QVERIFY(f.started);
        // The old password is left empty: a controller's password can be changed without it.
        const User changed =
            f.run(f.repository.updatePassword(controller(u"zed"_s), Password(kNewPassword), {}));
        QCOMPARE(changed, controller(u"zed"_s));
        QCOMPARE(f.requests(),
                 (QStringList{u"DELETE rest/system/users/zed"_s, u"POST rest/system/users"_s,
                              u"GET rest/system/users/zed"_s}));
        QCOMPARE(f.standIn->user(u"zed"_s)->password, kNewPassword);
    }

    void failedRecreationNamesTheUser()
    {
        Fixture f;
        QVERIFY(f.started);
        // The override sits on the collection path that the re-creating POST uses, whereas the
        // delete addresses rest/system/users/zed.
        f.standIn->setStatusOverride(u"rest/system/users"_s, 500);
        try {
            f.run(f.repository.updatePassword(controller(u"zed"_s), Password(kNewPassword), {}));
            QFAIL("a failed re-creation must not succeed");
        } catch (const domain::UserRecreationError &error) {
            // The delete comes before the create, so a failed create can leave the account gone.
            // The error carries the name so that a caller can say which user is affected.
            QCOMPARE(error.username, u"zed"_s);
            QVERIFY(QString::fromUtf8(error.what()).contains(u"zed"_s));
        }
    }

    void ownPasswordChange_data()
    {
        QTest::addColumn<bool>("rightOldPassword");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("right old password") << true << u"ok"_s;
        QTest::newRow("wrong old password")
            << false << domain::toString(DomainError::insufficientRights);
    }
    void ownPasswordChange()
    {
        QFETCH(bool, rightOldPassword);
        QFETCH(QString, outcome);
        Fixture f;
        QVERIFY(f.started);
        const Password old(rightOldPassword ? test::kStandInPassword : u"Wr0ng-pass!"_s, false);

        QCOMPARE(
            f.failure(f.repository.updatePassword(administrator(), Password(kNewPassword), old)),
            outcome);

        // Gateway and session have to agree in both rows. With the right old password both hold
        // kNewPassword; with the wrong one both keep kStandInPassword.
        const QString expected = rightOldPassword ? kNewPassword : test::kStandInPassword;
        QCOMPARE(f.standIn->user(kAdministrator)->password, expected);
        QCOMPARE(f.connection->currentOrbilume()->password().text(), expected);
        // The session signs its next request with the password in force.
        QCOMPARE(f.run(f.repository.findAll()).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TstRestUserRepository)
#include "tst_rest_user_repository.moc"
