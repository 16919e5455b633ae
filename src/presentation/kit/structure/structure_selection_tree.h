#pragma once

#include "application/building_structure/structure_entity_state.h"

#include <QTreeView>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class StructureSelectionModel;

/// A tree of buildings, floors and rooms with check boxes or radio buttons
/// and "New" or "!" badges. A tapped entry is reported with its type and
/// id; the tree shows whatever entries it is given next. A model/view list
/// whose rows are painted, so that a plan of thousands of rooms builds no
/// widget per row, and new entries of the same shape (a changed tick)
/// repaint the rows instead of rebuilding them.
class StructureSelectionTree : public QTreeView
{
    Q_OBJECT

public:
    using OnToggle = std::function<void(domain::StructureType, QString)>;

    /// The data of a row beside its name.
    enum Role
    {
        idRole = Qt::UserRole,
        typeRole,
        badgeRole,
        selectionRole,
        backgroundRole,
    };

    StructureSelectionTree(const l10n::AppLocalizations &texts, OnToggle onToggle,
                           QWidget *parent = nullptr);

    void setEntries(std::vector<application::StructureEntityState> entries);

    /// Makes the tree as high as all its rows, without a scroll bar of its
    /// own, for a tree that stands in its page's one scroll area.
    void setFitsContent(bool fits);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    StructureSelectionModel *m_model;
    OnToggle m_onToggle;
    bool m_fitsContent = false;
};

} // namespace orbilume::presentation
