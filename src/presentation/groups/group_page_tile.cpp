#include "group_page_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

namespace orbilume::presentation {

namespace {

constexpr core::Milliseconds kLongPress{500};

} // namespace

GroupPageTile::GroupPageTile(const domain::Group &group, bool isLoading, bool isSelected,
                             Actions actions, const l10n::AppLocalizations &texts,
                             core::Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_isLoading(isLoading)
    , m_actions(std::move(actions))
    , m_clock(clock)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 8);
    auto *header = new QHBoxLayout;
    const QString name = group.name().text();
    auto *title = new QvLabel(name.isEmpty() ? texts.simple_text_constant_loading() : name,
                              qvTheme().texts.tileTitle);
    title->setMaxLines(1);
    title->setObjectName(QStringLiteral("GroupPageTileName"));
    header->addWidget(title, 3);
    const std::optional<domain::OnState> &onState = group.lightParameter().newOnState;
    std::function<void(bool)> onToggle;
    if (onState && !isLoading) {
        onToggle = m_actions.onToggle;
    }
    auto *toggle = new QvToggleSwitch(onState && onState->isOn, onToggle, isLoading);
    toggle->setObjectName(QStringLiteral("GroupPageTileSwitch"));
    header->addWidget(toggle, 1, Qt::AlignRight);
    column->addLayout(header, 1);
    // The count's pill as wide as its icon and number: stretched to the
    // header it followed the name's length and looked like a loading bar.
    auto *footer = new AssignTileFooter(AssignTileType::group, group.numberOfAssignedLights());
    footer->setObjectName(QStringLiteral("GroupPageTileCount"));
    footer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    column->addWidget(footer, 1, Qt::AlignLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(new QvTile(content, isSelected, true, QMargins()), isLoading));
}

void GroupPageTile::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = true;
    m_longPressed = false;
    m_longPress.cancel();
    if (event->button() != Qt::LeftButton || m_isLoading) {
        return;
    }
    m_longPress = m_clock.startTimer(kLongPress, [this] {
        m_longPressed = true;
        fire(m_actions.onLongPress);
    });
}

void GroupPageTile::mouseMoveEvent(QMouseEvent *event)
{
    // Leaving the tile gives the press up, as its release there would.
    if (!rect().contains(event->position().toPoint())) {
        m_longPress.cancel();
    }
}

void GroupPageTile::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.cancel();
    const bool pressed = std::exchange(m_pressed, false);
    const bool longPressed = std::exchange(m_longPressed, false);
    // A release without a press here belongs to a press on the tile this one
    // replaced (a long press rebuilds the grid under the pointer).
    if (m_isLoading || !pressed || longPressed || !rect().contains(event->position().toPoint())) {
        return;
    }
    fire(event->button() == Qt::RightButton ? m_actions.onLongPress : m_actions.onTap);
}

void GroupPageTile::fire(const std::function<void()> &action)
{
    // The action may rebuild the grid and delete this tile, so it runs on a copy.
    if (const std::function<void()> run = action) {
        run();
    }
}

} // namespace orbilume::presentation
