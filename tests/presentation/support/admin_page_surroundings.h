#pragma once

#include "core/event_bus.h"
#include "l10n/app_localizations.h"
#include "presentation/administration/admin_page_frame.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/support/fake_page_container_sources.h"
#include "presentation/support/overlay_test_window.h"
#include "support/fake_clock.h"

#include <memory>

namespace orbilume::presentation::test {

/// What an administration page stands in during a test: the window with its
/// overlay host, the virtual clock, the bus, the session as the page
/// container sees it, the texts and the session's error dialogs.
struct AdminPageSurroundings
{
    AdminPageFrame frame()
    {
        return {.sources = sources, .errorDialogs = &dialogs, .texts = texts.get()};
    }

    OverlayTestWindow ui;
    orbilume::test::FakeClock clock;
    core::EventBus bus;
    std::shared_ptr<FakePageContainerSources> sources =
        std::make_shared<FakePageContainerSources>();
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    QvConnectionErrorDialogs dialogs;
};

} // namespace orbilume::presentation::test
