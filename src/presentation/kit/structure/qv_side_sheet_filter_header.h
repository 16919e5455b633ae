#pragma once

#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvLabel;

/// The head of a picker side sheet: its title with a close button
/// ("SideSheetCloseButton"), and a "Filter" entry ("QvFilterEntry") that
/// unfolds the structure filter in the sheet, a third of the window high.
/// `onFocusLost` runs whenever the header is hidden (the sheet is covered
/// or closed).
class QvSideSheetFilterHeader : public QWidget
{
    Q_OBJECT

public:
    QvSideSheetFilterHeader(const QString &title, StructureFilterSources filter,
                            std::function<void()> onClose, std::function<void()> onFocusLost = {},
                            bool showViewToggle = false, QWidget *parent = nullptr);

    bool isFilterExpanded() const;

protected:
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toggleFilter();

    StructureFilterSources m_filter;
    std::function<void()> m_onFocusLost;
    bool m_showViewToggle;
    QWidget *m_filterBox;
    QWidget *m_arrow;
};

} // namespace orbilume::presentation
