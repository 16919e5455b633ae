/*
 * Builds a sheet when the reported selection becomes non-empty and removes it when it becomes
 * empty; the sheet pointer itself serves as the open state, so repeated reports change nothing.
 */
#include "menu_sheet_slot.h"

#include "page_window.h"

#include "presentation/kit/qv_responsive.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

MenuSheetSlot::MenuSheetSlot(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
}

void MenuSheetSlot::follow(bool selectionNotEmpty)
{
    if (selectionNotEmpty == (m_sheet != nullptr)) {
        return;
    }
    if (!selectionNotEmpty) {
        m_sheet->deleteLater();
        // deleteLater() leaves the pointer set until the event loop runs. Clearing it now lets a
        // follow(false) called from within onClosed return early instead of closing twice.
        m_sheet = nullptr;
        setVisible(false);
        if (m_options.onClosed) {
            m_options.onClosed();
        }
        return;
    }
    QWidget *sheet = m_options.sheet(pageWindowSize(this));
    sheet->setObjectName(m_options.key);
    layout()->addWidget(sheet);
    m_sheet = sheet;
    setVisible(true);
}

} // namespace orbilume::presentation
