/*
 * Checks how permission requests become explanation dialogs. A fake adapter raises requests, the
 * cubit turns them into active or inactive states, and listener widgets sharing that cubit open a
 * dialog in the test window's overlay host when the state carries their own rationale. The first
 * test reads only the cubit's stream and state, while the second drives two listeners side by
 * side. Both let pending events run before they read a result.
 */
#include "application/permissions/permission_rationale_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_label.h"
#include "presentation/shell/permission_listener.h"
#include "presentation/support/overlay_test_window.h"
#include "support/platform/fake_permission_rationale_adapter.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QHBoxLayout>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using application::Permission;
using application::PermissionRationaleState;
using application::Rationales;
using namespace Qt::StringLiterals;
namespace pt = orbilume::presentation::test;

namespace {

struct Fixture
{
    // Must stay declared before `cubit`: members are initialised in declaration order, and the
    // cubit's initialiser uses this pointer.
    std::shared_ptr<orbilume::test::FakePermissionRationaleAdapter> adapter =
        std::make_shared<orbilume::test::FakePermissionRationaleAdapter>();
    application::PermissionRationaleCubit cubit{adapter};

    ~Fixture()
    {
        // The result of close() is kept in a local so that it outlives settle(), and both run
        // before the members are destroyed.
        auto closing = cubit.close();
        pt::OverlayTestWindow::settle();
    }
};

} // namespace

class TestPermissionListener : public QObject
{
    Q_OBJECT

    std::unique_ptr<l10n::AppLocalizations> m_texts = l10n::lookupAppLocalizations(u"en");

private Q_SLOTS:
    void holderFollowsRequestsAndDismissals()
    {
        Fixture f;
        // Attached before the first request, so the recording starts with the first change.
        orbilume::test::StreamRecorder<PermissionRationaleState> states(f.cubit.stream());
        f.adapter->showRequest(Permission::storage);
        // Repeats the request already showing; the expected list has a single active(storage)
        // before the dismissal, so the repeat adds no state.
        f.adapter->showRequest(Permission::storage);
        orbilume::test::flushEvents();
        // Likewise, two dismissals in a row yield just one inactive state.
        f.cubit.permissionDismissed();
        f.cubit.permissionDismissed();
        // A request equal to a dismissed one is shown again.
        f.adapter->showRequest(Permission::storage);
        // Arrives while storage is still active and replaces it with no inactive state between;
        // the location permission is explained by the wifiName rationale.
        f.adapter->showRequest(Permission::locationWhenInUse);
        orbilume::test::flushEvents();
        QCOMPARE(states.values(), (std::vector<PermissionRationaleState>{
                                      PermissionRationaleState::active(Rationales::storage),
                                      PermissionRationaleState::inactive(),
                                      PermissionRationaleState::active(Rationales::storage),
                                      PermissionRationaleState::active(Rationales::wifiName),
                                  }));
        // Closed, it hears no more requests.
        orbilume::test::runTask(f.cubit.close());
        f.adapter->showRequest(Permission::storage);
        orbilume::test::flushEvents();
        QCOMPARE(f.cubit.state(), PermissionRationaleState::active(Rationales::wifiName));
    }

    void onlyTheListenerOfTheRequestedPermissionExplains_data()
    {
        QTest::addColumn<bool>("understood");
        QTest::newRow("understood") << true;
        QTest::newRow("closed beside the dialog") << false;
    }

    void onlyTheListenerOfTheRequestedPermissionExplains()
    {
        QFETCH(bool, understood);
        // Declared before the window and so destroyed after it, because the listeners placed in
        // the window refer to this cubit.
        Fixture f;
        pt::OverlayTestWindow window;
        auto *row = new QHBoxLayout(window.page);
        row->addWidget(PermissionListener::create(Rationales::storage, u"Storage"_s,
                                                  u"Files are saved."_s, new QWidget, f.cubit,
                                                  *m_texts));
        row->addWidget(PermissionListener::create(Rationales::wifiName, u"Wi-Fi"_s,
                                                  u"The network name."_s, new QWidget, f.cubit,
                                                  *m_texts));
        // Both listeners see the resulting state, but a depth of 1 shows that only one of them
        // opened a dialog.
        f.adapter->showRequest(Permission::locationWhenInUse);
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 1);
        const QStringList shown = [&] {
            QStringList texts;
            for (const QvLabel *label : window.topPanel()->findChildren<QvLabel *>()) {
                texts.append(label->text());
            }
            return texts;
        }();
        QVERIFY(shown.contains(u"Wi-Fi"_s));
        QVERIFY(!shown.contains(u"Storage"_s));

        // Confirming makes the cubit inactive. Pressing the barrier also closes the dialog, yet
        // the state stays active.
        if (understood) {
            QTest::mouseClick(window.find<QWidget>(u"QvDialogConfirm"_s), Qt::LeftButton);
        } else {
            window.pressBarrier();
        }
        pt::OverlayTestWindow::settle();
        QCOMPARE(window.host->depth(), 0);
        QCOMPARE(f.cubit.state().isActive(), !understood);
    }
};

QTEST_MAIN(TestPermissionListener)
#include "tst_permission_listener.moc"
