#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::domain {
class Group;
class LightScene;
} // namespace orbilume::domain
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

enum class AssignTileType
{
    group,
    scene,
    scenegroup,
    thresholdScene,
    scheduleScene,
};

/// The title half of an assignment tile: up to two lines, centred left.
class AssignTileTitle : public QWidget
{
    Q_OBJECT

public:
    explicit AssignTileTitle(const QString &title, QWidget *parent = nullptr);
};

/// The footer half of an assignment tile: the type's icon and the count
/// (none for the scenes of threshold switches and schedules).
class AssignTileFooter : public QWidget
{
    Q_OBJECT

public:
    AssignTileFooter(AssignTileType type, int count, QWidget *parent = nullptr);
    /// The count as the footer shows it.
    static QString countText(AssignTileType type, int count);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A group or scene that can be assigned: the title above a counting
/// footer in a 2 px frame of `borderColor`; dimmed and inert while loading.
class QvAssignTile : public QWidget
{
    Q_OBJECT

public:
    QvAssignTile(const QString &title, AssignTileType type, int count, QColor borderColor,
                 bool isLoading, QWidget *parent = nullptr);

    void setBorderColor(QColor color);
    QColor borderColor() const { return m_borderColor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QColor m_borderColor;
};

enum class AssignedEntitiesType
{
    groups,
    scenes,
};

/// The header of an assigned-outputs section: the title
/// ("AssignedOutputSectionTitle") and the select button ("AddOutputButton"),
/// whose text is left out on phones and without `showSelectText`.
class QvAssignEntitiesHeader : public QWidget
{
    Q_OBJECT

public:
    QvAssignEntitiesHeader(AssignedEntitiesType entitiesType, std::function<void()> onAdd,
                           bool showSelectText, const l10n::AppLocalizations &texts, bool isPhone,
                           std::optional<QString> title = std::nullopt, QWidget *parent = nullptr);
};

/// A group or a scene offered as an output of an input: an assignment
/// tile bordered in the primary colour when selected; a press calls
/// `onTap` unless loading. Without group and scene, an empty box.
class QvSelectOutputTile : public QWidget
{
    Q_OBJECT

public:
    QvSelectOutputTile(const domain::Group *group, const domain::LightScene *scene,
                       std::function<void()> onTap, bool isLoading, bool isSelected,
                       const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    /// The border of the new selection, without building the tile anew.
    void setSelected(bool selected);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_active;
    bool m_selected;
    QvAssignTile *m_tile = nullptr;
};

} // namespace orbilume::presentation
