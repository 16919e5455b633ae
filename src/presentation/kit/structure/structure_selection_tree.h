#pragma once

#include "application/light_management/building_structure/structure_entity_state.h"

#include <QTreeWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// A tree of buildings, floors and rooms with check boxes or radio buttons
/// and "New" or "!" badges. A tapped entry is reported with its type and
/// id; the tree shows whatever entries it is given next. A model/view list,
/// so that a plan of thousands of rooms builds no widget per row.
class StructureSelectionTree : public QTreeWidget
{
    Q_OBJECT

public:
    using OnToggle = std::function<void(domain::StructureType, QString)>;

    StructureSelectionTree(const l10n::AppLocalizations &texts, OnToggle onToggle,
                           QWidget *parent = nullptr);

    void setEntries(const std::vector<application::StructureEntityState> &entries);

    enum Role
    {
        idRole = Qt::UserRole,
        typeRole,
    };

private:
    QIcon controlIcon(const application::StructureEntityState &entry) const;

    const l10n::AppLocalizations &m_texts;
    OnToggle m_onToggle;
};

} // namespace orbilume::presentation
