// The create-user dialog's checks as they are typed: the name rule's texts
// and when "Create" is offered.

#include "application/users/user_management_cubit.h"
#include "core/event_bus.h"
#include "l10n/app_localizations.h"
#include "presentation/administration/create_user_dialog.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "support/fake_clock.h"

#include <QApplication>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

// The members are built in the order they are declared and destroyed in reverse. The dialog has to
// stay last, since its initializer uses both the texts and the cubit.
struct Fixture
{
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    orbilume::test::FakeClock clock;
    core::EventBus bus;
    // Nothing is created here: no repository is reached.
    std::shared_ptr<application::UserManagementCubit> userManagement =
        std::make_shared<application::UserManagementCubit>(nullptr, bus, clock);
    CreateUserDialog dialog{*texts, userManagement};

    // The field is looked up by its object name, and the result is used unchecked, so the key has
    // to name an existing field.
    void type(const QString &field, const QString &text)
    {
        // As a user types: the old text removed by a key, then the new one.
        QLineEdit *edit = dialog.findChild<QvTextInputField *>(field)->lineEdit();
        // With the whole text selected, one Backspace empties the field. An empty new text then
        // sends no further keys, which leaves the field empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    std::optional<QString> error(const QString &field) const
    {
        return dialog.findChild<QvTextInputField *>(field)->box()->errorText();
    }
    bool createOffered() const
    {
        // "Create" counts as offered when its button holds an action.
        return dialog.findChild<QvTonalButton *>(u"CreateUserDialogConfirmButton"_s)->hasAction();
    }
};

} // namespace

class TestCreateUserDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithoutMessages()
    {
        Fixture f;
        QCOMPARE(f.error(u"CreateUserNameTextField"_s), std::nullopt);
        QVERIFY(!f.createOffered());
    }

    void name_data()
    {
        QTest::addColumn<QString>("name");
        // An unset optional stands for no message, so the one valid name can share the column with
        // the failing ones.
        QTest::addColumn<std::optional<QString>>("error");
        const std::optional<QString> invalid(
            u"Characters not allowed. Permitted characters: a-z"_s);
        QTest::newRow("upper-case letter") << u"Guest"_s << invalid;
        QTest::newRow("digit") << u"guest1"_s << invalid;
        QTest::newRow("blank") << u"the guest"_s << invalid;
        // The letters a to p make 16, all of them permitted, so only the length can be at fault.
        QTest::newRow("16 letters")
            << u"abcdefghijklmnop"_s << std::optional(u"The entered name is too long"_s);
        QTest::newRow("emptied") << QString()
                                 << std::optional(u"At least one character required"_s);
        QTest::newRow("lower-case letters") << u"guest"_s << std::optional<QString>();
    }
    void name()
    {
        QFETCH(QString, name);
        Fixture f;
        // Without this first letter the "emptied" row would change nothing: the field starts
        // empty, and an untouched field shows no message.
        f.type(u"CreateUserNameTextField"_s, u"x"_s);
        f.type(u"CreateUserNameTextField"_s, name);
        // QTEST compares with the current row's "error" column directly, so that column needs no
        // QFETCH.
        QTEST(f.error(u"CreateUserNameTextField"_s), "error");
    }

    void createOfferedOnceAllAreRight()
    {
        Fixture f;
        f.type(u"CreateUserNameTextField"_s, u"guest"_s);
        f.type(u"CreateUserPassword1TextField"_s, u"Guest-pass1"_s);
        f.type(u"CreateUserPassword2TextField"_s, u"Guest-pass2"_s);
        QCOMPARE(f.error(u"CreateUserPassword2TextField"_s),
                 std::optional(u"The entered passwords do not match."_s));
        QVERIFY(!f.createOffered());
        // Only the repetition is typed again. The name and the first password stand as before, so
        // the mismatch alone held the button back.
        f.type(u"CreateUserPassword2TextField"_s, u"Guest-pass1"_s);
        QVERIFY(f.createOffered());
    }
};

QTEST_MAIN(TestCreateUserDialog)
#include "tst_create_user_dialog.moc"
