// The commissioning-protocol page and its progress dialog on their real
// widgets, over the real state holder with a scripted collector and writer:
// the mandatory fields, the 749/750 layout, the dialog's progress, Cancel,
// Share, a failed creation, and the page left while a creation runs.

#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/acceptance_protocol/acceptance_protocol_page.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_loading_indicator.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/fake_page_container_sources.h"
#include "presentation/support/overlay_test_window.h"
#include "support/domain/fake_acceptance_protocol.h"
#include "support/platform/fake_share.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using presentation::test::OverlayTestWindow;

namespace {

// One running page per test: a two-page stack in a test window, with the collector, writer and
// share service as fakes the test can script. The route builders and the holder factory capture
// `this`, so a Fixture must stay at its address once built.
struct Fixture
{
    explicit Fixture(QSize window = QSize(1280, 900))
        : ui(window)
    {
        auto builders = std::make_shared<RouteBuilders>();
        // An empty page at the bottom of the stack, so that `pageLeftWhileCreating` can pop the
        // protocol page and still leave a page behind.
        builders->add(u"BaseRoute"_s, [](const PageRouteInfo &) { return new QWidget; });
        builders->add(u"AcceptanceProtocolRoute"_s, [this](const PageRouteInfo &) {
            return new AcceptanceProtocolPage(sources, dialogs, *texts, [this] {
                // Counts how often the page asks for a holder: 0 proves that a refused submission
                // got no further than the form, 1 after two creations that the first holder was
                // used again.
                ++holdersMade;
                holder =
                    std::make_shared<application::AcceptanceProtocolCubit>(fetcher, creator, share);
                return holder;
            });
        });
        router = new StackRouter(u"DashboardTabRouter"_s, builders, ui.page);
        router->resize(window);
        router->show();
        // The builders run from here on. By now every member has its initial value, so the page
        // can take `sources`, `dialogs` and `texts` although they are declared further down.
        router->push(PageRouteInfo(u"BaseRoute"_s));
        router->push(PageRouteInfo(u"AcceptanceProtocolRoute"_s));
        settle();
    }

    // Runs the shared settle four times, because work done in one round, such as a state change,
    // can queue more for the next.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            OverlayTestWindow::settle();
        }
    }

    QvTextInputFormField *field(const QString &name) const
    {
        return ui.find<QvTextInputFormField>(name);
    }
    // Replaces a field's text through key events rather than a setter, so the page sees what a
    // user's typing causes. Select-all and Backspace empty the field first; an empty `text` stops
    // there, which is how a test clears a field.
    void type(const QString &name, const QString &text) const
    {
        QvLineEdit *line = field(name)->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        if (!text.isEmpty()) {
            QTest::keyClicks(line, text);
        }
        settle();
    }
    // Fills the three mandatory fields and leaves the comment empty, which is enough to turn
    // Create on.
    void fillAll() const
    {
        type(u"AcceptanceProtocolReferenceNumberField"_s, u"Hall B"_s);
        type(u"AcceptanceProtocolEngineerField"_s, u"Eva Engineer"_s);
        type(u"AcceptanceProtocolAccepterField"_s, u"Bruno Buyer"_s);
    }
    // The message under the field, or nullopt when there is none. The field must hold an input
    // box.
    std::optional<QString> error(const QString &name) const
    {
        return field(name)->box()->errorText();
    }
    QvButton *button(const QString &name) const { return ui.find<QvButton>(name); }
    // Judges a button by whether it has an action to run, not by Qt's own enabled flag.
    bool enabled(const QString &name) const { return button(name)->hasAction(); }
    void click(const QString &name) const
    {
        QTest::mouseClick(button(name), Qt::LeftButton);
        settle();
    }
    // The object name of the topmost panel. An empty string means that no dialog is open, so tests
    // compare with QString() to show that one has closed.
    QString dialog() const
    {
        QWidget *panel = ui.topPanel();
        return panel ? panel->objectName() : QString();
    }
    // Reads the progress text. Call it while the dialog is open, since the label is used without a
    // null check.
    QString status() const
    {
        return ui.find<QvLabel>(u"AcceptanceProtocolDialogProgressText"_s)->text();
    }

    OverlayTestWindow ui;
    std::shared_ptr<presentation::test::FakePageContainerSources> sources =
        std::make_shared<presentation::test::FakePageContainerSources>();
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    QvConnectionErrorDialogs dialogs;
    std::shared_ptr<orbilume::test::FakeAcceptanceProtocolDataFetcher> fetcher =
        std::make_shared<orbilume::test::FakeAcceptanceProtocolDataFetcher>();
    std::shared_ptr<orbilume::test::FakeAcceptanceProtocolCreator> creator =
        std::make_shared<orbilume::test::FakeAcceptanceProtocolCreator>();
    std::shared_ptr<orbilume::test::FakeShare> share =
        std::make_shared<orbilume::test::FakeShare>();
    // Null until the first creation. The fixture shares ownership with the page, so the holder can
    // still be asked whether it was closed after the page is gone.
    std::shared_ptr<application::AcceptanceProtocolCubit> holder;
    int holdersMade = 0;
    StackRouter *router = nullptr;
};

const QString kRequired = u"This is a mandatory field"_s;

} // namespace

class TestAcceptanceProtocolPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createNeedsTheThreeNames()
    {
        Fixture f;
        QVERIFY(!f.enabled(u"AcceptanceProtocolCreateButton"_s));
        f.type(u"AcceptanceProtocolReferenceNumberField"_s, u"Hall B"_s);
        f.type(u"AcceptanceProtocolEngineerField"_s, u"Eva Engineer"_s);
        QVERIFY(!f.enabled(u"AcceptanceProtocolCreateButton"_s));
        // Submitting the comment shows the error under the empty field only
        // and opens no dialog.
        QPlainTextEdit *comment = f.field(u"AcceptanceProtocolCommentField"_s)->textEdit();
        comment->setFocus();
        // In a multi-line editor a plain Return starts a new line, so submitting the form from the
        // comment takes Ctrl+Return.
        QTest::keyClick(comment, Qt::Key_Return, Qt::ControlModifier);
        Fixture::settle();
        QCOMPARE(f.error(u"AcceptanceProtocolAccepterField"_s), std::optional(kRequired));
        QCOMPARE(f.error(u"AcceptanceProtocolReferenceNumberField"_s), std::nullopt);
        QCOMPARE(f.error(u"AcceptanceProtocolEngineerField"_s), std::nullopt);
        QCOMPARE(f.dialog(), QString());
        // The refused submission did not even ask for a holder.
        QCOMPARE(f.holdersMade, 0);
        // Blanks count as filled; clearing a field shows its error at once.
        f.type(u"AcceptanceProtocolAccepterField"_s, u" "_s);
        QCOMPARE(f.error(u"AcceptanceProtocolAccepterField"_s), std::nullopt);
        QVERIFY(f.enabled(u"AcceptanceProtocolCreateButton"_s));
        f.type(u"AcceptanceProtocolEngineerField"_s, QString());
        QCOMPARE(f.error(u"AcceptanceProtocolEngineerField"_s), std::optional(kRequired));
        QVERIFY(!f.enabled(u"AcceptanceProtocolCreateButton"_s));
    }

    // Return walks through the form in order: reference number, engineer, accepter, comment. The
    // engineer and accepter are left empty here, so moving on does not depend on a field being
    // filled.
    void submittingMovesToTheNextField()
    {
        Fixture f;
        f.type(u"AcceptanceProtocolReferenceNumberField"_s, u"Hall B"_s);
        QTest::keyClick(f.field(u"AcceptanceProtocolReferenceNumberField"_s)->lineEdit(),
                        Qt::Key_Return);
        QVERIFY(f.field(u"AcceptanceProtocolEngineerField"_s)->lineEdit()->hasFocus());
        QTest::keyClick(f.field(u"AcceptanceProtocolEngineerField"_s)->lineEdit(), Qt::Key_Return);
        QTest::keyClick(f.field(u"AcceptanceProtocolAccepterField"_s)->lineEdit(), Qt::Key_Return);
        QVERIFY(f.field(u"AcceptanceProtocolCommentField"_s)->textEdit()->hasFocus());
    }

    // The two rows lie on either side of the layout's threshold: 749 is the last width with the
    // names stacked, 750 the first with them in one row.
    void namesSideBySideFrom750_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("749 wide: one below the other") << 749 << false;
        QTest::newRow("750 wide: side by side") << 750 << true;
    }
    void namesSideBySideFrom750()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        Fixture f(QSize(width, 800));
        const QRect engineer = f.field(u"AcceptanceProtocolEngineerField"_s)->geometry();
        const QRect accepter = f.field(u"AcceptanceProtocolAccepterField"_s)->geometry();
        // Both edges are compared, so each layout is pinned twice: side by side means equal tops
        // and the accepter further right, stacked means different tops and the accepter no further
        // right. geometry() counts from the parent, so this holds while both fields share one
        // parent.
        QCOMPARE(engineer.top() == accepter.top(), sideBySide);
        QCOMPARE(accepter.left() > engineer.left(), sideBySide);
    }

    void dialogFollowsTheCreationAndShares()
    {
        Fixture f;
        f.fillAll();
        // The gate holds the collection half way. It must be in place before Create is clicked, or
        // the creation would run through before the dialog could be looked at.
        f.fetcher->gate.emplace();
        f.click(u"AcceptanceProtocolCreateButton"_s);
        QCOMPARE(f.dialog(), u"QvDialog"_s);
        QVERIFY(!f.enabled(u"AcceptanceProtocolDialogOpenPdfButton"_s));
        QCOMPARE(f.status(), u"80 %"_s);
        // Neither Esc nor a tap outside leaves it.
        f.ui.pressEscape();
        f.ui.pressBarrier();
        Fixture::settle();
        QCOMPARE(f.dialog(), u"QvDialog"_s);

        // Lets the held collection finish; the writer then runs and the dialog reaches its final
        // state without another click.
        f.fetcher->gate->complete();
        Fixture::settle();
        QCOMPARE(f.status(), u"Completed"_s);
        // The installer learns where the file lies, whatever Share can open.
        auto *file = f.ui.find<QvLabel>(u"AcceptanceProtocolDialogFilePath"_s);
        QVERIFY(file->isVisible());
        QCOMPARE(file->text(), QDir::toNativeSeparators(f.creator->path));
        QCOMPARE(
            f.ui.find<QvLinearProgressIndicator>(u"AcceptanceProtocolDialogProgressBar"_s)->value(),
            1.0);
        // The reference number typed by `fillAll` arrives as the name in the written protocol.
        QCOMPARE(f.creator->written.at(0).name, u"Hall B"_s);
        QVERIFY(f.enabled(u"AcceptanceProtocolDialogOpenPdfButton"_s));
        f.click(u"AcceptanceProtocolDialogOpenPdfButton"_s);
        QCOMPARE(f.dialog(), QString());
        // Exactly one share call, carrying a list with one path: the outer braces make the vector,
        // the inner ones the string list.
        QCOMPARE(f.share->shared, (std::vector<QStringList>{{f.creator->path}}));
    }

    void cancelClosesAndCreateStartsAgainFromZero()
    {
        Fixture f;
        f.fillAll();
        f.fetcher->gate.emplace();
        f.click(u"AcceptanceProtocolCreateButton"_s);
        f.click(u"AcceptanceProtocolDialogCancelButton"_s);
        QCOMPARE(f.dialog(), QString());
        QCOMPARE(f.fetcher->cancels, 1);
        // The collection ends after it was cancelled. Its late result must neither write a file
        // nor share one.
        f.fetcher->gate->complete();
        Fixture::settle();
        QVERIFY(f.creator->written.empty());
        QVERIFY(f.share->shared.empty());

        // Without a gate the second creation runs straight through, so its dialog shows the end
        // state after one click.
        f.fetcher->gate.reset();
        f.fetcher->steps = {0};
        f.click(u"AcceptanceProtocolCreateButton"_s);
        // Still one: the second creation ran on the holder that was made for the first and
        // cancelled once.
        QCOMPARE(f.holdersMade, 1);
        QCOMPARE(f.status(), u"Completed"_s);
    }

    void failedCreationIsShown()
    {
        Fixture f;
        f.fillAll();
        // The collection succeeds and the writer fails, so the error comes from the last stage of
        // the creation.
        f.creator->failure = true;
        f.click(u"AcceptanceProtocolCreateButton"_s);
        QCOMPARE(f.dialog(), u"QvDialog"_s);
        // Only the beginning is compared, which leaves room for details after the title.
        QVERIFY(f.status().startsWith(f.texts->error_dialog_title_unknown_error()));
        QVERIFY(!f.enabled(u"AcceptanceProtocolDialogOpenPdfButton"_s));
        f.click(u"AcceptanceProtocolDialogCancelButton"_s);
        QCOMPARE(f.dialog(), QString());
    }

    void pageLeftWhileCreating()
    {
        Fixture f;
        f.fillAll();
        f.fetcher->gate.emplace();
        f.click(u"AcceptanceProtocolCreateButton"_s);
        // The dialog has to go first, as it lies above the page that is popped next.
        f.click(u"AcceptanceProtocolDialogCancelButton"_s);
        f.router->pop();
        Fixture::settle();
        // The holder was closed with the page; the collection runs out.
        QVERIFY(f.holder->isClosed());
        // Completes the collection after the page has gone: a closed holder must take the late
        // result without writing a protocol.
        f.fetcher->gate->complete();
        Fixture::settle();
        QVERIFY(f.creator->written.empty());
    }
};

QTEST_MAIN(TestAcceptanceProtocolPage)
#include "tst_acceptance_protocol_page.moc"
