/*
 * Builds the tiles and the header with which groups and scenes are assigned to an input.
 * QvSelectOutputTile reads a name, a type and a count from its group or scene and wraps them in a
 * QvAssignTile, which stacks title and footer in a painted frame inside a shimmer. The domain
 * objects are read during construction and not kept, so a changed name or count needs a new tile,
 * while the selection can change in place through the border colour. Clicks are handled by the
 * outer tile; the inner one just displays.
 */
#include "presentation/kit/qv_assign_tile.h"

#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// The icon shows what the footer counts, not what the tile is: a group counts lights, a scene
// counts groups, a scene group counts scenes. The return after the switch serves values outside
// the enumerators.
AppIcons iconOf(AssignTileType type)
{
    switch (type) {
    case AssignTileType::group: return AppIcons::light;
    case AssignTileType::scene: return AppIcons::groups;
    case AssignTileType::scenegroup: return AppIcons::sceneIconDefaultIcon;
    case AssignTileType::thresholdScene: return AppIcons::sceneIconThreshold;
    case AssignTileType::scheduleScene: return AppIcons::sceneIconSchedule;
    }
    return AppIcons::light;
}

int sideMargin()
{
    return Insets::px(Insets::med());
}

} // namespace

AssignTileTitle::AssignTileTitle(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin(), 0, sideMargin(), 0);
    auto *label = new QvLabel(title, qvTheme().texts.tileTitle);
    label->setObjectName(QStringLiteral("AssignTileTitle"));
    label->setMaxLines(2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(label);
}

// Threshold and schedule scenes give an empty text whatever count is passed; for the other types a
// count of 0 is still shown as "0".
QString AssignTileFooter::countText(AssignTileType type, int count)
{
    const bool counted =
        type != AssignTileType::thresholdScene && type != AssignTileType::scheduleScene;
    return counted ? QString::number(count) : QString();
}

AssignTileFooter::AssignTileFooter(AssignTileType type, int count, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin(), 0, sideMargin(), 0);
    row->setSpacing(sideMargin());
    row->addWidget(new QvAppIcon(iconOf(type), 16));
    auto *text = new QvLabel(countText(type, count), qvTheme().texts.tileFooter);
    text->setObjectName(QStringLiteral("AssignTileCount"));
    row->addWidget(text, 1);
}

void AssignTileFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painted before the icon and the label, which as child widgets are drawn on top of it.
    BoxDecorations::subTile(qvTheme()).paint(painter, QRectF(rect()));
}

QvAssignTile::QvAssignTile(const QString &title, AssignTileType type, int count, QColor borderColor,
                           bool isLoading, QWidget *parent)
    : QWidget(parent)
    , m_borderColor(std::move(borderColor))
{
    setObjectName(QStringLiteral("QvAssignTile"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Children are painted over their parent, so a margin as wide as the frame keeps title and
    // footer from covering it.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    // Equal stretch factors share the spare height evenly between title and footer.
    column->addWidget(new AssignTileTitle(title), 1);
    column->addWidget(new AssignTileFooter(type, count), 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(content, isLoading));
}

void QvAssignTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only now is the tile in its window: one column wide on phones, two
    // elsewhere.
    const qreal columns = QvResponsive::isPhone(this) ? 1 : 2;
    // Both limits are set again at each show, so a tile shown later in a window of another kind
    // takes the widths that suit it.
    setMinimumWidth(qRound(columns * QvResponsive::minColumnWidth()));
    setMaximumWidth(qRound(columns * QvResponsive::maxColumnWidth()));
}

void QvAssignTile::setBorderColor(QColor color)
{
    m_borderColor = color;
    update();
}

void QvAssignTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, 2));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path is inset by half the pen's width. In a tile 100
    // wide it runs from x 1 to 99 and the stroke covers 0 to 2 and 98 to 100; without the inset
    // the outer half would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

QvAssignEntitiesHeader::QvAssignEntitiesHeader(AssignedEntitiesType entitiesType,
                                               std::function<void()> onAdd, bool showSelectText,
                                               const l10n::AppLocalizations &texts, bool isPhone,
                                               std::optional<QString> title, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // A title that is given wins even when it is empty; the standard heading for scenes or groups
    // is used when there is none at all.
    const QString shown = title.value_or(entitiesType == AssignedEntitiesType::scenes
                                             ? texts.input_assigned_scenes_title()
                                             : texts.input_assigned_groups_title());
    auto *heading = new QvLabel(shown, qvTheme().texts.sectionHeader);
    heading->setObjectName(QStringLiteral("AssignedOutputSectionTitle"));
    row->addWidget(heading, 1);
    // Decided once from the caller's isPhone; the header does not look at its window and keeps
    // this form when the window is resized.
    const bool withText = showSelectText && !isPhone;
    auto *add = new QvTextIconButton(
        withText ? std::optional<QString>(texts.simple_text_constant_select()) : std::nullopt,
        AppIcons::addCircle, std::move(onAdd), qvTheme().texts.body);
    add->setObjectName(QStringLiteral("AddOutputButton"));
    row->addWidget(add);
}

// When both a group and a scene are given, the group is shown. Activity is settled here for good:
// a tile built while loading stays without clicks and needs to be built anew once loading is over.
QvSelectOutputTile::QvSelectOutputTile(const domain::Group *group, const domain::LightScene *scene,
                                       std::function<void()> onTap, bool isLoading, bool isSelected,
                                       const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_active(!isLoading && (group || scene))
    , m_selected(isSelected)
{
    setObjectName(QStringLiteral("QvSelectOutputTile"));
    if (!group && !scene) {
        // With nothing to show there is no layout and m_tile stays null, which setSelected() has
        // to allow for.
        return;
    }
    QString name;
    AssignTileType type = AssignTileType::group;
    int count = 0;
    if (group) {
        name = group->name().text();
        count = group->numberOfAssignedLights();
    } else {
        name = scene->name().text();
        switch (scene->type()) {
        case domain::LightSceneType::scenegroup:
            type = AssignTileType::scenegroup;
            count = static_cast<int>(scene->sceneIds().size());
            break;
        case domain::LightSceneType::threshold: type = AssignTileType::thresholdScene; break;
        case domain::LightSceneType::schedule: type = AssignTileType::scheduleScene; break;
        case domain::LightSceneType::regular: type = AssignTileType::scene; break;
        }
        // A scene group has already counted its scenes; the other kinds count their groups. A
        // regular scene with 3 groups shows "3", while for a threshold scene the 3 is passed on
        // and the footer leaves it blank.
        if (type != AssignTileType::scenegroup) {
            count = static_cast<int>(scene->groupIds().size());
        }
    }
    const auto &theme = qvTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty name shows the loading text, even when isLoading is false.
    m_tile =
        new QvAssignTile(name.isEmpty() ? texts.simple_text_constant_loading() : name, type, count,
                         isSelected ? theme.primaryColor : theme.unselectedWidgetColor, isLoading);
    layout->addWidget(m_tile);
    if (m_active) {
        setCursor(Qt::PointingHandCursor);
    }
}

void QvSelectOutputTile::setSelected(bool selected)
{
    // The state is kept even for an empty box, so isSelected() answers the same with or without a
    // tile.
    m_selected = selected;
    if (m_tile != nullptr) {
        m_tile->setBorderColor(selected ? qvTheme().primaryColor : qvTheme().unselectedWidgetColor);
    }
}

void QvSelectOutputTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the tile, so a press can be called off by sliding away before
    // letting go. m_onTap is tested because calling an empty std::function throws.
    if (m_active && m_onTap && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint())) {
        callControlCallback(this, [this] { m_onTap(); });
    }
}

} // namespace orbilume::presentation
