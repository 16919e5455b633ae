#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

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
        /// Makes the sheet for the window's size each time it opens.
        std::function<QWidget *(QSize window)> sheet;
        std::function<void()> onClosed;
        QString key;
    };

    explicit MenuSheetSlot(Options options, QWidget *parent = nullptr);

    void follow(bool selectionNotEmpty);
    QWidget *sheet() const { return m_sheet; }

private:
    Options m_options;
    QPointer<QWidget> m_sheet;
};

} // namespace orbilume::presentation
