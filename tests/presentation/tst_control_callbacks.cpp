// A control's callback that throws: the failure is logged and shown as the
// window's notice, and the program goes on instead of ending in Qt's event
// loop.

#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/support/overlay_test_window.h"
#include "support/fake_clock.h"

#include <QAbstractButton>
#include <QTest>

#include <stdexcept>

using namespace orbilume;
using namespace orbilume::presentation;
using presentation::test::OverlayTestWindow;
using namespace Qt::StringLiterals;

namespace {

// Each data row carries one of these to pick the widget built. The switch in the test has no
// default, so a new value needs its own case there, or the widget pointer stays null.
enum class Control
{
    button,
    tile,
    menuEntry,
    toggle,
};

// Handed to the messenger as the notice's key and read back as the object name of the snack bar
// shown.
const QString kFailureKey = u"ControlFailureSnackBar"_s;

} // namespace

class TstControlCallbacks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Loaded once for all rows and kept in a member because the tile is built from a reference to
    // these texts.
    void initTestCase() { m_texts = l10n::lookupAppLocalizations(u"en"); }
    void cleanup() { OverlayTestWindow::settle(); }

    void aThrowingCallbackBecomesTheWindowsFailureNotice_data()
    {
        // The column names and types must match the QFETCH lines in the test.
        QTest::addColumn<Control>("control");
        QTest::addColumn<bool>("withNotice");
        QTest::newRow("button") << Control::button << true;
        QTest::newRow("tile") << Control::tile << true;
        QTest::newRow("menu entry") << Control::menuEntry << true;
        QTest::newRow("toggle switch") << Control::toggle << true;
        // Same control as the first row, but setFailureNotice is not called, so the messenger must
        // stay empty while the log line is still required.
        QTest::newRow("window without a failure notice: only logged") << Control::button << false;
    }

    void aThrowingCallbackBecomesTheWindowsFailureNotice()
    {
        QFETCH(Control, control);
        QFETCH(bool, withNotice);
        QStringList logged;
        auto previous =
            core::QvLogger::instance().setSink([&logged](const QString &line) { logged << line; });
        {
            OverlayTestWindow ui;
            orbilume::test::FakeClock clock;
            auto *messenger = new QvScaffoldMessenger(ui.window.get(), clock);
            if (withNotice) {
                messenger->setFailureNotice({.title = u"Error"_s,
                                             .message = u"An error has occurred."_s,
                                             .key = kFailureKey});
            }
            int calls = 0;
            // The count goes up before the throw, so it proves the callback ran although it never
            // returns normally.
            auto failing = [&calls] {
                ++calls;
                throw std::runtime_error("the page's work failed");
            };
            QWidget *widget = nullptr;
            switch (control) {
            case Control::button: widget = new QvFilledButton(u"Save"_s, failing); break;
            case Control::tile:
                widget = new QvLightDeviceTile(DeviceTileType::dimmablelight, {.onTapped = failing},
                                               *m_texts);
                break;
            case Control::menuEntry:
                widget = new QvContextMenuEntry(
                    {.key = u"delete"_s, .label = u"Delete"_s, .onTap = failing});
                break;
            case Control::toggle:
                // The switch passes its new state, which the wrapper drops. The copied lambda
                // still refers to the same counter.
                widget = new QvToggleSwitch(false, [failing](bool) { failing(); });
                break;
            }
            // Reparenting hides a widget in Qt, so show() has to come after it.
            widget->setParent(ui.page);
            // Takes the larger value per dimension: a hint of 30x50 becomes 40x50, so the centre
            // click has an area to land on.
            widget->resize(widget->sizeHint().expandedTo(QSize(40, 24)));
            widget->show();

            // The switch's track is the part that takes the click.
            QWidget *target =
                control == Control::toggle ? widget->findChild<QAbstractButton *>() : widget;
            QTest::mouseClick(target, Qt::LeftButton);
            OverlayTestWindow::settle();
            QCOMPARE(calls, 1);
            QCOMPARE(messenger->current() != nullptr, withNotice);
            if (withNotice) {
                // A failed QCOMPARE returns from the test, so the check above guarantees a
                // non-null snack bar here.
                QCOMPARE(messenger->current()->objectName(), kFailureKey);
            }

            // The control still works: the next click runs the callback again.
            QTest::mouseClick(target, Qt::LeftButton);
            OverlayTestWindow::settle();
            QCOMPARE(calls, 2);
        }
        core::QvLogger::instance().setSink(previous);
        // The list must hold this exact line, not just a part of it: a fixed prefix followed by
        // the exception's what() text.
        QVERIFY(logged.contains(u"Control callback failed: the page's work failed"_s));
    }

private:
    std::unique_ptr<l10n::AppLocalizations> m_texts;
};

// The Q_OBJECT class is defined in this source file, so its moc output is included after it.
QTEST_MAIN(TstControlCallbacks)
#include "tst_control_callbacks.moc"
