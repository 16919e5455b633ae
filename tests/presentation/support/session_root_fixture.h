/*
 * Holds the fakes and counters behind a session root and packs them into the source structs it
 * takes. The full set nests the menu bar set, and both refer to the same members, so a test can
 * change a fake or read a counter after the root is built. The callbacks and the clock pointer
 * refer to this object, so it must stay in place and outlive whatever uses them.
 */
#pragma once

#include "application/navigation/menubar_navigation_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/support/fake_page_container_sources.h"
#include "support/fake_clock.h"

#include <memory>

namespace orbilume::presentation::test {

/// What a session root reads, with fakes: the session's health, the
/// communication activity, the navigation holder, virtual time, and
/// counters for what the root asks of the session.
struct SessionRootFixture
{
    // Declared ahead of the communication cubit, as is the activity channel, because that cubit's
    // initializer uses both; members are built in declaration order.
    orbilume::test::FakeClock clock;
    std::shared_ptr<FakePageContainerSources> session =
        std::make_shared<FakePageContainerSources>();
    core::BroadcastChannel<application::CommunicationActivity> activity;
    std::shared_ptr<application::CommunicationBusyIdleCubit> communication =
        std::make_shared<application::CommunicationBusyIdleCubit>(activity.stream(), clock);
    std::shared_ptr<application::MenubarNavigationCubit> navigation =
        std::make_shared<application::MenubarNavigationCubit>();
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    bool administrator = true;
    int disconnects = 0;
    int infoRequests = 0;

    MenubarSources menubarSources()
    {
        return MenubarSources{
            .navigation = navigation,
            .session = session,
            .communication = communication,
            .showOrbilumeInfo = [this] { ++infoRequests; },
            .clock = &clock,
        };
    }

    SessionRootSources sources()
    {
        return SessionRootSources{
            .menubar = menubarSources(),
            .isAdministrator = [this] { return administrator; },
            .disconnect = [this] { ++disconnects; },
        };
    }
};

} // namespace orbilume::presentation::test
