/*
 * Drives the input widgets with real key, mouse and wheel events and checks their text, callbacks,
 * focus, geometry and, in places, painted pixels. Number fields must correct their text while it
 * is typed, and the auto-complete field must open, place and close its suggestion list without
 * losing the focus. Tests about focus put the field into an active window next to a second input,
 * because a widget has focus only in the active window. Checks that depend on the event loop poll
 * with QTRY macros or process events first; geometry and pixels are read after the widget is
 * shown.
 */
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_auto_complete_text_field.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_mac_filter_input_field.h"
#include "presentation/kit/qv_number_input_field.h"
#include "presentation/kit/qv_suffix_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/kit/qv_time_picker.h"
#include "presentation/kit/theme_manager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace orbilume::presentation;

// A window holding a field and a second focus target, so that leaving the
// field can be tested.
struct FieldWindow
{
    // Owns the field and the second input once the layout has reparented them, and deletes them
    // with itself.
    QWidget window;
    QLineEdit *elsewhere = new QLineEdit;

    // The field must be allocated with new and not be deleted by the test afterwards, unless it is
    // deleted before this window goes.
    explicit FieldWindow(QWidget *field)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(elsewhere);
        window.resize(400, 200);
        window.show();
        // Without an active window hasFocus() stays false, and the tests that wait for focus would
        // time out.
        QApplication::setActiveWindow(&window);
    }
};

// The suggestion tests rely on there being three entries, on the order of the second and third,
// and on none of them containing "77".
const QStringList kOptions = {QStringLiteral("192.168.42.10"), QStringLiteral("192.168.193.1"),
                              QStringLiteral("10.0.0.7")};

class TstQvFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and data row. The pixel checks expect dark ink on a light
    // ground and the light frame colour, so the theme must not depend on the platform.
    void init() { ThemeManager::instance().setMode(ThemeMode::light); }

    // The correction happens after each key, not at the end, so the rows have to be read digit by
    // digit.
    void numberFieldKeepsItsRange_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7 below min 10 becomes 10") << 10 << 100 << "7"
                                                   << "10";
        // The 1 alone is below 10 and becomes 10, the 5 then makes 105, which is cut to 100, and
        // the 0 leaves it at 100.
        QTest::newRow("150 above max becomes 100") << 10 << 100 << "150"
                                                   << "100";
        // The minimum is 0 here, so a lone 4 stays as typed and only the letter is dropped.
        QTest::newRow("letters are dropped") << 0 << 999 << "4x2"
                                             << "42";
        // The extra digit is ignored rather than cut to the maximum: 1234 ends as 123, not as 999.
        QTest::newRow("a fourth digit is refused") << 0 << 999 << "1234"
                                                   << "123";
        QTest::newRow("in range stays") << 0 << 100 << "55"
                                        << "55";
        // The first 5 is raised to 10, the second makes 105, and that is cut to 100. So 55 cannot
        // be typed digit by digit although it lies within the range.
        QTest::newRow("every first digit below min is raised") << 10 << 100 << "55"
                                                               << "100";
    }

    void numberFieldKeepsItsRange()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QStringList changes;
        QvNumberFieldOptions options;
        options.onChanged = [&changes](const QString &t) { changes.append(t); };
        auto *field = QvNumberInputField::withInteger(QStringLiteral("%"), {}, min, max, options);
        FieldWindow host(field);
        // Sends one key event per character, so the range rule also meets the unfinished texts in
        // between.
        QTest::keyClicks(field->lineEdit(), typed);
        QCOMPARE(field->text(), shown);
        // The callback reports the corrected text, not the keys as typed.
        QCOMPARE(changes.last(), shown);
    }

    void numberFieldEmptiesAndSubmitsWhenLeft()
    {
        QStringList submitted;
        auto *field = QvNumberInputField::withInteger(
            QStringLiteral("%"), [&submitted](const QString &t) { submitted.append(t); }, 10, 100);
        FieldWindow host(field);
        field->lineEdit()->setFocus();
        // Leaving the field submits it, so it must really hold the focus first; focus may arrive
        // only through the event loop.
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        // By the same rule the field now holds 100: the 4 becomes 10, and the 2 makes 102, which
        // is cut.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("42"));
        // Select all and delete. An empty field is allowed and is not raised to the minimum,
        // otherwise it could not be cleared for a new number.
        QTest::keyClick(field->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("10"));
        host.elsewhere->setFocus();
        // Compares the whole list, so neither typing nor emptying may have submitted anything; the
        // single entry comes from leaving the field and is the raised 10, not the typed 5.
        QTRY_COMPARE(submitted, QStringList{QStringLiteral("10")});
    }

    void passwordIsHiddenBehindBulletsUntilShown()
    {
        QvPasswordInputField field({});
        field.setText(QStringLiteral("secret"));
        QVERIFY(field.isObscured());
        // displayText() is what the line edit draws, while text() would return the password in
        // either state. Six letters give six bullets (U+2022).
        QCOMPARE(field.lineEdit()->displayText(), QString(6, QChar(0x2022)));
        QTest::mouseClick(field.visibilityButton(), Qt::LeftButton);
        QVERIFY(!field.isObscured());
        QCOMPARE(field.lineEdit()->displayText(), QStringLiteral("secret"));
    }

    // Fields with and without a suffix button are one height, their text
    // centred, so that a form's fields line up.
    void oneLineFieldsShareOneHeight()
    {
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *plain = new QvTextInputField({});
        auto *password = new QvPasswordInputField({});
        column->addWidget(plain);
        column->addWidget(password);
        form.resize(400, 300);
        form.show();
        // The layout gives the fields their final sizes only when the form is shown, so the boxes
        // are measured after that.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect box = plain->box()->boxRect();
        QCOMPARE(box.height(), password->box()->boxRect().height());
        // The line edit's rectangle in the coordinates of the box. QRect::center() rounds to whole
        // pixels, hence the tolerance of 1 below.
        const QRect text(plain->lineEdit()->mapTo(plain->box(), QPoint()),
                         plain->lineEdit()->size());
        QVERIFY(qAbs(text.center().y() - box.center().y()) <= 1);
    }

    // The time picker's kit step buttons, keys and wheel step its fields
    // and wrap around; every step reports the time.
    void timePickerStepsWithButtonsKeysAndWheel()
    {
        QvTimePicker picker(orbilume::domain::Time(23, 0));
        QList<orbilume::domain::Time> reported;
        connect(&picker, &QvTimePicker::timeChanged, this,
                [&reported](orbilume::domain::Time time) { reported.append(time); });
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto *hour = picker.findChild<QSpinBox *>(QStringLiteral("TimePickerHour"));
        auto *minute = picker.findChild<QSpinBox *>(QStringLiteral("TimePickerMinute"));
        // The spin boxes' own arrows are off; the clicks below go to separate widgets found by
        // their object names.
        QCOMPARE(hour->buttonSymbols(), QAbstractSpinBox::NoButtons);

        // The hour wraps from 23 to 0, then the minute from 0 to 59. The hour stays 0, so stepping
        // the minute back does not borrow from it.
        QTest::mouseClick(picker.findChild<QWidget *>(QStringLiteral("TimePickerHourUp")),
                          Qt::LeftButton);
        QTest::mouseClick(picker.findChild<QWidget *>(QStringLiteral("TimePickerMinuteDown")),
                          Qt::LeftButton);
        QCOMPARE(picker.time(), orbilume::domain::Time(0, 59));

        minute->setFocus();
        // Wraps the minute from 59 to 0 without carrying into the hour.
        QTest::keyClick(minute, Qt::Key_Up);
        QCOMPARE(picker.time(), orbilume::domain::Time(0, 0));
        const QPoint centre = hour->rect().center();
        // An angle delta of 120 is one notch of a common mouse wheel, so the hour moves by exactly
        // one. The event is sent straight to the hour field, although the minute field was focused
        // last.
        QWheelEvent turn(centre, hour->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(hour, &turn);
        QCOMPARE(picker.time(), orbilume::domain::Time(1, 0));
        // Two clicks, one key and one notch make four reports; a step that changed the time
        // silently or reported it twice would show here.
        QCOMPARE(reported.size(), 4);
        QCOMPARE(reported.last(), orbilume::domain::Time(1, 0));
    }

    // A form field's text starts where its floating label starts.
    void formFieldTextLinesUpWithItsLabel()
    {
        QvTextInputFormField::Options options;
        options.label = QStringLiteral("Name of buyer");
        QvTextInputFormField field(options);
        field.resize(400, 80);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // With text in the field the label floats above it, so both are visible in the same
        // picture.
        field.setText(QStringLiteral("Bruno"));
        QCoreApplication::processEvents();
        QvLabel *label = nullptr;
        for (QvLabel *candidate : field.findChildren<QvLabel *>()) {
            if (candidate->text() == options.label) {
                label = candidate;
            }
        }
        QVERIFY(label != nullptr && label->isVisible());
        // Compares painted pixels, because widget rectangles include margins and do not tell where
        // the letters begin. The N of the label and the B of the text both begin with an upright
        // stroke, which makes their first columns comparable.
        const QImage picture = field.grab().toImage();
        // The first dark column within the rows of `inside`.
        const auto firstInk = [&picture, &field](QWidget *inside) {
            // Maps the widget into the field's coordinates, which serve as pixel positions in the
            // picture. The columns are scanned from the left, so the first hit is the leftmost
            // ink.
            const QRect area(inside->mapTo(&field, QPoint()), inside->size());
            for (int x = area.left(); x <= area.right(); ++x) {
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    if (qGray(picture.pixel(x, y)) < 200) {
                        return x;
                    }
                }
            }
            return -1;
        };
        const int labelInk = firstInk(label);
        const int textInk = firstInk(field.lineEdit());
        // Checked on its own because two misses, both -1, would pass the comparison below as
        // perfectly aligned.
        QVERIFY(labelInk >= 0 && textInk >= 0);
        QVERIFY2(qAbs(textInk - labelInk) <= 1,
                 qPrintable(QStringLiteral("text at %1, label at %2").arg(textInk).arg(labelInk)));
    }

    void errorTextShowsBelowTheField()
    {
        QvTextFieldOptions options;
        options.errorText = QStringLiteral("Invalid IP address");
        // The limit applies while typing: the sixth character below is refused.
        options.maxLength = 5;
        QvTextInputField field(options);
        field.show();
        QVERIFY(field.box()->errorLabel()->isVisible());
        QTest::keyClicks(field.lineEdit(), QStringLiteral("123456"));
        QCOMPARE(field.text(), QStringLiteral("12345"));
        // An absent error text, std::nullopt, hides the label again.
        field.setErrorText(std::nullopt);
        QVERIFY(!field.box()->errorLabel()->isVisible());
    }

    void macFilterClearButtonEmptiesAndReports()
    {
        QStringList changes;
        auto *field = new QvMacFilterInputField(
            QStringLiteral("MAC"), {}, [&changes](const QString &t) { changes.append(t); });
        FieldWindow host(field);
        // The dash is dropped while letters and colons stay.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("aa:bb-"));
        QCOMPARE(field->text(), QStringLiteral("aa:bb"));
        auto *clear =
            field->findChild<QvSuffixButton *>(QStringLiteral("MacSearchTextFieldClearButton"));
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        // Clearing empties the field and also reports an empty string through the callback, so a
        // filter fed by it is reset as well.
        QCOMPARE(field->text(), QString());
        QCOMPARE(changes.last(), QString());
        // With the field empty, the suffix shows the search icon.
        QVERIFY(field->suffixButton()->icon() == QvStandardIcon::search);

        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        // The press goes to the bare window near its corner. A plain QWidget takes no focus on a
        // click, so the field itself has to give it up.
        QTest::mouseClick(&host.window, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!field->lineEdit()->hasFocus());
    }

    void suggestionsListEveryOptionAndChoosingFillsTheField()
    {
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        QStringList changes;
        QStringList submitted;
        QvTextFieldOptions fieldOptions;
        fieldOptions.onChanged = [&changes](const QString &t) { changes.append(t); };
        fieldOptions.onSubmitted = [&submitted](const QString &t) { submitted.append(t); };
        auto *field =
            new QvAutoCompleteTextField(*texts, QStringLiteral("IP"), kOptions, fieldOptions);
        FieldWindow host(field);
        field->lineEdit()->setFocus();
        // No option contains 77, yet three rows are expected below: typing opens the list but does
        // not filter it.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("77"));
        QVERIFY(field->suggestionsShown());
        QCOMPARE(field->suggestions()->model()->rowCount(), 3);

        // Down twice highlights the second entry; Enter chooses it and submits nothing.
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        // The first Down goes to row 0, the second to row 1, which is the option expected after
        // Enter.
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QCOMPARE(field->text(), kOptions.at(1));
        QCOMPARE(changes.last(), kOptions.at(1));
        // While the list is open, Enter belongs to it and must not also reach the field as a
        // submission.
        QVERIFY(submitted.isEmpty());
        QVERIFY(!field->suggestionsShown());

        // A press on an entry chooses it too.
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        // Fetched only after Down has opened the list again, since choosing an entry closed it.
        QListView *list = field->suggestions();
        // An item view takes mouse events on its viewport, and visualRect() is given in the
        // viewport's coordinates. Row 2 is the third option.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 0)).center());
        QCOMPARE(field->text(), kOptions.at(2));
        QCOMPARE(changes.last(), kOptions.at(2));
        // A press on the list must not take the focus, so the user can go on typing.
        QVERIFY(field->lineEdit()->hasFocus());
    }

    void suggestionsOpenOnlyWhenAsked_data()
    {
        // Names the action that the test below performs after focusing the field; the value
        // "focus" matches none of its branches, so nothing more happens.
        QTest::addColumn<QString>("ask");
        QTest::addColumn<bool>("opens");
        QTest::newRow("focus alone") << QStringLiteral("focus") << false;
        QTest::newRow("typing") << QStringLiteral("typing") << true;
        QTest::newRow("Down key") << QStringLiteral("down") << true;
        QTest::newRow("arrow button") << QStringLiteral("button") << true;
    }

    void suggestionsOpenOnlyWhenAsked()
    {
        QFETCH(QString, ask);
        QFETCH(bool, opens);
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        auto *field = new QvAutoCompleteTextField(*texts, QStringLiteral("IP"), kOptions);
        FieldWindow host(field);
        // Each row starts with a click that gives the field its focus, which on its own must not
        // open the list.
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        QVERIFY(field->lineEdit()->hasFocus());
        if (ask == QStringLiteral("typing")) {
            QTest::keyClicks(field->lineEdit(), QStringLiteral("1"));
        } else if (ask == QStringLiteral("down")) {
            QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        } else if (ask == QStringLiteral("button")) {
            QTest::mouseClick(field->suggestionsButton(), Qt::LeftButton);
        }
        QCOMPARE(field->suggestionsShown(), opens);
        if (!opens) {
            return;
        }
        // Right under the box of the field, as wide as it, inside the window.
        const QRect box = field->box()->boxRect();
        const QListView *list = field->suggestions();
        // The list is a child of the window and not of the field, so its geometry is in window
        // coordinates and can be compared with positions mapped to the window.
        QCOMPARE(list->parentWidget(), &host.window);
        // QRect::bottomLeft() is the last pixel row inside the box, so one more is added: a box
        // from 0 with height 40 has its bottom at 39, and the list starts at 40.
        QCOMPARE(list->geometry().topLeft(),
                 field->box()->mapTo(&host.window, box.bottomLeft() + QPoint(0, 1)));
        QCOMPARE(list->width(), box.width());
        QVERIFY(host.window.rect().contains(list->geometry()));
        QVERIFY(field->lineEdit()->hasFocus());
    }

    void suggestionsClose_data()
    {
        // Names the event that has to close an open list. Resizing and moving matter because the
        // list was placed for the old window geometry.
        QTest::addColumn<QString>("event");
        QTest::newRow("focus moves on") << QStringLiteral("focus");
        QTest::newRow("window resized") << QStringLiteral("resize");
        QTest::newRow("window moved") << QStringLiteral("move");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("arrow button again") << QStringLiteral("button");
    }

    void suggestionsClose()
    {
        QFETCH(QString, event);
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        auto *field = new QvAutoCompleteTextField(*texts, QStringLiteral("IP"), kOptions);
        FieldWindow host(field);
        field->lineEdit()->setFocus();
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        QVERIFY(field->suggestionsShown());
        if (event == QStringLiteral("focus")) {
            host.elsewhere->setFocus();
        } else if (event == QStringLiteral("resize")) {
            host.window.resize(host.window.size() + QSize(40, 40));
        } else if (event == QStringLiteral("move")) {
            host.window.move(host.window.pos() + QPoint(30, 30));
        } else if (event == QStringLiteral("escape")) {
            QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(field->suggestionsButton(), Qt::LeftButton);
        }
        // Polls, because some of these events arrive only through the event loop.
        QTRY_VERIFY(!field->suggestionsShown());
        // Runs pending deleteLater() calls, so the next check can tell a destroyed list from one
        // that is merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!host.window.findChild<QListView *>(QStringLiteral("QvAutoCompleteSuggestions")));
    }

    void fieldReleasedWithItsListOpen()
    {
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        auto *field = new QvAutoCompleteTextField(*texts, QStringLiteral("IP"), kOptions);
        FieldWindow host(field);
        field->lineEdit()->setFocus();
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        QVERIFY(field->suggestionsShown());
        // The list is the window's child, so deleting the field does not delete it through Qt's
        // ownership; the field has to remove it itself. The deleted field also leaves the layout,
        // so the window does not delete it again.
        delete field;
        QVERIFY(!host.window.findChild<QListView *>());
        // Resizing is one of the events that close an open list, so anything still watching the
        // window for the deleted field would be called now.
        host.window.resize(500, 300);
        QCoreApplication::processEvents();
    }

    void openSuggestionsLetAPressElsewhereThrough()
    {
        // The list has no window of its own: a press beside it reaches its
        // target (a pop-up window would swallow it and keep the focus).
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        // Builds its own window instead of using FieldWindow, because the second input has to
        // stand beside the field, where the list does not cover it.
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *field = new QvAutoCompleteTextField(*texts, QStringLiteral("IP"), kOptions);
        auto *beside = new QLineEdit;
        row->addWidget(field, 0, Qt::AlignTop);
        row->addWidget(beside, 0, Qt::AlignTop);
        window.resize(800, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("10"));
        QVERIFY(field->suggestionsShown());

        QTest::mouseClick(beside, Qt::LeftButton);
        // The key goes to whichever widget has the focus, so the letter lands in the second input
        // only if the press really moved the focus there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(beside->text(), QStringLiteral("x"));
        // The typed 10 stays as it is although one option starts with it: leaving the field
        // chooses no suggestion.
        QCOMPARE(field->text(), QStringLiteral("10"));
        QVERIFY(!field->suggestionsShown());
    }

    void selectionFieldFramesByItsValue()
    {
        int taps = 0;
        QvSelectionFormField field(
            QStringLiteral("Scene"), QString(), [&taps] { ++taps; }, AppIcons::arrowRight2);
        field.resize(300, 60);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // The middle of the box's top edge, a point on the frame.
        const QPoint top = field.box()->mapTo(&field, QPoint(field.box()->width() / 2, 0));
        const QImage empty = field.grab().toImage();
        // An empty selection field has a light grey frame; with a value the frame turns black.
        QCOMPARE(empty.pixelColor(top).rgb(), QColor(0xFFE5E5E5).rgb());
        field.setValueText(QStringLiteral("Meeting"));
        // Grabs a new picture on each try, since the repaint may come later, and maps the point
        // again in case the box has moved.
        QTRY_COMPARE(
            field.grab()
                .toImage()
                .pixelColor(field.box()->mapTo(&field, QPoint(field.box()->width() / 2, 0)))
                .rgb(),
            QColor(Qt::black).rgb());
        // The click goes to the field as a whole, not to its icon, and must run the tap callback
        // exactly once.
        QTest::mouseClick(&field, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    // A field without a label (the host-name dialog's) kept an empty slot
    // for one, so its text sat low in a box higher than its neighbours.
    void formFieldWithoutLabelCentresItsText()
    {
        QvTextInputFormField::Options bareOptions;
        QvTextInputFormField bare(bareOptions);
        QvTextInputField neighbour(QvTextFieldOptions{});
        // Gives both fields the same width and the height from their own size hints, so the height
        // comparison below really compares what the fields ask for.
        for (QWidget *field : std::initializer_list<QWidget *>{&bare, &neighbour}) {
            field->resize(400, field->sizeHint().height());
            field->show();
            QVERIFY(QTest::qWaitForWindowExposed(field));
        }
        bare.setText(QStringLiteral("OrbiLume-1CFF"));
        QCoreApplication::processEvents();
        QCOMPARE(bare.height(), neighbour.height());
        // Both rectangles are brought into the field's coordinates, so their centres can be
        // compared directly.
        const QRect box(bare.box()->mapTo(&bare, QPoint()), bare.box()->size());
        const QRect line(bare.lineEdit()->mapTo(&bare, QPoint()), bare.lineEdit()->size());
        QVERIFY2(qAbs(line.center().y() - box.center().y()) <= 1,
                 qPrintable(QStringLiteral("text centre %1, box centre %2")
                                .arg(line.center().y())
                                .arg(box.center().y())));
    }

    void formFieldLabelFloatsOnceThereIsText()
    {
        QvTextInputFormField::Options nameOptions;
        nameOptions.label = QStringLiteral("Name");
        QvTextInputFormField field(nameOptions);
        QVERIFY(!field.box()->labelFloats());
        // While the field is empty, the label serves as the placeholder inside it instead of
        // floating above.
        QCOMPARE(field.lineEdit()->placeholderText(), QStringLiteral("Name"));
        field.setText(QStringLiteral("Kitchen"));
        QVERIFY(field.box()->labelFloats());

        QvTextInputFormField::Options commentOptions;
        commentOptions.label = QStringLiteral("Comment");
        // No upper limit on lines makes this a multi-line field, so textEdit() is not null.
        commentOptions.maxLines = std::nullopt;
        commentOptions.minLines = 5;
        QvTextInputFormField comment(commentOptions);
        QVERIFY(comment.textEdit());
        // Measured while empty, when the five-line minimum sets the height. The seven lines set
        // next exceed it, so the field has to grow.
        const int fiveLines = comment.textEdit()->height();
        comment.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        QVERIFY(comment.textEdit()->height() > fiveLines);
    }
};

// Supplies main() with a QApplication; the moc output included next belongs to the Q_OBJECT class
// above.
QTEST_MAIN(TstQvFields)
#include "tst_qv_fields.moc"
