#include "infrastructure/orbilume_connection/firmware_update_status_read.h"
#include "infrastructure/rest_api/gateway_fixture.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace orbilume;
using namespace Qt::StringLiterals;
using domain::FirmwareUpdateInformation;
using domain::FirmwareUpdateStateEnum;

namespace {

const QString kOtaPath = u"rest/system/otaupdate"_s;

// The message is the one field that varies; the others stay fixed, so a different state can come
// from lastUpdateMessage alone.
nlohmann::ordered_json otaResource(const QString &message)
{
    return {{"updateInfoUrl", ""},
            {"lastUpdateMessage", message.toStdString()},
            {"acceptLosingConfiguration", true},
            {"active", true},
            {"credentialsSet", false},
            {"currentSystemVersion", "1.15.1"}};
}

} // namespace

class TstFirmwareUpdateStatusRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<FirmwareUpdateStateEnum>("state");
        QTest::newRow("empty is idle") << QString() << FirmwareUpdateStateEnum::idle;
        // The text holds both "Flashing" and "Failed", so this row fixes which of the two is
        // matched first.
        QTest::newRow("flashing wins over failed")
            << u"Flashing image, previous Failed"_s << FirmwareUpdateStateEnum::flashing;
        QTest::newRow("failed is error") << u"Update Failed"_s << FirmwareUpdateStateEnum::error;
        QTest::newRow("update ok is ready for reboot")
            << u"UpdateOk, please reboot"_s << FirmwareUpdateStateEnum::readyForReboot;
        // The 42% is not taken as progress: the expected value still carries the 0.0 passed in.
        QTest::newRow("other text is uploading")
            << u"Downloading 42%"_s << FirmwareUpdateStateEnum::uploading;
    }
    void messages()
    {
        QFETCH(QString, message);
        QFETCH(FirmwareUpdateStateEnum, state);
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setResource(kOtaPath, otaResource(message));

        auto reading = infrastructure::readFirmwareUpdateInformation(f.systemApi, false, 0);
        const auto information = f.run(std::move(reading));

        QCOMPARE(information, (FirmwareUpdateInformation{state, 0.0}));
        // One read costs exactly one request.
        QCOMPARE(f.requests(), QStringList{u"GET rest/system/otaupdate"_s});
    }

    void failuresAreErrorStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray();
        QTest::newRow("not found") << 404 << QByteArray();
        QTest::newRow("undecodable answer") << 200 << QByteArray("not json");
        // Valid JSON with status 200 is still an error when the required field is absent.
        QTest::newRow("answer without its required field") << 200 << QByteArray("{}");
    }
    void failuresAreErrorStates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        test::GatewayFixture f;
        QVERIFY(f.started);
        f.standIn->setStatusOverride(kOtaPath, status, body);

        // A non-zero progress is passed so that keeping it on failure can be told apart from
        // falling back to 0.
        auto reading = infrastructure::readFirmwareUpdateInformation(f.systemApi, true, 12.5);
        const auto information = f.run(std::move(reading));

        QCOMPARE(information, (FirmwareUpdateInformation{FirmwareUpdateStateEnum::error, 12.5}));
    }
};

QTEST_GUILESS_MAIN(TstFirmwareUpdateStatusRead)
#include "tst_firmware_update_status_read.moc"
