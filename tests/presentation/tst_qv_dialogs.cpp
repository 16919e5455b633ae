/*
 * Opens dialogs over a test window and checks how they end, which callbacks run, where the focus
 * goes and how the parts are laid out. A test creates an OverlayTestWindow, starts a show function
 * such as showQvDialog, and keeps the unfinished task in a Started object, so that the test body
 * can go on sending clicks and keys. After the input it calls settle(), and then reads done() and
 * value() from the task and the depth from the host. The tests share one thing, the English texts
 * loaded once before the first of them. Objects that builders and callbacks capture by reference
 * must outlive the dialog.
 */
#include "core/completer.h"
#include "core/qv_logger.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/naming_dialog.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_hint_dialog.h"
#include "presentation/kit/dialogs/qv_notice_dialog.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/save_reminder_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/support/overlay_test_window.h"

#include <QPushButton>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using presentation::test::OverlayTestWindow;
using presentation::test::Started;
using namespace Qt::StringLiterals;

namespace {

// How a dialog is brought to its end; the switch in resultsAndCallbacks() turns each value into
// one click or key press.
enum class Ending
{
    confirmButton,
    cancelButton,
    barrier,
    escape,
    enter,
};

// Which dialog the builder makes. Confirming the unticked hint yields false, which tells a real
// result of false apart from no result at all.
enum class Kind
{
    confirmation,
    hintUnticked,
};

// Records which callbacks ran and how often. The callbacks hold a reference or pointer to it, so
// declare it before the Started object that may still run them. `received` stays empty until
// receive() has run, so an unset value and a delivered false differ.
struct Calls
{
    int confirm = 0;
    int result = 0;
    int cancel = 0;
    std::optional<bool> received;
};

// The co_return makes this a coroutine that finishes without suspending, which gives a callback
// the task it has to return. The pointer is copied into the coroutine's own frame, so the lambda
// that made the call need not outlive it.
QCoro::Task<> count(int *counter)
{
    ++*counter;
    co_return;
}

// Counts like count(), and keeps the value as well, so a test can tell that onResult got the
// dialog's result and not merely that it ran.
QCoro::Task<> receive(Calls *calls, bool value)
{
    ++calls->result;
    calls->received = value;
    co_return;
}

/// Waits for `gate` (a callback that keeps the loading overlay up).
QCoro::Task<> waitFor(core::Completer<> gate)
{
    // The awaited object is a named local, so it lives in the coroutine frame for as long as the
    // wait is suspended. `gate` comes by value: completing the test's own copy is what ends this
    // wait.
    auto waiting = gate.wait();
    co_await waiting;
}

/// Counts the widgets that are shown as windows of their own.
class WindowShowSpy : public QObject
{
public:
    explicit WindowShowSpy(int &count)
        : m_count(count)
    {}

    // Installed on the application, this sees the events of every object in it, so the type check
    // comes first and the cast drops objects that are not widgets. Returning false lets each event
    // go on to its receiver; true would swallow it and change the behaviour under test.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // A widget without a parent is a window, so a dialog part shown before it is put into
            // its parent is counted here.
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow()) {
                ++m_count;
            }
        }
        return false;
    }

private:
    // Refers to the test's own counter, which must outlive the spy.
    int &m_count;
};

// A failing QVERIFY returns from this helper alone: the failure is recorded, no click is sent, and
// the calling test runs on to its next check.
void click(QWidget *button)
{
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// The dialog kit over a real overlay host: results, callbacks, dismissal
// rules, enabling rules of the ready dialogs, and release while awaiting.
class TstQvDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test. The tests dereference m_texts without a
    // check, so it has to be filled here.
    void initTestCase() { m_texts = l10n::lookupAppLocalizations(u"en"); }
    // Runs after each test and each data row, when the row's window is already destroyed, so that
    // work still pending from one row does not run into the next.
    void cleanup() { OverlayTestWindow::settle(); }

    void resultsAndCallbacks_data()
    {
        // The values streamed into a row must follow the order and the exact types of these
        // columns. The last three numbers of a row are the expected calls of onConfirm, onResult
        // and onCancel.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("withOnConfirm");
        QTest::addColumn<int>("expected"); // -1 none, 0 false, 1 true
        QTest::addColumn<int>("confirms");
        QTest::addColumn<int>("results");
        QTest::addColumn<int>("cancels");
        // An unticked hint is confirmed with false. Code that tested the value instead of its
        // presence would take this for a cancel and run onCancel.
        QTest::newRow("false is a result: onConfirm runs")
            << Kind::hintUnticked << Ending::confirmButton << true << 0 << 1 << 0 << 0;
        QTest::newRow("false reaches onResult without onConfirm")
            << Kind::hintUnticked << Ending::confirmButton << false << 0 << 0 << 1 << 0;
        QTest::newRow("both callbacks: only onConfirm")
            << Kind::confirmation << Ending::confirmButton << true << 1 << 1 << 0 << 0;
        QTest::newRow("cancel button: nothing, onCancel")
            << Kind::confirmation << Ending::cancelButton << true << -1 << 0 << 0 << 1;
        QTest::newRow("barrier press: nothing, onCancel")
            << Kind::confirmation << Ending::barrier << true << -1 << 0 << 0 << 1;
        QTest::newRow("escape: nothing, onCancel")
            << Kind::hintUnticked << Ending::escape << true << -1 << 0 << 0 << 1;
        QTest::newRow("enter: the confirm button")
            << Kind::confirmation << Ending::enter << true << 1 << 1 << 0 << 0;
        QTest::newRow("enter: the hint's close button")
            << Kind::hintUnticked << Ending::enter << false << 0 << 0 << 1 << 0;
    }

    void resultsAndCallbacks()
    {
        QFETCH(Kind, kind);
        QFETCH(Ending, ending);
        QFETCH(bool, withOnConfirm);
        QFETCH(int, expected);
        OverlayTestWindow ui;
        Calls calls;
        QvDialogOptions<bool> options;
        // onResult and onCancel are set in every row, and onConfirm varies. That shows the
        // precedence: with onConfirm the expected calls are 1 and 0, without it 0 and 1.
        if (withOnConfirm) {
            options.onConfirm = [&calls] { return count(&calls.confirm); };
        }
        options.onResult = [&calls](bool value) { return receive(&calls, value); };
        options.onCancel = [&calls] { return count(&calls.cancel); };
        const auto &texts = *m_texts;
        // The named return type lets both branches convert to the common base pointer. `texts` is
        // captured by reference, which holds because the texts belong to the test object and not
        // to this function.
        QvDialogBuilder builder = [&texts, kind]() -> QvBaseDialog * {
            if (kind == Kind::confirmation) {
                return makeQvConfirmationDialog(texts, QStringLiteral("Delete"),
                                                QStringLiteral("Delete the group?"));
            }
            return new QvHintDialog(texts, QStringLiteral("Hint"), QStringLiteral("Text"), true,
                                    QStringLiteral("Close"));
        };
        Started<std::optional<bool>> shown(showQvDialog<bool>(ui.page, builder, options));
        // There is no settle() before this check: the route has to be on the host as soon as the
        // show call has returned its task.
        QCOMPARE(ui.host->depth(), 1);
        QVERIFY(ui.find<QvBaseDialog>(QStringLiteral("QvDialog")) != nullptr);

        switch (ending) {
        case Ending::confirmButton:
            click(ui.find<QWidget>(QStringLiteral("QvDialogConfirm")));
            break;
        case Ending::cancelButton: click(ui.find<QWidget>(QStringLiteral("QvDialogCancel"))); break;
        case Ending::barrier: ui.pressBarrier(); break;
        case Ending::escape: ui.pressEscape(); break;
        case Ending::enter: ui.pressEnter(); break;
        }
        // The input only starts the ending. Closing the route, running the callback and resuming
        // the awaiting task may need turns of the event loop, so the checks wait for them.
        OverlayTestWindow::settle();

        QVERIFY(shown.done());
        QCOMPARE(ui.host->depth(), 0);
        const std::optional<bool> result = shown.value();
        // Maps the three outcomes onto one number: no value gives -1, false gives 0, true gives 1.
        // Comparing a plain bool would merge the first two.
        QCOMPARE(result.has_value() ? int(*result) : -1, expected);
        QTEST(calls.confirm, "confirms");
        QTEST(calls.result, "results");
        QTEST(calls.cancel, "cancels");
        // The rows that expect onResult all confirm the unticked hint, so the delivered value must
        // be false. In the other rows `received` is still empty, hence the guard.
        if (calls.result > 0) {
            QCOMPARE(calls.received, std::optional<bool>(false));
        }
        QVERIFY(!ui.host->isLoaderVisible());
    }

    void noticeButtonStandsAtTheEndOfARowOrAtTheStartOfAColumn_data()
    {
        QTest::addColumn<QvNoticeButtonPlace>("place");
        QTest::addColumn<bool>("atTheStart");
        QTest::newRow("row end") << QvNoticeButtonPlace::rowEnd << false;
        QTest::newRow("column start") << QvNoticeButtonPlace::columnStart << true;
    }

    void noticeButtonStandsAtTheEndOfARowOrAtTheStartOfAColumn()
    {
        QFETCH(QvNoticeButtonPlace, place);
        QFETCH(bool, atTheStart);
        OverlayTestWindow ui;
        // The notice has no result to give back, so the task is a Started<void> and done() is all
        // it can be asked.
        Started<void> shown(showNoticeDialog(ui.page, QStringLiteral("Notice"),
                                             QStringLiteral("Text"), QvNoticeButton::filled,
                                             place));
        OverlayTestWindow::settle();
        auto *dialog = ui.find<QvBaseDialog>(QStringLiteral("QvDialog"));
        QVERIFY(dialog != nullptr);
        QWidget *ok = ui.find<QWidget>(QStringLiteral("QvNoticeOkButton"));
        QVERIFY(ok != nullptr);
        // Both rectangles are mapped into the dialog's coordinates. The content and the button may
        // have different parents, so their own positions could not be compared.
        const QRect content(dialog->content()->mapTo(dialog, QPoint(0, 0)),
                            dialog->content()->size());
        const QRect button(ok->mapTo(dialog, QPoint(0, 0)), ok->size());
        // The two checks together also rule out a button stretched over the full width: that one
        // would touch both edges and fail one check in either row. QRect::right() is one less than
        // left plus width, but it is so on both sides, so the edges compare correctly.
        QCOMPARE(button.left() == content.left(), atTheStart);
        QCOMPARE(button.right() == content.right(), !atTheStart);
        if (atTheStart) {
            QVERIFY2(content.height() == button.height(), "the column is as high as its button");
        }

        click(ok);
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QCOMPARE(ui.host->depth(), 0);
    }

    void undismissibleDialogsStay_data()
    {
        QTest::addColumn<bool>("throughQvDialogs");
        QTest::newRow("progress dialog without cancel data") << false;
        QTest::newRow("QvDialogs ignores the barrier") << true;
    }

    void undismissibleDialogsStay()
    {
        QFETCH(bool, throughQvDialogs);
        OverlayTestWindow ui;
        // The dialog gets no cancel data here; progressDialogWithCancelDataLeavesOnEscape() is the
        // counterpart that passes some.
        QvDialogBuilder builder = [] {
            return new QvProgressDialog(QStringLiteral("Updating"), QStringLiteral("Please wait"));
        };
        QvDialogs dialogs;
        // These options reach the direct call alone. dialogs.show() is given none, so in that row
        // the dialog has to stay open by the defaults of QvDialogs.
        QvDialogOptions<bool> options;
        options.barrierDismissible = false;
        Started<std::optional<bool>> shown(throughQvDialogs
                                               ? dialogs.show<bool>(ui.page, builder)
                                               : showQvDialog<bool>(ui.page, builder, options));
        // Both ways out are tried before the check, so one test covers the barrier and the Escape
        // key.
        ui.pressBarrier();
        ui.pressEscape();
        OverlayTestWindow::settle();
        QVERIFY(!shown.done());
        QCOMPARE(ui.host->depth(), 1);

        // Its opener closes it.
        QVERIFY(ui.host->pop());
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QCOMPARE(shown.value(), std::optional<bool>());
    }

    void progressDialogWithCancelDataLeavesOnEscape()
    {
        OverlayTestWindow ui;
        // The button data in the fourth argument is what differs from the dialog in
        // undismissibleDialogsStay(). It is empty, with neither a text nor a value, and its
        // presence is already enough for Escape to work.
        QvDialogBuilder builder = [] {
            return new QvProgressDialog(QStringLiteral("Updating"), QStringLiteral("Please wait"),
                                        {}, QvButtonData<bool>{});
        };
        Started<std::optional<bool>> shown(showQvDialog<bool>(ui.page, builder));
        ui.pressEscape();
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
    }

    void logLines_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("labelled: one open and one close line")
            << QStringLiteral("DeleteGroup")
            << QStringList{QStringLiteral(">>> open DeleteGroup"),
                           QStringLiteral(">>> close DeleteGroup")};
        QTest::newRow("empty label: no lines") << QString() << QStringList();
    }

    void logLines()
    {
        QFETCH(QString, label);
        QStringList written;
        // setSink() hands back the sink that was in place, which is put back below. The new sink
        // writes into a local list, so it must not stay installed after this function.
        auto previous = core::QvLogger::instance().setSink(
            [&written](const QString &line) { written << line; });
        {
            OverlayTestWindow ui;
            QvDialogOptions<bool> options;
            options.logLabel = label;
            const auto &texts = *m_texts;
            Started<std::optional<bool>> shown(showQvDialog<bool>(
                ui.page, [&texts] { return makeQvConfirmationDialog(texts, {}, {}); }, options));
            click(ui.find<QWidget>(QStringLiteral("QvDialogConfirm")));
            OverlayTestWindow::settle();
            QVERIFY(shown.done());
        }
        core::QvLogger::instance().setSink(previous);
        // Compares the whole list, so an extra line, a missing one or a changed order fails, and
        // the row without a label demands that nothing was written.
        QTEST(written, "lines");
    }

    void loaderCoversTheCallback()
    {
        OverlayTestWindow ui;
        // Holds the confirm callback open for as long as the test needs to look at the state in
        // between. The lambda below copies the gate, and the copies have to share one state for
        // complete() to reach the waiting callback.
        core::Completer<> gate;
        QvDialogOptions<bool> options;
        options.onConfirm = [gate] { return waitFor(gate); };
        const auto &texts = *m_texts;
        // Shown before the dialog opens, so that there is a visible loader for the dialog to hide.
        ui.host->showLoader();
        Started<std::optional<bool>> shown(showQvDialog<bool>(
            ui.page, [&texts] { return makeQvConfirmationDialog(texts, {}, {}); }, options));
        // The dialog hides a visible loading overlay while it is open.
        QVERIFY(!ui.host->isLoaderVisible());
        click(ui.find<QWidget>(QStringLiteral("QvDialogConfirm")));
        OverlayTestWindow::settle();
        // The dialog is confirmed, but its callback is still suspended at the gate. The loader
        // must cover the page for that time, and the opener's task must not finish before the
        // callback has.
        QVERIFY(ui.host->isLoaderVisible());
        QVERIFY(!shown.done());
        gate.complete();
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QVERIFY(!ui.host->isLoaderVisible());
    }

    // Regression: a callback must not reach a page that was closed while its
    // dialog was open.
    void goneOpenerGetsNoCallback()
    {
        OverlayTestWindow ui;
        Calls calls;
        QvDialogOptions<bool> options;
        options.onConfirm = [&calls] { return count(&calls.confirm); };
        options.onCancel = [&calls] { return count(&calls.cancel); };
        const auto &texts = *m_texts;
        Started<std::optional<bool>> shown(showQvDialog<bool>(
            ui.page, [&texts] { return makeQvConfirmationDialog(texts, {}, {}); }, options));
        // Just the page goes; the host and its open dialog stay, so the confirm button can still
        // be found and pressed.
        delete ui.page.data();
        click(ui.find<QWidget>(QStringLiteral("QvDialogConfirm")));
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        // The awaiting code still learns that the dialog was confirmed. What is dropped is the
        // callback, since it could touch the deleted page.
        QCOMPARE(shown.value(), std::optional<bool>(true));
        QCOMPARE(calls.confirm, 0);
        QVERIFY(!ui.host->isLoaderVisible());
    }

    // Regression: releasing the window (and its host) while a coroutine
    // awaits a dialog must resume it with no result, not leave it dangling.
    void releasedHostEndsTheDialog()
    {
        // Held by pointer so that the window can be destroyed in the middle of the test, while
        // `shown` and `calls` live on.
        auto ui = std::make_unique<OverlayTestWindow>();
        Calls calls;
        QvDialogOptions<bool> options;
        options.onCancel = [&calls] { return count(&calls.cancel); };
        const auto &texts = *m_texts;
        Started<std::optional<bool>> shown(showQvDialog<bool>(
            ui->page, [&texts] { return makeQvConfirmationDialog(texts, {}, {}); }, options));
        ui.reset();
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QCOMPARE(shown.value(), std::optional<bool>());
        // An empty result usually comes with onCancel, as after Escape in resultsAndCallbacks().
        // Here the page is gone along with the host, so the callback must stay silent.
        QCOMPARE(calls.cancel, 0);
    }

    void navigatorAndFocus()
    {
        OverlayTestWindow ui;
        const auto &texts = *m_texts;
        QvDialogBuilder builder = [&texts] { return makeQvConfirmationDialog(texts, {}, {}); };
        // The same builder serves several dialogs: each show call runs it again and gets a new
        // widget.
        Started<std::optional<bool>> first(showQvDialog<bool>(ui.page, builder));
        Started<std::optional<bool>> second(showQvDialog<bool>(ui.page, builder));
        QCOMPARE(ui.host->depth(), 2);
        QvRoute *top = ui.host->topRoute();

        // Tab cycles inside the topmost route; the page never gets the focus.
        for (int i = 0; i < 5; ++i) {
            // Asked anew in each round, because the key has to go to the widget that has the focus
            // now. The first round checks the focus right after opening, before any Tab was
            // pressed.
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            QVERIFY2(top->isAncestorOf(focus) || focus == top, qPrintable(focus->objectName()));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Tab is not the one way to move the focus: a direct request from the page under an open
        // dialog must not succeed either.
        ui.page->setFocus();
        QVERIFY(QApplication::focusWidget() != ui.page);

        // A barrier press reaches only the topmost route.
        ui.pressBarrier();
        OverlayTestWindow::settle();
        QVERIFY(second.done());
        QVERIFY(!first.done());
        QCOMPARE(ui.host->depth(), 1);

        // Brings the depth back to 2, so that popUntilFirst() has more than one route to end.
        Started<std::optional<bool>> third(showQvDialog<bool>(ui.page, builder));
        ui.host->popUntilFirst();
        OverlayTestWindow::settle();
        QVERIFY(first.done() && third.done());
        // Despite its name, popUntilFirst() leaves no dialog behind: both open routes end and the
        // depth falls from 2 to 0. With nothing left to show, the host hides itself and no longer
        // covers the page.
        QCOMPARE(ui.host->depth(), 0);
        QVERIFY(ui.host->isHidden());
    }

    void enterConfirmsOnlyAnEnabledPrimaryAction()
    {
        OverlayTestWindow ui;
        // "Office" is the name the field starts with. The validator ignores the set of existing
        // names, so this test depends on the name rules alone.
        NamingDialogRequest request{QStringLiteral("Rename"),
                                    {},
                                    QStringLiteral("Rename"),
                                    [](const QString &name, const core::OrderedSet<QString> &) {
                                        return domain::Name::validate(name);
                                    },
                                    QStringLiteral("Office"),
                                    {}};
        Started<std::optional<QString>> shown(showNamingDialog(
            ui.page, *m_texts, request, [](QString) -> QCoro::Task<> { co_return; }));
        OverlayTestWindow::settle();
        auto *field = ui.find<QvTextInputField>(QStringLiteral("QvDialogTextField"));
        QCOMPARE(QApplication::focusWidget(), field->lineEdit());

        // Unchanged, the name cannot be confirmed: Enter does nothing.
        ui.pressEnter();
        OverlayTestWindow::settle();
        QVERIFY(!shown.done());

        // No selectAll() comes first: the dialog opens with the old name selected, so typing
        // replaces it. Otherwise the result would be "OfficeHall" and not "Hall".
        QTest::keyClicks(field->lineEdit(), QStringLiteral("Hall"));
        ui.pressEnter();
        OverlayTestWindow::settle();
        QVERIFY(shown.done());
        QCOMPARE(shown.value(), std::optional<QString>(QStringLiteral("Hall")));
    }

    void fieldThatSubmitsKeepsItsEnter()
    {
        OverlayTestWindow ui;
        int submitted = 0;
        const auto &texts = *m_texts;
        QvDialogBuilder builder = [&texts, &submitted] {
            return new QvValueDialog<bool>(
                texts, QStringLiteral("Address"), {},
                [&submitted](QvValueDialog<bool> &) {
                    QvTextFieldOptions options;
                    // Having a submit handler is what makes the field keep Enter for itself.
                    options.onSubmitted = [&submitted](const QString &) { ++submitted; };
                    return new QvTextInputField(options);
                },
                QvButtonData<bool>{{}, true});
        };
        Started<std::optional<bool>> shown(showQvDialog<bool>(ui.page, builder));
        OverlayTestWindow::settle();
        QVERIFY(qobject_cast<QvLineEdit *>(QApplication::focusWidget()) != nullptr);
        ui.pressEnter();
        OverlayTestWindow::settle();
        // Enter must arrive once and at one place: the field's handler counts 1, and the dialog
        // does not take the same key as a confirmation.
        QCOMPARE(submitted, 1);
        QVERIFY(!shown.done());
        // The dialog is still open, so the test ends it itself and lets the task finish while
        // `submitted` and the builder still exist.
        ui.host->pop();
        OverlayTestWindow::settle();
    }

    void focusGoesToTheFirstFieldAndBack_data()
    {
        QTest::addColumn<bool>("withCallback"); // the loading overlay runs in between
        QTest::newRow("plain") << false;
        QTest::newRow("callback under the loading overlay") << true;
    }

    void focusGoesToTheFirstFieldAndBack()
    {
        QFETCH(bool, withCallback);
        OverlayTestWindow ui;
        // Created before the opener, so it is a neighbour in the focus chain. Qt could pass the
        // focus on to it when the opener loses it, which the last part of the test rules out.
        auto *backArrow = new QPushButton(QStringLiteral("Back"), ui.page);
        auto *opener = new QPushButton(QStringLiteral("Rename"), ui.page);
        // New child widgets start at the parent's corner, so without the move the two buttons
        // would lie on top of each other.
        opener->move(0, 40);
        // Children added to a parent that is already visible stay hidden until they are shown, and
        // a hidden button cannot hold the focus.
        backArrow->show();
        opener->show();
        QTest::mouseClick(opener, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), opener);

        const auto &texts = *m_texts;
        QvDialogBuilder withField = [&texts] {
            auto *field = new QvTextInputField({});
            field->setObjectName(QStringLiteral("FirstField"));
            // The close button is switched on to put a focusable control ahead of the field;
            // taking simply the first control in the dialog would then fail.
            return new QvBaseDialog(
                {.title = QStringLiteral("Rename"),
                 .content = new QvDialogButtons(field, {new QvDialogCancelButton(texts)}),
                 .showCloseButton = true});
        };
        QvDialogOptions<bool> options;
        int cancels = 0;
        if (withCallback) {
            options.onCancel = [&cancels] { return count(&cancels); };
        }
        Started<std::optional<bool>> first(showQvDialog<bool>(ui.page, withField, options));
        OverlayTestWindow::settle();
        auto *field = ui.find<QvTextInputField>(QStringLiteral("FirstField"));
        // The field, not the close button before it.
        QCOMPARE(QApplication::focusWidget(), field->lineEdit());

        QvDialogBuilder confirmation = [&texts] {
            return makeQvConfirmationDialog(texts, QStringLiteral("Sure?"), {});
        };
        // Opened over the first dialog and without the options, so cancelling it adds nothing to
        // `cancels`.
        Started<std::optional<bool>> second(showQvDialog<bool>(ui.page, confirmation));
        OverlayTestWindow::settle();
        ui.pressEscape();
        OverlayTestWindow::settle();
        QVERIFY(second.done());
        // The focus goes back to the place it had when the second dialog opened, which is inside
        // the first dialog and not on the page.
        QCOMPARE(QApplication::focusWidget(), field->lineEdit());

        ui.pressEscape();
        OverlayTestWindow::settle();
        QVERIFY(first.done());
        // In the row with a callback the loading overlay came and went after the dialog closed,
        // and the focus must still find its way back to the opener.
        QCOMPARE(QApplication::focusWidget(), opener);

        // Without a focus on the page, none is left on the next control in
        // the chain (the back arrow).
        opener->clearFocus();
        Started<std::optional<bool>> third(showQvDialog<bool>(ui.page, confirmation, options));
        OverlayTestWindow::settle();
        ui.pressEscape();
        OverlayTestWindow::settle();
        QVERIFY(third.done());
        QCOMPARE(QApplication::focusWidget(), nullptr);
        // The first and the third dialog had the options and were both left with Escape, which
        // makes 2. The second had none, and without a callback the count stays 0.
        QCOMPARE(cancels, withCallback ? 2 : 0);
    }

    void aDialogWithoutTitleKeepsNoRoomForOne_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("retitle"); // setTitle(retitled) after opening
        QTest::addColumn<QString>("retitled");
        QTest::addColumn<QString>("subtitle");
        // Two window sizes with five rows each make ten rows. The size is added to the name, as in
        // "titled 1280x900", to keep the names apart.
        for (const QSize window : {QSize(1280, 900), QSize(640, 480)}) {
            const QString size = QStringLiteral(" %1x%2").arg(window.width()).arg(window.height());
            // QTestData is filled through the reference that newRow() returns, hence the explicit
            // return type. newRow() copies the name, so the temporary string may go at the end of
            // the statement.
            const auto row = [&size](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + size));
            };
            row("titled") << window << u"Update"_s << false << QString() << QString();
            row("untitled") << window << QString() << false << QString() << QString();
            row("untitled with a text") << window << QString() << false << QString() << u"Ready."_s;
            row("title taken away") << window << u"Update"_s << true << QString() << QString();
            row("title given later") << window << QString() << true << u"Update"_s << u"Ready."_s;
        }
    }

    void aDialogWithoutTitleKeepsNoRoomForOne()
    {
        QFETCH(QSize, window);
        QFETCH(QString, title);
        QFETCH(bool, retitle);
        QFETCH(QString, retitled);
        QFETCH(QString, subtitle);
        OverlayTestWindow ui(window);
        // The dialog's parts never show as windows of their own, not even
        // while it is being built.
        int windowsShown = 0;
        WindowShowSpy spy(windowsShown);
        // Installed after the test window was made, so the window's own show event is not counted,
        // and removed again before the checks.
        qApp->installEventFilter(&spy);
        QvDialogBuilder builder = [&] {
            auto *body = new QWidget;
            body->setObjectName(u"Body"_s);
            // With a fixed height the body cannot take up spare room, so any space left over shows
            // as a wrong gap in the checks below.
            body->setFixedHeight(50);
            return new QvBaseDialog({.title = title, .text = subtitle, .content = body});
        };
        Started<std::optional<bool>> open(showQvDialog<bool>(ui.page, builder));
        OverlayTestWindow::settle();
        qApp->removeEventFilter(&spy);
        QCOMPARE(windowsShown, 0);
        auto *dialog = ui.find<QvBaseDialog>(u"QvDialog"_s);
        QVERIFY(dialog != nullptr);
        if (retitle) {
            dialog->setTitle(retitled);
            OverlayTestWindow::settle();
        }
        // The title that should be showing now: an empty one hides the label, whether it was empty
        // from the start or taken away later.
        const QString shown = retitle ? retitled : title;
        const auto *titleLabel = ui.find<QWidget>(u"QvDialogTitle"_s);
        const auto *body = ui.find<QWidget>(u"Body"_s);
        // Null when the dialog was built without a subtitle. The title label, in contrast, must
        // exist in every row, since its visibility is read even when there is no title.
        const auto *text = ui.find<QWidget>(u"QvDialogSubitle"_s);
        const auto top = [dialog](const QWidget *w) { return w->mapTo(dialog, QPoint()).y(); };
        // The first pixel row below the widget, so top(next) - bottom(previous) is the gap between
        // the two, and 0 means that they touch.
        const auto bottom = [&top](const QWidget *w) { return top(w) + w->height(); };
        // The content spans the width inside the padding, so its left edge
        // is the padding that the first line should also have above it.
        const int padding = body->mapTo(dialog, QPoint()).x();
        QVERIFY(padding > 0);
        // The topmost part that shows: the title, else the text, else the body. For "title taken
        // away" there is neither title nor text, so the body itself must start at the padding,
        // with no empty line left above it.
        const QWidget *first = !shown.isEmpty() ? titleLabel : (text ? text : body);
        QCOMPARE(top(first), padding);
        QCOMPARE(titleLabel->isVisible(), !shown.isEmpty());
        // Every line keeps the same gap to the next one.
        const QWidget *afterTitle = text ? text : body;
        if (!shown.isEmpty()) {
            QVERIFY(top(afterTitle) > bottom(titleLabel));
        }
        if (text != nullptr) {
            const int gapAfterText = top(body) - bottom(text);
            QVERIFY(gapAfterText > 0);
            // Just the "title given later" rows have both a title and a text, so they are the ones
            // that compare the two gaps.
            if (!shown.isEmpty()) {
                QCOMPARE(top(text) - bottom(titleLabel), gapAfterText);
            }
        }
        // Nothing below the content but the padding.
        QCOMPARE(dialog->height() - bottom(body), padding);
        ui.pressEscape();
        OverlayTestWindow::settle();
        QVERIFY(open.done());
    }

    void selectionDialog_data()
    {
        QTest::addColumn<std::optional<int>>("preselected");
        QTest::newRow("no preselection: disabled until a choice") << std::optional<int>();
        QTest::newRow("preselected: enabled at once") << std::optional<int>(20);
    }

    void selectionDialog()
    {
        QFETCH(std::optional<int>, preselected);
        OverlayTestWindow ui;
        const auto &texts = *m_texts;
        QvDialogBuilder builder = [&texts, preselected] {
            // The preselected value travels in the button data. An empty optional leaves the
            // dialog without a value, so its confirm button starts disabled.
            return new QvSelectionDialog<int>(texts, QStringLiteral("Interval"), {},
                                              {{QStringLiteral("Ten"), 10},
                                               {QStringLiteral("Twenty"), 20},
                                               {QStringLiteral("Thirty"), 30}},
                                              QvButtonData<int>{{}, preselected});
        };
        Started<std::optional<int>> shown(showQvDialog<int>(ui.page, builder));
        auto *confirm = ui.find<QvDialogConfirmButton>(QStringLiteral("QvDialogConfirm"));
        QCOMPARE(confirm->isEnabled(), preselected.has_value());
        // The options are numbered from 0, so SelectionOption_2 is "Thirty" and the result must be
        // 30.
        auto *option = ui.find<QvRadioButtonBase>(QStringLiteral("SelectionOption_2"));
        QVERIFY(option != nullptr);
        click(option->mark());
        QVERIFY(confirm->isEnabled());
        QVERIFY(option->mark()->isSelected());
        // SelectionOption_1 is "Twenty", the preselected one in the second row: choosing another
        // option has to take its mark away.
        QVERIFY(
            !ui.find<QvRadioButtonBase>(QStringLiteral("SelectionOption_1"))->mark()->isSelected());
        click(confirm);
        OverlayTestWindow::settle();
        QCOMPARE(shown.value(), std::optional<int>(30));
    }

    void namingDialog()
    {
        OverlayTestWindow ui;
        // Optional, so that a callback that did not run differs from one that got an empty name.
        std::optional<QString> accepted;
        auto onResult = [&accepted](QString name) -> QCoro::Task<> {
            accepted = name;
            co_return;
        };
        NamingDialogRequest request{
            QStringLiteral("Rename"),
            {},
            QStringLiteral("Rename"),
            [](const QString &name, const core::OrderedSet<QString> &existing) {
                // The existing names are looked up before the general rules, so "Hall" gives
                // nameAlreadyExists although it is a well-formed name.
                return existing.contains(name) ? domain::NameValidity::nameAlreadyExists
                                               : domain::Name::validate(name);
            },
            QStringLiteral("Office"),
            core::OrderedSet<QString>{QStringLiteral("Office"), QStringLiteral("Hall")}};
        Started<std::optional<QString>> shown(
            showNamingDialog(ui.page, *m_texts, request, onResult));
        auto *confirm = ui.find<QvDialogConfirmButton>(QStringLiteral("QvDialogConfirm"));
        auto *field = ui.find<QvTextInputField>(QStringLiteral("QvDialogTextField"));
        QVERIFY(field != nullptr);
        QCOMPARE(field->lineEdit()->selectedText(), QStringLiteral("Office"));
        QVERIFY(!confirm->isEnabled());

        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("Hall"));
        QVERIFY(!confirm->isEnabled());
        QCOMPARE(field->box()->errorText(),
                 std::optional(m_texts->simple_text_constant_name_already_exists()));

        // Appended to the "Hall" already in the field, which makes "Hallway". That name is not in
        // the set, so the error goes and the button is enabled.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("way"));
        QVERIFY(confirm->isEnabled());
        click(confirm);
        OverlayTestWindow::settle();
        QCOMPARE(shown.value(), std::optional<QString>(QStringLiteral("Hallway")));
        // The name must reach both the awaiting code and the callback.
        QCOMPARE(accepted, std::optional<QString>(QStringLiteral("Hallway")));
    }

    void anErrorLineGrowsTheDialogDownwards_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("desktop") << QSize(1280, 900);
        QTest::newRow("phone") << QSize(640, 480);
    }

    void anErrorLineGrowsTheDialogDownwards()
    {
        QFETCH(QSize, window);
        OverlayTestWindow ui(window);
        NamingDialogRequest request{QStringLiteral("Create"),
                                    {},
                                    QStringLiteral("Create"),
                                    [](const QString &name, const core::OrderedSet<QString> &) {
                                        // With 4 as the second argument "Hallway" is refused while
                                        // "Hal" passes; the test uses both to make the error line
                                        // come and go.
                                        return domain::Name::validate(name, 4);
                                    },
                                    std::nullopt,
                                    {}};
        Started<std::optional<QString>> shown(showNamingDialog(
            ui.page, *m_texts, request, [](QString) -> QCoro::Task<> { co_return; }));
        OverlayTestWindow::settle();
        auto *field = ui.find<QvTextInputField>(QStringLiteral("QvDialogTextField"));
        const QRect before = ui.topPanel()->geometry();

        QTest::keyClicks(field->lineEdit(), QStringLiteral("Hallway"));
        OverlayTestWindow::settle();
        QVERIFY(field->box()->errorText().has_value());
        const QRect after = ui.topPanel()->geometry();
        QVERIFY2(after.height() > before.height(), "the error line takes room");
        // With the top edge fixed, the extra height can only go downwards. A panel centred anew
        // would move up by half of the growth.
        QCOMPARE(after.top(), before.top());
        QVERIFY(QRect(QPoint(), window).contains(after));

        // Mended, the dialog shrinks back to where it was.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        }
        OverlayTestWindow::settle();
        QVERIFY(!field->box()->errorText().has_value());
        QCOMPARE(ui.topPanel()->geometry(), before);
        ui.host->pop();
        OverlayTestWindow::settle();
    }

    void alertButtons_data()
    {
        QTest::addColumn<bool>("twoButtons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected"); // -1 none, 0 false, 1 true
        QTest::newRow("one button returns true") << false << QStringLiteral("QvDialogConfirm") << 1;
        QTest::newRow("two: the first is the cancel button with its value")
            << true << QStringLiteral("QvDialogCancel") << 0;
        QTest::newRow("two: the second returns true")
            << true << QStringLiteral("QvDialogConfirm") << 1;
    }

    void alertButtons()
    {
        QFETCH(bool, twoButtons);
        QFETCH(QString, press);
        QFETCH(int, expected);
        OverlayTestWindow ui;
        const auto &texts = *m_texts;
        QvDialogBuilder builder = [&texts, twoButtons] {
            // The first button's data carries false in both rows. Standing alone, that button
            // still confirms with true; with a second button beside it, it becomes the cancel
            // button and returns its false.
            QvAlertDialogOptions options{.title = QStringLiteral("Alert"),
                                         .text = QStringLiteral("Text"),
                                         .icon = AppIcons::warning,
                                         .content = nullptr,
                                         .buttonData = {QStringLiteral("No"), false},
                                         .secondButtonData = std::nullopt};
            if (twoButtons) {
                // The second button has a text and no value of its own, and pressing it returns
                // true.
                options.secondButtonData = QvButtonData<bool>{QStringLiteral("Yes"), {}};
            }
            return new QvAlertDialog(texts, options);
        };
        Started<std::optional<bool>> shown(showQvDialog<bool>(ui.page, builder));
        QCOMPARE(ui.find<QWidget>(QStringLiteral("QvDialogCancel")) != nullptr, twoButtons);
        click(ui.find<QWidget>(press));
        OverlayTestWindow::settle();
        const auto result = shown.value();
        QCOMPARE(result.has_value() ? int(*result) : -1, expected);
    }

    void saveReminderOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("openDuringCallback");
        // The enum goes into the table as an int, and the result is converted in the same way
        // before the comparison.
        QTest::newRow("save: onSave runs before the dialog closes")
            << QStringLiteral("SaveReminderDialogSaveButton") << int(SaveReminderAction::save)
            << true;
        QTest::newRow("discard: the dialog closes before onCancel")
            << QStringLiteral("SaveReminderDialogCancelButton") << int(SaveReminderAction::cancel)
            << false;
    }

    void saveReminderOrder()
    {
        QFETCH(QString, button);
        QFETCH(int, expected);
        OverlayTestWindow ui;
        // Empty until a callback has run; value() at the end throws if none did, so a missing call
        // cannot pass as "closed".
        std::optional<bool> openDuringCallback;
        QPointer<QvOverlayHost> host = ui.host;
        // Looks at the host from inside the callback, at the moment whose order is tested. A route
        // that has ended counts as closed even if it is still the top one.
        auto record = [&openDuringCallback, host] {
            openDuringCallback = host->topRoute() != nullptr && !host->topRoute()->hasEnded();
        };
        const auto &texts = *m_texts;
        // Both callbacks are the same recorder. Which button was taken is seen from the returned
        // action, and the recorder adds whether the dialog was still open.
        Started<std::optional<SaveReminderAction>> shown(showQvDialog<SaveReminderAction>(
            ui.page, [&texts, record] { return new SaveReminderDialog(texts, record, record); }));
        click(ui.find<QWidget>(button));
        OverlayTestWindow::settle();
        QCOMPARE(int(shown.value().value()), expected);
        QTEST(openDuringCallback.value(), "openDuringCallback");
    }

    void saveReminderKeepsTheDialogSpacing_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x900") << QSize(1280, 900);
        QTest::newRow("640x480") << QSize(640, 480);
    }

    // Text to buttons as in an alert with two buttons; the buttons at the
    // two ends of the row.
    void saveReminderKeepsTheDialogSpacing()
    {
        QFETCH(QSize, window);
        const auto &texts = *m_texts;
        // Opens one dialog in a window of its own, measures it and closes it again. The lambda
        // returns a value, so QVERIFY, which returns nothing on failure, cannot be used inside;
        // open.done() is handed out in the tuple and checked at the end.
        const auto gapBelowText = [window](const QvDialogBuilder &builder, const QString &first,
                                           const QString &last) {
            OverlayTestWindow ui(window);
            Started<std::optional<bool>> open(showQvDialog<bool>(ui.page, builder));
            OverlayTestWindow::settle();
            auto *dialog = ui.find<QvBaseDialog>(u"QvDialog"_s);
            const auto *text = ui.find<QWidget>(u"QvDialogSubitle"_s);
            const auto *left = ui.find<QWidget>(first);
            const auto *right = ui.find<QWidget>(last);
            // From the lower edge of the text to the upper edge of the first button, in the
            // dialog's coordinates.
            const int gap = left->mapTo(dialog, QPoint()).y()
                            - (text->mapTo(dialog, QPoint()).y() + text->height());
            const int leftMargin = left->mapTo(dialog, QPoint()).x();
            // The room between the last button and the dialog's right edge: the full width less
            // the button's left edge and its own width.
            const int rightMargin =
                dialog->width() - right->mapTo(dialog, QPoint()).x() - right->width();
            ui.pressEscape();
            OverlayTestWindow::settle();
            return std::tuple{gap, leftMargin, rightMargin, open.done()};
        };
        const auto reminder =
            gapBelowText([&texts] { return new SaveReminderDialog(texts, {}, {}); },
                         u"SaveReminderDialogCancelButton"_s, u"SaveReminderDialogSaveButton"_s);
        const auto alert = gapBelowText(
            [&texts] {
                // Title and text are the reminder's own, so both dialogs have the same lines to
                // lay out and a difference in the numbers comes from the layout.
                QvAlertDialogOptions options{.title = texts.dialog_save_reminder_title(),
                                             .text = texts.dialog_save_reminder_text(),
                                             .icon = std::nullopt,
                                             .content = nullptr,
                                             .buttonData = {u"Discard"_s, false},
                                             .secondButtonData = QvButtonData<bool>{u"Save"_s, {}}};
                return new QvAlertDialog(texts, options);
            },
            u"QvDialogCancel"_s, u"QvDialogConfirm"_s);
        QCOMPARE(std::get<0>(reminder), std::get<0>(alert));
        QCOMPARE(std::get<1>(reminder), std::get<1>(alert));
        QCOMPARE(std::get<2>(reminder), std::get<2>(alert));
        QVERIFY(std::get<3>(reminder) && std::get<3>(alert));
    }

private:
    // Filled once in initTestCase() and then kept for all tests. Builders hold references to the
    // object behind it, so it must not be replaced while a dialog is open.
    std::unique_ptr<l10n::AppLocalizations> m_texts;
};

// Supplies main() with the application object that the widgets need. The class is declared in a
// source file and has Q_OBJECT, so the generated moc code has to be included after it.
QTEST_MAIN(TstQvDialogs)
#include "tst_qv_dialogs.moc"
