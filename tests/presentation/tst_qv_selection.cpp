/*
 * Checks who owns the value in each selection control of the kit, and when a click is reported.
 * The check box, the segmented button and the floor-plan toggle change their own value on a click
 * and then report it. The switch only reports a wish and keeps showing what it was given until its
 * parent passes a new value, and the radio button is likewise given its group's value from
 * outside. The tests click the widgets and collect the callbacks in lists, so a missing, doubled
 * or wrongly ordered report shows up as a different list.
 */
#include "l10n/app_localizations.h"
#include "presentation/kit/floor_plan_toggle_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_segmented_button.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/structure_filter_notification.h"
#include "presentation/kit/theme_manager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume::presentation;

// Stands for the structure-filter side sheet: it takes the floor-plan notifications.
class NotificationCatcher : public QWidget
{
public:
    QList<bool> received;

protected:
    bool event(QEvent *event) override
    {
        // The type is compared with a number obtained at run time, and only a match makes the
        // static_cast below valid.
        if (event->type() == StructureFilterNotification::eventType()) {
            received.append(
                static_cast<StructureFilterNotification *>(event)->isFloorPlanVisible());
            // Accepting the event and returning true both mark it as handled here.
            event->accept();
            return true;
        }
        // Everything else has to reach QWidget, or the layout, show and paint events of the sheet
        // would be lost.
        return QWidget::event(event);
    }
};

class TstQvSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. The theme is a singleton, and the colours expected
    // below are those of light mode.
    void init() { ThemeManager::instance().setMode(ThemeMode::light); }

    void checkBoxKeepsItsOwnValue()
    {
        QList<bool> reported;
        QvCheckBox box(false, [&reported](bool v) { reported.append(v); });
        QTest::mouseClick(&box, Qt::LeftButton);
        QVERIFY(box.isChecked());
        QCOMPARE(box.view()->state(), CheckBoxState::checked);
        QCOMPARE(reported, QList<bool>{true});
        // The parent still holds false and builds again: the box has no way
        // to be told, so it stays checked until it is made anew.
        QVERIFY(box.isChecked());
        // A second click reports false, which shows that the box toggles from its own value and
        // not from the false it was built with.
        QTest::mouseClick(&box, Qt::LeftButton);
        // The extra parentheses keep the comma inside the braces from being read as one more macro
        // argument.
        QCOMPARE(reported, (QList<bool>{true, false}));
    }

    void mixedShowsAWhiteMinusOnBlackInEitherShape_data()
    {
        QTest::addColumn<CheckBoxShape>("shape");
        QTest::newRow("rectangle") << CheckBoxShape::rectangle;
        QTest::newRow("circle") << CheckBoxShape::circle;
    }

    void mixedShowsAWhiteMinusOnBlackInEitherShape()
    {
        QFETCH(CheckBoxShape, shape);
        const QvCheckBoxView view(CheckBoxState::mixed, shape);
        // The look is computed from state and shape, so it can be compared without painting
        // anything.
        const auto look = view.look();
        QCOMPARE(look.fill, QColor(Qt::black));
        QCOMPARE(look.iconColor, QColor(Qt::white));
        QVERIFY(look.icon == QvStandardIcon::minus);
    }

    void selectedSegmentCannotBeDeselected()
    {
        QList<int> reported;
        QvSegmentedButton<int> button({{QStringLiteral("One"), 1}, {QStringLiteral("Two"), 2}}, 1,
                                      [&reported](int v) { reported.append(v); });
        // Segment 0 is already selected, so the click changes nothing and reports nothing.
        QTest::mouseClick(button.segment(0), Qt::LeftButton);
        QCOMPARE(reported, QList<int>{});
        QCOMPARE(button.selection(), std::optional<int>(1));
        // The button moves its selection by itself, without waiting for the parent to confirm it.
        QTest::mouseClick(button.segment(1), Qt::LeftButton);
        QCOMPARE(reported, QList<int>{2});
        QCOMPARE(button.selection(), std::optional<int>(2));
        QTest::mouseClick(button.segment(1), Qt::LeftButton);
        // The list still holds a single 2, so the repeated click was not reported again.
        QCOMPARE(reported, QList<int>{2});
    }

    void floorPlanToggleReportsTheLogicalViewAndNotifiesItsAncestors()
    {
        // The toggle is built from a reference to these texts. They are declared before the sheet,
        // which owns the toggle, so they are destroyed after it.
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        QList<bool> reported;
        NotificationCatcher sheet;
        auto *toggle =
            new FloorPlanToggleButton(*texts, true, [&reported](bool v) { reported.append(v); });
        auto *layout = new QVBoxLayout(&sheet);
        // This plain widget stands between toggle and sheet, so the notification has to travel
        // past a parent that does not handle it.
        auto *inner = new QWidget;
        layout->addWidget(inner);
        (new QVBoxLayout(inner))->addWidget(toggle);
        // The toggle starts at true and its second segment stands for false. The callback, the
        // selection and the ancestor all have to agree on that value.
        QTest::mouseClick(toggle->segment(1), Qt::LeftButton);
        QCOMPARE(reported, QList<bool>{false});
        QCOMPARE(toggle->selection(), std::optional<bool>(false));
        QCOMPARE(sheet.received, QList<bool>{false});
    }

    void oneItemDropdownDoesNotOpen()
    {
        QList<int> reported;
        QvBorderedDropdownButton<int> dropdown(
            7, {{7, QStringLiteral("Only entry")}}, [&reported](int v) { reported.append(v); },
            QStringLiteral("Mode"));
        dropdown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dropdown));
        // With a single entry there is no field to press: the entry is shown as a plain label
        // instead.
        QVERIFY(!dropdown.field());
        auto *single =
            dropdown.findChild<QvLabel *>(QStringLiteral("QvBorderedDropdownSingleEntry"));
        QVERIFY(single);
        QCOMPARE(single->text(), QStringLiteral("Only entry"));
        // Both the frame and the label are clicked, so that neither of them can open a menu.
        QTest::mouseClick(&dropdown, Qt::LeftButton);
        QTest::mouseClick(single, Qt::LeftButton);
        QVERIFY(!dropdown.findChild<QMenu *>());
        QCOMPARE(reported, QList<int>{});
    }

    void dropdownReportsAChoiceAndShowsTheParentsValue()
    {
        QList<int> reported;
        QvBorderedDropdownButton<int> dropdown(1,
                                               {{1, QStringLiteral("One")},
                                                {2, QStringLiteral("Two")},
                                                {std::nullopt, QStringLiteral("—")}},
                                               [&reported](int v) { reported.append(v); });
        dropdown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dropdown));
        QVERIFY(dropdown.field());
        // The click has to return while the menu is open. A menu run with exec() would hold the
        // test here until it was closed.
        QTest::mouseClick(dropdown.field(), Qt::LeftButton);
        // The field has a menu only while it is open, so the pointer is fetched after the click.
        QMenu *menu = dropdown.field()->menu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 3);
        // The third entry carries no value, so choosing it reports nothing. The second one reports
        // its value, 2.
        menu->actions().at(2)->trigger();
        QCOMPARE(reported, QList<int>{});
        menu->actions().at(1)->trigger();
        QCOMPARE(reported, QList<int>{2});
        // Triggering an action from code does not close the menu, so it is closed by hand. The
        // field lets go of it a little later, hence the repeated check.
        menu->close();
        QTRY_VERIFY(!dropdown.field()->menu());
    }

    void toggleSwitchReportsTheWishAndIgnoresTapsWhileLoading_data()
    {
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<QList<bool>>("reported");
        // The switch is off, so the wish it reports is the opposite, true. While loading the same
        // click reports nothing.
        QTest::newRow("idle") << false << QList<bool>{true};
        QTest::newRow("loading") << true << QList<bool>{};
    }

    void toggleSwitchReportsTheWishAndIgnoresTapsWhileLoading()
    {
        QFETCH(bool, isLoading);
        QFETCH(QList<bool>, reported);
        QList<bool> wishes;
        QvToggleSwitch toggle(
            false, [&wishes](bool v) { wishes.append(v); }, isLoading);
        toggle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toggle));
        // The click goes to whichever child covers the centre, and to the switch itself if there
        // is none.
        QWidget *target = toggle.childAt(toggle.rect().center());
        QTest::mouseClick(target ? target : &toggle, Qt::LeftButton);
        QCOMPARE(wishes, reported);
        QVERIFY(!toggle.value()); // it shows what the parent passes back
        toggle.setValue(true);
        QVERIFY(toggle.value());
    }

    void radioLabelChoosesItsValue()
    {
        QList<QString> reported;
        // The button's own value, b, comes first and the group's value, a, second. They differ, so
        // the mark starts unselected.
        QvRadioButton<QString> radio(QStringLiteral("b"), QStringLiteral("a"),
                                     QStringLiteral("Option B"),
                                     [&reported](QString v) { reported.append(v); });
        QVERIFY(!radio.mark()->isSelected());
        QTest::mouseClick(radio.labelButton(), Qt::LeftButton);
        QCOMPARE(reported, QList<QString>{QStringLiteral("b")});
        // Once the group's value equals the button's own, the mark is selected.
        radio.setGroupValue(QStringLiteral("b"));
        QVERIFY(radio.mark()->isSelected());
    }
};

QTEST_MAIN(TstQvSelection)
#include "tst_qv_selection.moc"
