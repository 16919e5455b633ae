#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The place of an automation tab's menu sheet: the sheet is open exactly
/// while the tab's selection is not empty. It opens when the selection
/// stops being empty and closes once when it is empty again; every closing
/// reports `onClosed` (which ends the selection mode).
class MenuSheetSlot : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        /// The sheet's actions, made each time it opens.
        std::function<std::vector<QWidget *>()> actions;
        std::function<void()> onCancel;
        std::function<void()> onClosed;
        QString key;
    };

    MenuSheetSlot(const l10n::AppLocalizations &texts, Options options, QWidget *parent = nullptr);

    void follow(bool selectionNotEmpty);
    QWidget *sheet() const { return m_sheet; }

private:
    const l10n::AppLocalizations &m_texts;
    Options m_options;
    QPointer<QWidget> m_sheet;
};

} // namespace orbilume::presentation
