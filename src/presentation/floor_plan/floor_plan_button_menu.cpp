/*
 * Lays out a row of icon buttons on a self-painted card and passes each click straight to the
 * callback its owner supplied. The card keeps no record of the plan: the owner reports label
 * visibility back through setLabelsVisible(), which only swaps an icon.
 */
#include "presentation/floor_plan/floor_plan_button_menu.h"

#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/theme_manager.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

constexpr int kIconSize = 30;

// Creates a button with the shared icon size; the object name lets it be found from outside.
QvIconButton *button(AppIcons icon, std::function<void()> action, const char *name, QWidget *parent)
{
    auto *result =
        new QvIconButton(icon, std::move(action), kIconSize, std::nullopt, false, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

} // namespace

FloorPlanButtonMenu::FloorPlanButtonMenu(Actions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FloorPlanButtonMenu"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    // The only button kept in a member, since its icon changes later. Each callback is moved out
    // of the by-value actions exactly once.
    m_labels = button(AppIcons::floorplanLabels, std::move(actions.toggleLabels),
                      "ToggleLabelsButton", this);
    row->addWidget(m_labels);
    row->addWidget(button(AppIcons::floorplanRotateLeft, std::move(actions.rotateLeft),
                          "RotateToLeftButton", this));
    row->addWidget(button(AppIcons::floorplanRotate, std::move(actions.rotateRight),
                          "RotateToRightButton", this));
    row->addWidget(
        button(AppIcons::floorplanFitInScreen, std::move(actions.fit), "FitScreenButtonKey", this));
    // Elevation 5 with a black shadow.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 90));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2.5);
    // The widget takes ownership of the effect, which then applies to everything it paints,
    // buttons included.
    setGraphicsEffect(shadow);
}

void FloorPlanButtonMenu::setLabelsVisible(bool visible)
{
    // The icon shows the present state of the labels, not what a click would do.
    m_labels->setIcon(visible ? AppIcons::floorplanLabels : AppIcons::floorplanLabelsHidden);
}

void FloorPlanButtonMenu::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // Edged, so that the card stands apart from the plan under it.
    QPainter painter(this);
    BoxDecorations::surface(qvTheme(), 8).paint(painter, rect());
}

} // namespace orbilume::presentation
