// The building-plan preview as the program has it, without any gateway:
// from the connection page's menu, a drawing picked through the file
// choice, its rooms drawn as a floor plan.

#include "program_without_gateway.h"

#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/qv_label.h"

#include <QAbstractButton>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Answers the file choice with the drawing of the structure-import tests.
class DrawingPicker final : public application::FilePicker
{
public:
    QCoro::Task<QStringList> openFiles() override
    {
        ++choices;
        co_return QStringList{QStringLiteral(QT_TESTCASE_SOURCEDIR)
                              + u"/../infrastructure/structure_import/fixtures/floor_mm.dxf"_s};
    }
    QCoro::Task<std::optional<QString>> pickFile(QString, QString) override
    {
        co_return std::nullopt;
    }

    int choices = 0;
};

} // namespace

class TstImportPreview : public QObject
{
    Q_OBJECT

    test::FakeClock m_clock;

private Q_SLOTS:
    void previewsADrawingWithoutAGateway()
    {
        auto picker = std::make_shared<DrawingPicker>();
        const test::ProgramWithoutGateway program(m_clock, picker);
        QVERIFY(program.exposed);
        const auto shown = [&program](const QString &name) { return program.shown(name); };
        const auto click = [&program](const QString &name) { program.click(name); };
        presentation::SetupView *view = program.view;
        click(u"ConnectionPageContextMenuButton"_s);
        click(u"FloorplanPreviewButton"_s);
        QVERIFY(test::runUntil([&] { return shown(u"SelectPreviewButtonKey"_s) != nullptr; }));
        QCOMPARE(view->router().routeNames(),
                 (QStringList{u"ConnectionRoute"_s, u"ImportPreviewRoute"_s}));
        QVERIFY2(!shown(u"QvAppBarSubTitle"_s), "no file, no subtitle");
        QVERIFY2(!shown(u"StatusActionButton"_s), "no status without a parsed file");

        click(u"SelectPreviewButtonKey"_s);
        QVERIFY(test::runUntil([&] {
            auto *plan =
                qobject_cast<presentation::FloorPlanRenderer *>(shown(u"floorPlanRenderer"_s));
            return plan && plan->cubit() && !plan->cubit()->state().rooms->isEmpty();
        }));
        QCOMPARE(picker->choices, 1);
        auto *subtitle = qobject_cast<presentation::QvLabel *>(shown(u"QvAppBarSubTitle"_s));
        QVERIFY(subtitle && subtitle->text().contains(u"floor_mm.dxf"_s));
        QVERIFY(!shown(u"SelectPreviewButtonKey"_s));

        // The parsed drawing's import report opens from the app bar.
        click(u"StatusActionButton"_s);
        QVERIFY(test::runUntil([&] { return shown(u"ImportStatusDialog"_s) != nullptr; }));
        QWidget *bar = shown(u"BuildingStructureStatusDialogBottomBar"_s);
        QVERIFY(bar && bar->findChild<QAbstractButton *>());
        QTest::mouseClick(bar->findChild<QAbstractButton *>(), Qt::LeftButton);
        QVERIFY(test::runUntil([&] { return shown(u"ImportStatusDialog"_s) == nullptr; }));

        // Back on the connection page: the preview goes with its page.
        click(u"AppBarBackButton"_s);
        QVERIFY(test::runUntil(
            [&] { return view->router().routeNames() == QStringList{u"ConnectionRoute"_s}; }));
    }
};

QTEST_MAIN(TstImportPreview)
#include "tst_import_preview.moc"
