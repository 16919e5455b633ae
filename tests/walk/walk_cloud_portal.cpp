// The connection page's menu with the cloud portal's section in each of its
// signed-in states, from the scripted portal sign-in of the walk's
// environment (signed out is walk_session.cpp's "connection-menu"), and the
// legal notice it opens.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_label.h"
#include "support/domain/fake_qv_one_connection_adapter.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

QString labelText(const WalkedProgram &program, const QString &name)
{
    const auto *label = qobject_cast<presentation::QvLabel *>(program.visible(name));
    return label ? label->text() : QString();
}

} // namespace

void walkCloudPortal(ProgramWalk &walk, WalkedProgram &program)
{
    const auto adapter = std::dynamic_pointer_cast<test::FakeQvOneConnectionAdapter>(
        program.registry().get<domain::QvOneConnectionAdapter>());
    if (!adapter) {
        throw WalkFailure(u"the walk's portal sign-in is not the scripted one"_s);
    }
    const auto texts = program.registry().get<l10n::AppLocalizations>();
    struct Row
    {
        QString name;
        bool stored;
        bool online;
        std::optional<domain::QvOneError> pingFails;
        QString shows;
        QString text;
    };
    const Row rows[] = {
        {u"connection-menu-portal-online"_s, true, true, std::nullopt, u"QvOneUserName"_s,
         u"Berg, Anna"_s},
        {u"connection-menu-portal-offline"_s, true, false, std::nullopt, u"QvOneConnectionBadge"_s,
         texts->simple_text_constant_offline()},
        {u"connection-menu-portal-relogin"_s, true, false, domain::QvOneError::reLoginNecessary,
         u"QvOneErrorText"_s, texts->connection_page_ctx_menu_qv_one_relogin_necessary()},
        {u"connection-menu-portal-error"_s, true, false, domain::QvOneError::communication,
         u"QvOneErrorText"_s, texts->connection_page_ctx_menu_qv_one_error()},
    };
    for (const Row &row : rows) {
        walk.step(WalkStep{
            .name = row.name,
            .shows = row.shows,
            .action =
                [&] {
                    adapter->loginStored = row.stored;
                    adapter->online = row.online;
                    adapter->pingFails = row.pingFails;
                    program.click(u"ConnectionPageContextMenuButton"_s);
                    program.waitFor(u"the portal section"_s,
                                    [&] { return program.visible(u"QvOneContextMenuSection"_s); });
                    // The user's details follow the status check after a pause.
                    program.advanceClock(300ms);
                },
            // The picture once the menu has slid in.
            .ready =
                [&] {
                    const auto *sheet =
                        program.window()->findChild<presentation::QvSideSheetRoute *>();
                    return sheet && !sheet->isSliding()
                           && labelText(program, row.shows) == row.text;
                },
        });
        program.closeDialog();
    }
    adapter->loginStored = false;
    adapter->pingFails = std::nullopt;

    // The legal notice, from the menu's information list.
    walk.step(u"imprint"_s, u"PrivacyPolicyButton"_s, [&] {
        program.click(u"ConnectionPageContextMenuButton"_s);
        program.waitFor(u"the menu's imprint entry"_s,
                        [&] { return program.visible(u"ImprintButton"_s); });
        program.click(u"ImprintButton"_s);
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the connection page after the imprint"_s,
                    [&] { return program.visible(u"ConnectionPageContextMenuButton"_s); });
}

} // namespace orbilume::walk
