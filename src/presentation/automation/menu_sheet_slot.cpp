#include "menu_sheet_slot.h"

#include "page_window.h"

#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/qv_responsive.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

MenuSheetSlot::MenuSheetSlot(const l10n::AppLocalizations &texts, Options options, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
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
        m_sheet = nullptr;
        setVisible(false);
        if (m_options.onClosed) {
            m_options.onClosed();
        }
        return;
    }
    QPointer<MenuSheetSlot> self(this);
    auto *sheet =
        new QvBottomSheetForMenu(m_texts, m_options.actions(), pageWindowSize(this), [self] {
            if (self && self->m_options.onCancel) {
                self->m_options.onCancel();
            }
        });
    sheet->setObjectName(m_options.key);
    layout()->addWidget(sheet);
    m_sheet = sheet;
    setVisible(true);
}

} // namespace orbilume::presentation
