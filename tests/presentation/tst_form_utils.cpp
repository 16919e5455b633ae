/*
 * Checks small helpers for forms and pages: the messages for password, address and name errors,
 * the badge for a gateway whose firmware is too old, opening URLs, and a provider that keeps one
 * holder and resets it after builds. The message and badge tests are table driven: a _data method
 * fills the rows and the method of the same name runs once for each. Expected texts mostly come
 * from the same English localization that is passed to the helper. The provider tests depend on
 * when the event loop runs, so their processEvents() calls are part of what is checked.
 */
#include "l10n/app_localizations.h"
#include "presentation/kit/mandatory_update_wrapper.h"
#include "presentation/kit/qv_label.h"
#include "presentation/utils/error_content.h"
#include "presentation/utils/resetting_bloc_provider.h"
#include "presentation/utils/url_launcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>

using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using orbilume::domain::CredentialsValidation;
using orbilume::domain::FirmwareEdition;
using orbilume::domain::FirmwareVersion;
using orbilume::domain::InputErrorReason;
using orbilume::domain::NameValidity;

// The test tables store their cells as QVariant, which needs the enums known as meta types. The
// macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(InputErrorReason)
Q_DECLARE_METATYPE(NameValidity)

// Receives the addresses the launcher hands to the platform.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Must remain a slot with this name and a QUrl parameter, because QDesktopServices calls it by
    // the string "open".
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// Edition and suffix are the same for every version made here, so comparisons turn only on the
// numbers, the release candidate and the optional build.
FirmwareVersion version(int major, int minor, int patch, int rc = 0,
                        std::optional<int> build = std::nullopt)
{
    return {FirmwareEdition::premium, major, minor, patch, rc, build, QStringLiteral("std")};
}

} // namespace

class TstFormUtils : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<orbilume::l10n::AppLocalizations> m_texts =
        orbilume::l10n::lookupAppLocalizations(u"en");

private Q_SLOTS:
    void passwordMessages_data()
    {
        QTest::addColumn<InputErrorReason>("reason");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("message");
        QTest::newRow("too short") << InputErrorReason::tooShort << 0
                                   << m_texts->connection_modal_error_password_too_short();
        QTest::newRow("empty") << InputErrorReason::empty << 0
                               << m_texts->connection_modal_error_password_empty();
        // The same reason gives two messages: with 30 seconds left the lock-out text is expected,
        // with 0 the plain wrong-password text.
        QTest::newRow("wrong with lock-out")
            << InputErrorReason::wrong << 30 << m_texts->dialog_timeout_text(30);
        QTest::newRow("wrong") << InputErrorReason::wrong << 0
                               << m_texts->dialog_wrong_password_or_username_text();
        // An empty message in the table stands for "no error", which the helper reports as an
        // empty optional.
        QTest::newRow("accepted") << InputErrorReason::none << 0 << QString();
        // Too long stands in for reasons without a password message of their own, which fall back
        // to the unknown error.
        QTest::newRow("any other")
            << InputErrorReason::tooLong << 0 << m_texts->connection_modal_error_unknown();
    }

    void passwordMessages()
    {
        QFETCH(InputErrorReason, reason);
        QFETCH(int, seconds);
        QFETCH(QString, message);
        CredentialsValidation validation;
        validation.passwordValidation = reason;
        const auto result = ErrorContent::getPasswordErrorMessage(validation, seconds, *m_texts);
        QCOMPARE(result.value_or(QString()), message);
        // value_or() alone would not tell a missing message from a present but empty one, so
        // presence is compared separately.
        QCOMPARE(result.has_value(), !message.isEmpty());
        if (seconds) {
            QVERIFY(message.contains(QStringLiteral("30")));
        }
    }

    void addressMessages_data()
    {
        QTest::addColumn<InputErrorReason>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid") << InputErrorReason::invalid
                                 << m_texts->manual_connection_modal_error_ip_invalid();
        // An empty address shares the message of an invalid one, whereas the password check has a
        // separate text for empty input.
        QTest::newRow("empty") << InputErrorReason::empty
                               << m_texts->manual_connection_modal_error_ip_invalid();
        QTest::newRow("wrong") << InputErrorReason::wrong
                               << m_texts->manual_connection_modal_error_wrong_credentials();
        QTest::newRow("accepted") << InputErrorReason::none << QString();
        // Too short has its own message for passwords but none for addresses, so here it ends in
        // the unknown error.
        QTest::newRow("any other")
            << InputErrorReason::tooShort << m_texts->connection_modal_error_unknown();
    }

    void addressMessages()
    {
        QFETCH(InputErrorReason, reason);
        QFETCH(QString, message);
        CredentialsValidation validation;
        validation.addressValidation = reason;
        QCOMPARE(ErrorContent::getIPErrorMessage(validation, *m_texts).value_or(QString()),
                 message);
    }

    void nameMessages_data()
    {
        QTest::addColumn<NameValidity>("validity");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << NameValidity::empty
                               << QStringLiteral("At least one character required");
        QTest::newRow("too long") << NameValidity::tooLong
                                  << QStringLiteral("The entered name is too long");
        QTest::newRow("forbidden") << NameValidity::forbiddenCharacters
                                   << m_texts->simple_text_constant_forbidden_special_characters();
        QTest::newRow("exists") << NameValidity::nameAlreadyExists
                                << QStringLiteral("The name entered already exists");
        // A name not yet judged gives no message, just like an allowed one, so an untouched field
        // shows no error.
        QTest::newRow("initial") << NameValidity::initial << QString();
        QTest::newRow("allowed") << NameValidity::allowed << QString();
    }

    void nameMessages()
    {
        QFETCH(NameValidity, validity);
        QFETCH(QString, message);
        QCOMPARE(getNameValidityErrorMessage(validity, *m_texts).value_or(QString()), message);
    }

    void updateBadge_data()
    {
        QTest::addColumn<FirmwareVersion>("gateway");
        QTest::addColumn<FirmwareVersion>("minimum");
        QTest::addColumn<bool>("badge");
        QTest::newRow("1.15.1 under 1.15.2") << version(1, 15, 1) << version(1, 15, 2) << true;
        QTest::newRow("1.16.0 over 1.15.2") << version(1, 16, 0) << version(1, 15, 2) << false;
        // With equal version numbers the release candidate decides: 1 is below 3, so the badge
        // appears.
        QTest::newRow("lower release candidate")
            << version(1, 15, 2, 1) << version(1, 15, 2, 3) << true;
        QTest::newRow("equal") << version(1, 15, 2) << version(1, 15, 2) << false;
        QTest::newRow("lower build") << version(1, 15, 2, 0, 4) << version(1, 15, 2, 0, 9) << true;
        // A build counts only when both sides have one. Here the gateway has none, so it is not
        // taken as lower than build 9 and no badge appears.
        QTest::newRow("one build missing") << version(1, 15, 2) << version(1, 15, 2, 0, 9) << false;
        // The major number decides first: 2 is above 1, whatever the 99s behind it say.
        QTest::newRow("2.0.0 over 1.99.99") << version(2, 0, 0) << version(1, 99, 99) << false;
    }

    void updateBadge()
    {
        QFETCH(FirmwareVersion, gateway);
        QFETCH(FirmwareVersion, minimum);
        QFETCH(bool, badge);
        // The minimum is passed before the gateway's version. Both are firmware versions, so
        // swapping them would still compile and turn the result around.
        MandatoryUpdateWrapper wrapper(new QLabel(QStringLiteral("Premium section")), minimum,
                                       gateway, *m_texts);
        QCOMPARE(wrapper.showsBadge(), badge);
        if (badge) {
            QCOMPARE(wrapper.badge()->text(), m_texts->firmware_update_mandatory_hint());
            QVERIFY(wrapper.findChild<QLabel *>()->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }

    void noGatewayVersionShowsTheChildUnchanged()
    {
        // Without a gateway version there is nothing to compare with the minimum, and the wrapper
        // then shows no badge.
        MandatoryUpdateWrapper wrapper(new QLabel, version(1, 15, 2), std::nullopt, *m_texts);
        QVERIFY(!wrapper.showsBadge());
    }

    void urlGoesToThePlatformHandler()
    {
        UrlRecorder recorder;
        // The handler is registered for the whole process and points at a local object, so it has
        // to be unset before the recorder goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("orbilume-test"), &recorder, "open");
        QVERIFY(UrlLauncher::launchUrl(QUrl(QStringLiteral("orbilume-test://imprint"))));
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("orbilume-test://imprint"))});
        // A default-constructed URL is invalid, and the launcher reports that by returning false.
        QVERIFY(!UrlLauncher::launchUrl(QUrl()));
        QVERIFY(UrlLauncher::closeAllTabs());
        QDesktopServices::unsetUrlHandler(QStringLiteral("orbilume-test"));
    }

    void resettingProviderRetargetsOneHolderAfterEachBuild()
    {
        struct Holder
        {
            QStringList resets;
        };
        QString roomId = QStringLiteral("room-a");
        int created = 0;
        QObject context;
        ResettingBlocProvider<Holder> provider(
            &context,
            [&created] {
                ++created;
                return std::make_shared<Holder>();
            },
            [&roomId](Holder &holder) { holder.resets.append(roomId); });
        // Constructing the provider creates no holder yet; the factory runs later, and only once
        // for both builds.
        QCOMPARE(created, 0);

        provider.build();
        // build() only schedules the reset. It runs when events are processed, so the holder
        // exists here but has not been reset.
        QVERIFY2(provider.holder()->resets.isEmpty(), "reset waits for the end of the frame");
        QCoreApplication::processEvents();
        // The reset reads roomId by reference when it runs. The first one has already recorded
        // "room-a", so changing the value now affects only the second, which records "room-b".
        roomId = QStringLiteral("room-b");
        provider.build();
        QCoreApplication::processEvents();

        QCOMPARE(created, 1);
        QCOMPARE(provider.holder()->resets, QStringList({u"room-a"_s, u"room-b"_s}));
    }

    void resettingProviderWhoseContextIsGoneResetsNothing()
    {
        int resets = 0;
        auto context = std::make_unique<QObject>();
        ResettingBlocProvider<int> provider(
            context.get(), [] { return std::make_shared<int>(0); }, [&resets](int &) { ++resets; });
        provider.build();
        // The context goes while a reset is still pending. That reset must be dropped, and the
        // build after it must not cause one either, so the count stays 0.
        context.reset();
        QCoreApplication::processEvents();
        provider.build();
        QCoreApplication::processEvents();
        QCOMPARE(resets, 0);
    }
};

QTEST_MAIN(TstFormUtils)
#include "tst_form_utils.moc"
