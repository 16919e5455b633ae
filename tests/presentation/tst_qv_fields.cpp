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
#include "presentation/kit/theme_manager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

// A window holding a field and a second focus target, so that leaving the
// field can be tested.
struct FieldWindow
{
    QWidget window;
    QLineEdit *elsewhere = new QLineEdit;

    explicit FieldWindow(QWidget *field)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(elsewhere);
        window.resize(400, 200);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

class TstQvFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ThemeManager::instance().setMode(ThemeMode::light); }

    void numberFieldKeepsItsRange_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("7 below min 10 becomes 10") << 10 << 100 << "7"
                                                   << "10";
        QTest::newRow("150 above max becomes 100") << 10 << 100 << "150"
                                                   << "100";
        QTest::newRow("letters are dropped") << 0 << 999 << "4x2"
                                             << "42";
        QTest::newRow("a fourth digit is refused") << 0 << 999 << "1234"
                                                   << "123";
        QTest::newRow("in range stays") << 0 << 100 << "55"
                                        << "55";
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
        QTest::keyClicks(field->lineEdit(), typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(changes.last(), shown);
    }

    void numberFieldEmptiesAndSubmitsWhenLeft()
    {
        QStringList submitted;
        auto *field = QvNumberInputField::withInteger(
            QStringLiteral("%"), [&submitted](const QString &t) { submitted.append(t); }, 10, 100);
        FieldWindow host(field);
        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("42"));
        QTest::keyClick(field->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("10"));
        host.elsewhere->setFocus();
        QTRY_COMPARE(submitted, QStringList{QStringLiteral("10")});
    }

    void passwordIsHiddenBehindBulletsUntilShown()
    {
        QvPasswordInputField field({});
        field.setText(QStringLiteral("secret"));
        QVERIFY(field.isObscured());
        QCOMPARE(field.lineEdit()->displayText(), QString(6, QChar(0x2022)));
        QTest::mouseClick(field.visibilityButton(), Qt::LeftButton);
        QVERIFY(!field.isObscured());
        QCOMPARE(field.lineEdit()->displayText(), QStringLiteral("secret"));
    }

    void errorTextShowsBelowTheField()
    {
        QvTextFieldOptions options;
        options.errorText = QStringLiteral("Invalid IP address");
        options.maxLength = 5;
        QvTextInputField field(options);
        field.show();
        QVERIFY(field.box()->errorLabel()->isVisible());
        QTest::keyClicks(field.lineEdit(), QStringLiteral("123456"));
        QCOMPARE(field.text(), QStringLiteral("12345"));
        field.setErrorText(std::nullopt);
        QVERIFY(!field.box()->errorLabel()->isVisible());
    }

    void macFilterClearButtonEmptiesAndReports()
    {
        QStringList changes;
        auto *field = new QvMacFilterInputField(
            QStringLiteral("MAC"), {}, [&changes](const QString &t) { changes.append(t); });
        FieldWindow host(field);
        QTest::keyClicks(field->lineEdit(), QStringLiteral("aa:bb-"));
        QCOMPARE(field->text(), QStringLiteral("aa:bb"));
        auto *clear =
            field->findChild<QvSuffixButton *>(QStringLiteral("MacSearchTextFieldClearButton"));
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QCOMPARE(changes.last(), QString());
        QVERIFY(field->suffixButton()->icon() == QvStandardIcon::search);

        field->lineEdit()->setFocus();
        QTRY_VERIFY(field->lineEdit()->hasFocus());
        QTest::mouseClick(&host.window, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!field->lineEdit()->hasFocus());
    }

    void suggestionsListEveryOption()
    {
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        const QStringList options = {QStringLiteral("192.168.42.10"),
                                     QStringLiteral("192.168.193.1"), QStringLiteral("10.0.0.7")};
        QStringList changes;
        QvTextFieldOptions fieldOptions;
        fieldOptions.onChanged = [&changes](const QString &t) { changes.append(t); };
        auto *field =
            new QvAutoCompleteTextField(*texts, QStringLiteral("IP"), options, fieldOptions);
        FieldWindow host(field);
        QTest::keyClicks(field->lineEdit(), QStringLiteral("77"));
        QAbstractItemView *popup = field->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 3);
        Q_EMIT field->completer()->activated(options.at(2));
        QCOMPARE(field->text(), options.at(2));
        QCOMPARE(changes.last(), options.at(2));
    }

    void selectionFieldFramesByItsValue()
    {
        int taps = 0;
        QvSelectionFormField field(
            QStringLiteral("Scene"), QString(), [&taps] { ++taps; }, AppIcons::arrowRight2);
        field.resize(300, 60);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        const QPoint top = field.box()->mapTo(&field, QPoint(field.box()->width() / 2, 0));
        const QImage empty = field.grab().toImage();
        QCOMPARE(empty.pixelColor(top).rgb(), QColor(0xFFE5E5E5).rgb());
        field.setValueText(QStringLiteral("Meeting"));
        QTRY_COMPARE(
            field.grab()
                .toImage()
                .pixelColor(field.box()->mapTo(&field, QPoint(field.box()->width() / 2, 0)))
                .rgb(),
            QColor(Qt::black).rgb());
        QTest::mouseClick(&field, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void formFieldLabelFloatsOnceThereIsText()
    {
        QvTextInputFormField::Options nameOptions;
        nameOptions.label = QStringLiteral("Name");
        QvTextInputFormField field(nameOptions);
        QVERIFY(!field.box()->labelFloats());
        QCOMPARE(field.lineEdit()->placeholderText(), QStringLiteral("Name"));
        field.setText(QStringLiteral("Kitchen"));
        QVERIFY(field.box()->labelFloats());

        QvTextInputFormField::Options commentOptions;
        commentOptions.label = QStringLiteral("Comment");
        commentOptions.maxLines = std::nullopt;
        commentOptions.minLines = 5;
        QvTextInputFormField comment(commentOptions);
        QVERIFY(comment.textEdit());
        const int fiveLines = comment.textEdit()->height();
        comment.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        QVERIFY(comment.textEdit()->height() > fiveLines);
    }
};

QTEST_MAIN(TstQvFields)
#include "tst_qv_fields.moc"
