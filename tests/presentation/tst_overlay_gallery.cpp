/*
 * Draws each kind of overlay over a sample page and saves one picture per scene, theme and window
 * size. The data function crosses the scenes with the screenshot variants. For each row the test
 * function builds a fresh window with page, overlay host and messenger, opens the overlay, lets
 * the window settle, grabs it and then checks the overlay's place. Dialogs and the side sheet are
 * found again as the host's top route, the snack bar comes from the messenger, and the bottom
 * sheet is a plain child placed by hand. Theme and insets are shared by the whole process, so they
 * are put back after each row.
 */
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_error_dialog.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/support/overlay_gallery.h"
#include "presentation/support/overlay_test_window.h"
#include "presentation/support/screenshot_rows.h"
#include "support/fake_clock.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume;
using namespace orbilume::presentation;

namespace {

// A new scene needs a name in sceneName(), an entry in the list in screenshots_data() and a case
// in the switch in screenshots().
enum class Scene
{
    page,
    alert,
    selection,
    errorDialog,
    progress,
    snackBar,
    sideSheet,
    bottomSheet,
};

// The name goes into both the row title and the file name, so it must be unique, or two scenes
// would write to the same picture.
QString sceneName(Scene scene)
{
    switch (scene) {
    case Scene::page: return QStringLiteral("page");
    case Scene::alert: return QStringLiteral("alert_dialog");
    case Scene::selection: return QStringLiteral("selection_dialog");
    case Scene::errorDialog: return QStringLiteral("error_dialog");
    case Scene::progress: return QStringLiteral("progress_dialog");
    case Scene::snackBar: return QStringLiteral("snack_bar");
    case Scene::sideSheet: return QStringLiteral("side_sheet");
    case Scene::bottomSheet: return QStringLiteral("bottom_sheet");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a scene lacks its name.
    return {};
}

/// The content of the sample side sheet: a header and a list of choices.
QWidget *sideSheetContent()
{
    const auto &texts = qvTheme().texts;
    // Created without a parent; the layout set on it makes the label, the choices and the button
    // its children.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    column->addWidget(new QvLabel(QStringLiteral("Filter by floor"), texts.menuHeader));
    column->addSpacing(Insets::px(Insets::lg()));
    // The loop numbers the floors from 0, so Basement gets 0 and Ground floor gets 1, the value of
    // `chosen`.
    int chosen = 1;
    int index = 0;
    for (const QString &floor : {QStringLiteral("Basement"), QStringLiteral("Ground floor"),
                                 QStringLiteral("1st floor"), QStringLiteral("2nd floor")}) {
        column->addWidget(new QvRadioButton<int>(index++, chosen, floor, [](int) {}));
    }
    // The stretch takes the spare height and so pushes the button to the lower end of the sheet.
    column->addStretch();
    column->addWidget(new QvFilledButton(QStringLiteral("Apply"), [] {}), 0, Qt::AlignRight);
    return content;
}

} // namespace

// Opens each overlay over a sample page, in both themes at the default and
// the minimum window size, and writes the screenshots into the build folder
// for a person to look at. The test checks that the overlay is where it
// belongs.
class TstOverlayGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this after each data row, even when a failed check has left the test function
    // early, so a dark row can't colour the next one.
    void cleanup()
    {
        presentation::test::OverlayTestWindow::settle();
        Insets::resetForTests();
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    void screenshots_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QSize>("window");
        for (Scene scene :
             {Scene::page, Scene::alert, Scene::selection, Scene::errorDialog, Scene::progress,
              Scene::snackBar, Scene::sideSheet, Scene::bottomSheet}) {
            for (const presentation::test::ScreenshotVariant &variant :
                 presentation::test::screenshotVariants()) {
                // The row title is a temporary string, which is enough because QTest copies it.
                QTest::newRow(qPrintable(sceneName(scene) + u' ' + variant.name()))
                    << scene << variant.mode << variant.size;
            }
        }
    }

    void screenshots()
    {
        QFETCH(Scene, scene);
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, window);
        // The theme is set before any widget exists, so that page and overlay are built in the
        // mode of the row.
        ThemeManager::instance().setMode(mode);
        const auto texts = l10n::lookupAppLocalizations(u"en");
        // Texts and clock are declared before `root`, so they are destroyed after it and after the
        // page, host and messenger it owns.
        orbilume::test::FakeClock clock;

        QvResponsiveWidget root;
        root.resize(window);
        root.record();
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new presentation::test::OverlayGalleryPage(*texts, window);
        layout->addWidget(page);
        auto *host = new QvOverlayHost(&root);
        auto *messenger = new QvScaffoldMessenger(&root, clock);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        const auto &l10n = *texts;
        // Holds the running dialog or side sheet past the end of its case, until the picture is
        // taken and checked. The result type is part of the holder's type, so the alert needs one
        // of its own.
        std::optional<presentation::test::Started<std::optional<int>>> open;
        // The alert ends with a bool.
        std::optional<presentation::test::Started<std::optional<bool>>> openAlert;
        // Stays null for the plain page, which skips the placement check.
        QWidget *overlay = nullptr;
        switch (scene) {
        case Scene::page: break;
        case Scene::alert:
            openAlert.emplace(showQvDialog<bool>(page, [&l10n] {
                // Member by member: g++ 12 -O3 misreads a designated initializer here.
                QvAlertDialogOptions options;
                options.title = l10n.dialog_save_reminder_title();
                options.text = l10n.dialog_save_reminder_text();
                options.icon = AppIcons::warning;
                // Each button pairs a label with a result: discarding carries false, while the
                // save button below carries no value.
                options.buttonData = {l10n.simple_text_constant_discard(), false};
                options.secondButtonData =
                    QvButtonData<bool>{l10n.simple_text_constant_save(), std::nullopt};
                return new QvAlertDialog(l10n, options);
            }));
            break;
        case Scene::selection:
            open.emplace(showQvDialog<int>(page, [&l10n] {
                // The 15 in the button data is the value of the middle choice, "15 minutes".
                return new QvSelectionDialog<int>(
                    l10n, QStringLiteral("Switch-off delay"),
                    QStringLiteral("How long the lights stay on after the last presence."),
                    {{QStringLiteral("5 minutes"), 5},
                     {QStringLiteral("15 minutes"), 15},
                     {QStringLiteral("30 minutes"), 30}},
                    QvButtonData<int>{{}, 15});
            }));
            break;
        case Scene::errorDialog:
            open.emplace(showQvDialog<int>(page, [&l10n] {
                const domain::SessionError error{domain::ErrorLevel::critical,
                                                 domain::ErrorGroup::connection, std::nullopt};
                return new QvErrorDialog(
                    l10n, error, new QvTonalButton(l10n.simple_text_constant_logout(), [] {}),
                    new QvTonalButton(l10n.simple_text_constant_reload(), [] {}));
            }));
            break;
        case Scene::progress:
            // No number is expected from this dialog; int only makes the result fit `open`.
            open.emplace(showQvDialog<int>(page, [] {
                return new QvProgressDialog(QStringLiteral("Updating the firmware"),
                                            QStringLiteral("Transferring the update: 42 %"),
                                            QStringLiteral("Keep the gateway powered on."));
            }));
            break;
        case Scene::snackBar:
            messenger->enqueue(
                {.title = l10n.error_snackbar_title_foreign_configuration(),
                 .message = l10n.error_snackbar_info_orbilume_foreign_configuration(),
                 .key = QStringLiteral("ErrorSnackBar"),
                 .buttonLabel = l10n.simple_text_constant_reload(),
                 .showCloseButton = true});
            // The messenger is new for each row, so no earlier message is queued ahead of this
            // one. A snack bar is no route, so the pointer has to come from here and not from the
            // host.
            overlay = messenger->current();
            break;
        case Scene::sideSheet: {
            auto *content = sideSheetContent();
            open.emplace(QvSideSheet::right<int>(page, content));
            // Jumps to the end of the slide, so the grab shows the sheet in its final place. The
            // cast relies on the sheet just opened being the top route.
            qobject_cast<QvSideSheetRoute *>(host->topRoute())->finishTransition();
            break;
        }
        case Scene::bottomSheet: {
            auto *sheet = new QvBottomSheetForMenu(
                l10n,
                {new QvTextIconButton(QStringLiteral("Duplicate"), AppIcons::duplicate, [] {}),
                 new QvTextIconButton(QStringLiteral("Rename"), AppIcons::pencilWrite, [] {}),
                 new QvTextIconButton(QStringLiteral("Delete"), AppIcons::deleteBin, [] {})},
                window, {}, &root);
            // Placed by hand at the lower edge over the full width: in a window 900 high, a sheet
            // 200 high starts at y = 700.
            sheet->setGeometry(0, window.height() - sheet->height(), window.width(),
                               sheet->height());
            // Qt keeps a child hidden when it is created after its parent was shown, so it needs
            // its own show().
            sheet->show();
            overlay = sheet;
            break;
        }
        }
        // The panel is measured, not the route, because the route also covers the area beside the
        // panel.
        if (open || openAlert) {
            overlay = host->topRoute()->panel();
        }
        presentation::test::OverlayTestWindow::settle();

        // Grabbed before the checks but saved after them, so a row with a misplaced overlay writes
        // no picture.
        const QImage shot = root.grab().toImage();
        // geometry() is relative to the parent, so it is shifted by the parent's origin in the
        // window: a panel at x = 100 in a parent at x = 20 is tested at x = 120.
        if (overlay != nullptr) {
            // The overlay lies inside the window and is drawn on top.
            QVERIFY(root.rect().contains(
                overlay->geometry().translated(overlay->parentWidget()->mapTo(&root, QPoint()))));
            QVERIFY(overlay->isVisible());
        }
        // A light alert at 1280 by 900 gives overlay_alert_dialog_light_1280x900.png.
        const QString name =
            QStringLiteral("overlay_%1_%2_%3x%4.png")
                .arg(sceneName(scene))
                .arg(mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                .arg(window.width())
                .arg(window.height());
        const QDir folder(QStringLiteral(KIT_SCREENSHOT_DIR));
        // Creates the folder with its parents, and also succeeds when it already exists.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QVERIFY(shot.save(folder.filePath(name)));
        // Pops the routes while the window, the texts and the holders above are still alive.
        host->popUntilFirst();
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstOverlayGallery)
#include "tst_overlay_gallery.moc"
