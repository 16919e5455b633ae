#pragma once

// The scenes tab as the program builds it (its route builders, the session
// context, the window with its overlay host), logged in to a stand-in
// gateway whose request log is the oracle of every screen test.

#include "logged_in_session.h"

#include "app/routes/route_context.h"
#include "app/routes/scene_routes.h"
#include "app/session_context.h"
#include "application/groups/get_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"
#include "infrastructure/rest_api/rest_caller/rest_caller.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/screen_window.h"

#include <QAbstractButton>
#include <QTest>

namespace orbilume::test {

/// The lighting site with light 11 in "Hall" and light 12 in "Office", so
/// that both groups can dim.
inline nlohmann::ordered_json sceneSite()
{
    nlohmann::ordered_json site = lightingSite();
    const auto withLight = [&site](const char *group, const char *id, const char *name) {
        auto &document = site[std::string("rest/devices/lights/groups/") + group];
        document["deviceCount"] = 1;
        document["devices"] = nlohmann::ordered_json::array(
            {{{"id", id}, {"type", "dimmablelight"}, {"name", name}}});
    };
    withLight("101", "11", "Spot 1");
    withLight("102", "12", "Spot 2");
    return site;
}

struct SceneScreens
{
    explicit SceneScreens(nlohmann::ordered_json site = sceneSite(), QSize size = QSize(1280, 900))
        : session(std::move(site))
        , window(size)
    {
        session.preload();
        context = std::make_shared<app::SessionContext>(session.registry, holders,
                                                        app::SessionContext::Actions{});
        *slot = context;
        app::addSceneRoutes(
            *builders,
            app::RouteContext{.registry = &session.registry, .view = nullptr, .session = slot});
        messenger =
            std::make_unique<presentation::QvScaffoldMessenger>(window.root.get(), session.clock);
        router = new presentation::StackRouter(QStringLiteral("ScenesTabRouter"), builders);
        window.show(router);
        router->push(presentation::SceneOverviewRoute());
        presentation::test::OverlayTestWindow::settle();
    }

    ~SceneScreens()
    {
        // The pages go before the session they read.
        window.host->popUntilFirst();
        delete router;
        messenger.reset();
        // Work still waiting on the session's clock (the settle pauses of
        // the writes) ends before the session does.
        for (int i = 0; i < 5; ++i) {
            session.clock.advance(std::chrono::seconds(1));
            presentation::test::OverlayTestWindow::settle();
        }
    }

    template<typename W = QWidget>
    W *find(const QString &name) const
    {
        // The topmost overlay first, then the page.
        if (auto *top = window.host->topRoute()) {
            if (auto *found = top->findChild<W *>(name)) {
                return found;
            }
        }
        return window.root->findChild<W *>(name);
    }

    bool waitFor(const QString &name) const
    {
        return runUntil([&] {
            QWidget *widget = find(name);
            return widget != nullptr && widget->isVisible();
        });
    }

    void click(const QString &name, Qt::MouseButton button = Qt::LeftButton) const
    {
        QWidget *widget = find(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        // Switches and app-bar actions are frames around their button.
        if (auto *toggle = qobject_cast<presentation::QvToggleSwitch *>(widget)) {
            widget = toggle->control();
        } else if (auto *action = qobject_cast<presentation::QvAppBarActionButton *>(widget)) {
            widget = action->button();
        }
        QTest::mouseClick(widget, button);
        presentation::test::OverlayTestWindow::settle();
    }

    /// The app-bar title of the page `pageName`.
    QString titleOf(const QString &pageName) const
    {
        QWidget *page = find(pageName);
        auto *title =
            page ? page->findChild<presentation::QvLabel *>(QStringLiteral("QvAppBarTitle"))
                 : nullptr;
        return title ? title->text() : QString();
    }

    /// Types into the text field `name`, replacing its text.
    void type(const QString &name, const QString &text) const
    {
        auto *field = find<presentation::QvTextInputField>(name);
        QVERIFY2(field != nullptr, qPrintable(name));
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(field->lineEdit(), text);
        presentation::test::OverlayTestWindow::settle();
    }

    /// Ends the settle pauses of the scene writes (on the session's clock).
    /// The clock stands while a request is out: moved on meanwhile, it would
    /// pass the request's time-out before a busy stand-in has answered.
    void settleWrites()
    {
        const auto caller = std::dynamic_pointer_cast<infrastructure::RestCaller>(
            session.get<infrastructure::IRestCaller>());
        if (caller && caller->hasRequestInFlight()) {
            return;
        }
        session.clock.advance(std::chrono::milliseconds(400));
    }

    /// The writes the stand-in received since the log was last cleared:
    /// "METHOD path body", batches unpacked.
    QStringList writes() const
    {
        QStringList lines;
        for (const auto &request : session.standIn->requestLog()) {
            const QString target = QString::fromUtf8(request.target).section(u'?', 0, 0);
            if (request.method == "GET") {
                continue;
            }
            if (request.method == "POST" && target == QStringLiteral("/rest")) {
                const auto batch = nlohmann::ordered_json::parse(request.body.toStdString());
                for (const auto &message : batch.at("messages")) {
                    if (message.at("action") != "GET") {
                        lines.append(
                            QString::fromStdString(message.at("action").get<std::string>() + " "
                                                   + message.at("url").get<std::string>()));
                    }
                }
                continue;
            }
            lines.append(QString::fromUtf8(request.method) + u' ' + target.mid(1) + u' '
                         + QString::fromUtf8(request.body));
        }
        return lines;
    }
    QStringList writesTo(const QString &path) const { return writes().filter(path); }

    domain::Group group(const QString &id)
    {
        return *session.registry.get<domain::GroupRepository>()->getById(id);
    }
    domain::LightScene scene(const QString &id)
    {
        return runTask(session.registry.get<domain::LightSceneRepository>()->findByIds({id}))
            .first();
    }
    /// Gives a scene its groups as the scene details would.
    void assign(const QString &sceneId, const QStringList &groupIds)
    {
        core::OrderedSet<domain::Group> groups;
        for (const QString &id : groupIds) {
            groups.insert(group(id));
        }
        auto assignment = session.get<application::AssignGroupsToSceneCubit>();
        runTask(assignment->setAssignedGroups(scene(sceneId), groups));
        runTask(assignment->close());
    }

    Session session;
    presentation::AppStateHolders holders{session.registry};
    std::shared_ptr<app::SessionContext> context;
    std::shared_ptr<std::weak_ptr<app::SessionContext>> slot =
        std::make_shared<std::weak_ptr<app::SessionContext>>();
    std::shared_ptr<presentation::RouteBuilders> builders =
        std::make_shared<presentation::RouteBuilders>();
    presentation::test::ScreenWindow window;
    std::unique_ptr<presentation::QvScaffoldMessenger> messenger;
    presentation::StackRouter *router = nullptr;
};

} // namespace orbilume::test
