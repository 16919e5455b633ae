#pragma once

// The automation screens' tests: a session against the stand-in, its
// session context and a window with an overlay host for the page.

#include "automation_session.h"

#include "app/session_context.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/support/overlay_test_window.h"

#include <QAbstractButton>
#include <QTest>

namespace orbilume::test {

struct ScreenSession
{
    explicit ScreenSession(nlohmann::ordered_json site = automationSite(), bool sitePosition = true,
                           QSize size = QSize(1280, 900))
        : session(std::move(site), sitePosition)
        , window(size)
    {}

    const l10n::AppLocalizations &texts() { return *session.get<l10n::AppLocalizations>(); }

    /// Shows `page` over the whole window.
    template<typename Page>
    Page *show(Page *page)
    {
        page->setParent(window.page);
        page->setGeometry(window.page->rect());
        page->show();
        flushEvents();
        return page;
    }

    template<typename W = QWidget>
    W *find(const QString &name) const
    {
        return window.find<W>(name);
    }

    /// Waits for the widget; null when it does not come.
    template<typename W = QWidget>
    W *waitFor(const QString &name) const
    {
        W *found = nullptr;
        runUntil([&] {
            found = window.find<W>(name);
            return found != nullptr;
        });
        return found;
    }

    void click(const QString &name, Qt::MouseButton button = Qt::LeftButton) const
    {
        QWidget *target = waitFor(name);
        QVERIFY2(target != nullptr, qPrintable(name));
        QTest::mouseClick(target, button);
        presentation::test::OverlayTestWindow::settle();
    }

    /// Every text of the topmost dialog or sheet.
    QStringList overlayTexts() const
    {
        QStringList texts;
        if (QWidget *panel = window.topPanel()) {
            for (const auto *label : panel->findChildren<presentation::QvLabel *>()) {
                texts.append(label->text());
            }
        }
        return texts;
    }

    AutomationSession session;
    presentation::AppStateHolders holders{session.registry};
    app::SessionContext context{session.registry, holders, {}};
    presentation::test::OverlayTestWindow window;
};

} // namespace orbilume::test
