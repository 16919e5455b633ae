#pragma once

#include "menu_sheet_slot.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The frame both tabs of the automation page share: the page padding, a
/// gap of 32 (scaled), the tiles (or an information tile) scrolling over
/// the remaining height, and the menu sheet at the bottom while something
/// is selected. Losing the view (another tab or page in front) ends the
/// selection.
class AutomationTabView : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        /// What the tab shows now: the tile wrap or an information tile.
        std::function<QWidget *()> content;
        std::function<bool()> selectionNotEmpty;
        /// Ends the selection mode (the holder's `disableSelection`).
        std::function<void()> disableSelection;
        /// Empties the selection (the holder's `clearSelection`); Cancel of
        /// the default sheet.
        std::function<void()> clearSelection;
        /// Delete of the default sheet: asks about deleting the selection at
        /// the moment Delete is pressed; on confirm starts the deletion and
        /// calls `leave`.
        std::function<QCoro::Task<>(QPointer<QWidget> context, std::function<void()> leave)>
            askToDelete;
        /// The tab's own menu sheet for the window's size, `leave` closing
        /// it; without it the default sheet, with Delete as its one action.
        std::function<QWidget *(QSize window, std::function<void()> leave)> sheet;
        /// The key of the menu sheet.
        QString sheetKey;
    };

    AutomationTabView(const l10n::AppLocalizations &texts, Hooks hooks, QWidget *parent = nullptr);

    /// Builds the content again and opens or closes the menu sheet.
    void render();
    MenuSheetSlot *sheetSlot() const { return m_sheet; }
    /// Delete in the menu sheet: asks, then starts the deletion and closes
    /// the sheet.
    void confirmDeletion();

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *deleteSheet(QSize window);
    /// Closes the menu sheet (as an emptied selection does).
    void closeSheet();

    const l10n::AppLocalizations &m_texts;
    Hooks m_hooks;
    QWidget *m_body;
    QWidget *m_contentSlot;
    MenuSheetSlot *m_sheet;
};

} // namespace orbilume::presentation
