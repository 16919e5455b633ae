/*
 * Lays out a scrolling content area above a menu sheet and leaves everything specific to a tab to
 * the hooks. render pulls the content and the selection state from them and passes both on to the
 * slots. In the other direction, closing the sheet or hiding the view calls disableSelection, so
 * the selection and the sheet end together.
 */
#include "automation_tab_view.h"

#include "page_window.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

AutomationTabView::AutomationTabView(const l10n::AppLocalizations &texts, Hooks hooks,
                                     QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_hooks(std::move(hooks))
    , m_contentSlot(makeSlot())
{
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setSpacing(0);
    // The gap is rounded to whole pixels: a scale of 1.5 gives 48.
    column->addSpacing(qRound(32 * Insets::scale()));
    column->addWidget(m_contentSlot);
    column->addStretch();
    QPointer<AutomationTabView> self(this);
    m_sheet = new MenuSheetSlot(MenuSheetSlot::Options{
        .sheet =
            [self](QSize window) {
                // A sheet hook replaces the default delete sheet completely. The leave function it
                // receives checks self first, as it may be called after the view is gone.
                if (self->m_hooks.sheet) {
                    return self->m_hooks.sheet(window, [self] {
                        if (self) {
                            self->closeSheet();
                        }
                    });
                }
                return self->deleteSheet(window);
            },
        .onClosed = m_hooks.disableSelection,
        .key = m_hooks.sheetKey,
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The sheet stands below the scroll area, not inside it, so it keeps its place while the tiles
    // scroll.
    layout->addWidget(new QvScrollArea(m_body), 1);
    layout->addWidget(m_sheet);
}

// The constructor does not call this, so the content slot is filled only once the owner renders.
// The content and selectionNotEmpty hooks must be set: they are called unchecked, and an empty
// std::function throws.
void AutomationTabView::render()
{
    setSlot(m_contentSlot, m_hooks.content());
    m_sheet->follow(m_hooks.selectionNotEmpty());
}

QWidget *AutomationTabView::deleteSheet(QSize window)
{
    QPointer<AutomationTabView> self(this);
    auto *remove =
        new QvTextIconButton(m_texts.simple_text_constant_delete(), AppIcons::deleteBin, [self] {
            if (self) {
                self->confirmDeletion();
            }
        });
    remove->setObjectName(QStringLiteral("DeleteButtonText"));
    return new QvBottomSheetForMenu(m_texts, {remove}, window, m_hooks.clearSelection);
}

void AutomationTabView::confirmDeletion()
{
    QPointer<AutomationTabView> self(this);
    // Detached because the button press cannot await the question. The sheet closes only when the
    // hook calls leave, so a refusal keeps it open.
    core::detach(m_hooks.askToDelete(this,
                                     [self] {
                                         if (self) {
                                             self->closeSheet();
                                         }
                                     }),
                 QStringLiteral("delete the selection"));
}

void AutomationTabView::closeSheet()
{
    m_sheet->follow(false);
}

void AutomationTabView::resizeEvent(QResizeEvent *event)
{
    // The padding follows the size of the page's window, not of this view, and is worked out again
    // on every resize.
    const QMargins padding = QvResponsive::pageContainerPadding(pageWindowSize(this));
    m_body->layout()->setContentsMargins(padding);
    QWidget::resizeEvent(event);
}

void AutomationTabView::hideEvent(QHideEvent *event)
{
    // Losing the view ends the selection, and with it the sheet.
    if (m_hooks.disableSelection) {
        m_hooks.disableSelection();
    }
    QWidget::hideEvent(event);
}

} // namespace orbilume::presentation
