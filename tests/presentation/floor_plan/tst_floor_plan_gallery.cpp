/*
 * Builds a data table that crosses the render modes with the screenshot variants, then for each
 * row shows a floor-plan view of a generated floor and saves a picture of it. A row sets the
 * global theme first, fills a fresh fixture, hands the view to a window of the row's size and lets
 * queued events run before it looks at the state. The checks cover just the state holder and the
 * room count; the look of the plan is left to whoever views the pictures. The theme outlives a
 * row, so it is set back at the very end.
 */
#include "floor_plan_view_fixture.h"

#include "presentation/support/screen_window.h"
#include "presentation/support/screenshot_rows.h"
#include "support/floor_plan/generated_floor.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace orbilume::presentation;

// Lets the enum serve as a column type of the test table. The macro specialises a Qt template, so
// it stands outside every namespace.
Q_DECLARE_METATYPE(FloorPlanRenderMode)

namespace {

// Gives the mode's part of both the row name and the screenshot's file name, so changing a string
// here renames pictures.
QString modeName(FloorPlanRenderMode mode)
{
    switch (mode) {
    case FloorPlanRenderMode::normal: return QStringLiteral("normal");
    case FloorPlanRenderMode::lightValues: return QStringLiteral("light_values");
    case FloorPlanRenderMode::groupOverview: return QStringLiteral("group_overview");
    case FloorPlanRenderMode::multiSelect: return QStringLiteral("multi_select");
    case FloorPlanRenderMode::sceneGroups: return QStringLiteral("scene_groups");
    case FloorPlanRenderMode::sensorValues: return QStringLiteral("sensor_values");
    }
    // Reached just for a value outside the listed modes; without a default branch the compiler can
    // warn when a new mode is not handled.
    return {};
}

} // namespace

/// A generated floor of 40 rooms in every render mode, both themes and both
/// window sizes, with a few positions highlighted; the screenshots go to
/// <build>/tests/presentation/screenshots/floor_plan.
class TstFloorPlanGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A view closes its state holder after it is gone: let that finish.
    void cleanup() { orbilume::test::flushEvents(); }

    void gallery_data()
    {
        QTest::addColumn<FloorPlanRenderMode>("renderMode");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QSize>("size");
        for (const FloorPlanRenderMode renderMode :
             {FloorPlanRenderMode::normal, FloorPlanRenderMode::lightValues,
              FloorPlanRenderMode::groupOverview, FloorPlanRenderMode::multiSelect,
              FloorPlanRenderMode::sceneGroups, FloorPlanRenderMode::sensorValues}) {
            for (const presentation::test::ScreenshotVariant &variant :
                 presentation::test::screenshotVariants()) {
                QTest::addRow("%s %s", qPrintable(modeName(renderMode)), qPrintable(variant.name()))
                    << renderMode << variant.mode << variant.size;
            }
        }
    }
    void gallery()
    {
        QFETCH(FloorPlanRenderMode, renderMode);
        QFETCH(ThemeMode, mode);
        QFETCH(QSize, size);
        ThemeManager::instance().setMode(mode);
        // Declared before the window and so destroyed after it: sources() hands out a plain
        // pointer to this fixture's clock.
        presentation::test::FloorPlanViewFixture fixture;
        fixture.service->updateState(
            orbilume::test::generatedFloor({.rooms = 40, .positions = 240, .groupsPerLight = 2}));
        fixture.structure->setSelectedIds(
            {QStringLiteral("room-9/pos-1"), QStringLiteral("room-10/pos-4")});
        FloorPlanRenderer::Parameters parameters;
        parameters.renderMode = renderMode;
        parameters.showErrorBadges = renderMode == FloorPlanRenderMode::lightValues;
        if (renderMode == FloorPlanRenderMode::multiSelect
            || renderMode == FloorPlanRenderMode::sceneGroups) {
            parameters.currentGroupIds = {QStringLiteral("group-2"), QStringLiteral("group-5")};
        }
        auto *renderer = new FloorPlanRenderer(fixture.sources(), parameters);
        presentation::test::ScreenWindow window(size);
        QVERIFY(window.show(renderer));
        orbilume::test::flushEvents();
        QVERIFY(renderer->cubit() != nullptr);
        // Keeps an empty plan from passing as a good screenshot.
        QCOMPARE(renderer->cubit()->state().rooms->size(), qsizetype(40));
        QVERIFY(window.saveScreenshot(QStringLiteral(KIT_SCREENSHOT_DIR "/floor_plan"),
                                      QStringLiteral("floor_plan_") + modeName(renderMode)));
    }

    // Runs once after the last row, whose theme would otherwise stay set in the shared manager.
    void cleanupTestCase() { ThemeManager::instance().setMode(ThemeMode::light); }
};

QTEST_MAIN(TstFloorPlanGallery)
#include "tst_floor_plan_gallery.moc"
