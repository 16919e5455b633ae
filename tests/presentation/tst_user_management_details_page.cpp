// A user's details page on its real widgets: the change-password dialog
// opened from the cog's sheet keeps session errors away while it is open.

#include "application/users/get_users_cubit.h"
#include "application/users/user_management_cubit.h"
#include "presentation/administration/user_management_details_page.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/support/admin_page_surroundings.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using domain::CommunicationError;
using domain::ErrorGroup;
using domain::ErrorLevel;
using presentation::test::OverlayTestWindow;

namespace {

struct Fixture : presentation::test::AdminPageSurroundings
{
    Fixture()
    {
        auto *page =
            new UserManagementDetailsPage(frame(),
                                          domain::User(domain::Username(u"administrator"_s),
                                                       std::nullopt, domain::UserRole::admin),
                                          userManagement, users);
        page->setParent(ui.page);
        page->resize(ui.window->size());
        page->show();
        OverlayTestWindow::settle();
    }

    void click(const QString &key) const
    {
        QWidget *control = ui.find<QWidget>(key);
        QVERIFY2(control, qPrintable(key));
        QTest::mouseClick(control, Qt::LeftButton);
        OverlayTestWindow::settle();
    }
    void failSession() const
    {
        sources->emitError(ErrorLevel::critical, ErrorGroup::communication,
                           CommunicationError::noAnswer);
        OverlayTestWindow::settle();
    }
    QString topPanel() const
    {
        QWidget *panel = ui.topPanel();
        return panel ? QString::fromUtf8(panel->metaObject()->className()) : QString();
    }

    // Nothing is loaded or changed here: no repository is reached.
    std::shared_ptr<application::UserManagementCubit> userManagement =
        std::make_shared<application::UserManagementCubit>(nullptr, bus, clock);
    std::shared_ptr<application::GetUsersCubit> users =
        std::make_shared<application::GetUsersCubit>(nullptr, bus);
};

} // namespace

class TestUserManagementDetailsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { OverlayTestWindow::settle(); }

    // The body starts under the back arrow, at the page padding; the role
    // stands indented below its label.
    void theBodyKeepsToThePageFrame()
    {
        Fixture f;
        QWidget *window = f.ui.window.get();
        const auto left = [&f, window](const QString &key) {
            return f.ui.find<QWidget>(key)->mapTo(window, QPoint()).x();
        };
        const int arrow = left(u"AppBarBackButton"_s);
        QCOMPARE(arrow, QvResponsive::pageContainerPadding(window->size()).left());
        int labelLeft = -1;
        for (const QvLabel *label : window->findChildren<QvLabel *>()) {
            if (label->text() == u"User role"_s) {
                labelLeft = label->mapTo(window, QPoint()).x();
            }
        }
        QCOMPARE(labelLeft, arrow);
        QVERIFY(left(u"UserDetailsRole"_s) > arrow);
        // The gear is the app bar's action button, standing where the gear
        // of every other page stands.
        QVERIFY(
            qobject_cast<QvTextIconButton *>(f.ui.find<QWidget>(u"UserDetailsSettingsButton"_s)));
    }

    void sessionErrorsWaitWhileThePasswordIsChanged()
    {
        Fixture f;
        f.click(u"UserDetailsSettingsButton"_s);
        f.click(u"UserDetailsChangePasswordButton"_s);
        QCOMPARE(f.ui.host->depth(), 1);
        QCOMPARE(f.topPanel(), u"orbilume::presentation::ChangePasswordDialog"_s);

        // An administrator changing their own password used to get the
        // session's error dialog over the password dialog.
        f.failSession();
        QCOMPARE(f.ui.host->depth(), 1);
        QCOMPARE(f.topPanel(), u"orbilume::presentation::ChangePasswordDialog"_s);

        f.ui.pressEscape();
        OverlayTestWindow::settle();
        QCOMPARE(f.ui.host->depth(), 0);
        f.failSession();
        QCOMPARE(f.ui.host->depth(), 1);
        QVERIFY(f.ui.find<QWidget>(u"QvErrorDialogLogout"_s));
        f.ui.host->popUntilFirst();
    }
};

QTEST_MAIN(TestUserManagementDetailsPage)
#include "tst_user_management_details_page.moc"
