/*
 * Builds a menu as a column of buttons, shows it in a side sheet and waits for the index of the
 * pressed one. The action is run here after the sheet has returned, not by the button, so it can
 * open a dialog of its own without the menu in the way.
 */
#include "structure_context_menu.h"

#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_style.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

QCoro::Task<> showStructureContextMenu(QPointer<QWidget> context, QString title,
                                       std::vector<StructureMenuEntry> entries)
{
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("QvContextMenu"));
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QvLabel(title, QvTextStyles::semiBold20());
    heading->setMaxLines(2);
    column->addWidget(heading);
    column->addSpacing(8);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The button reports its position rather than its action; `entries` stays in the coroutine
        // frame until the answer is looked up.
        auto *entry = new QvTextIconButton(
            entries[i].text, entries[i].icon,
            [menu, i] { QvSideSheet::closeWithResult(std::any(int(i)), menu); },
            QvTextStyles::ctxMenuText());
        entry->setObjectName(entries[i].objectName);
        column->addWidget(entry);
    }
    column->addStretch();
    auto showing = QvSideSheet::right<int>(context, menu);
    const std::optional<int> chosen = co_await showing;
    // Closing the menu without a choice gives no index, and then nothing runs.
    if (context && chosen && *chosen >= 0 && std::size_t(*chosen) < entries.size()) {
        entries[std::size_t(*chosen)].action();
    }
}

} // namespace orbilume::presentation
