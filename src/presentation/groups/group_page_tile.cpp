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

namespace orbilume::presentation {

namespace {

constexpr qint64 kLongPressMs = 500;

} // namespace

GroupPageTile::GroupPageTile(const domain::Group &group, bool isLoading, bool isSelected,
                             Actions actions, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_isLoading(isLoading)
    , m_actions(std::move(actions))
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
    column->addWidget(new AssignTileFooter(AssignTileType::group, group.numberOfAssignedLights()),
                      1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(new QvTile(content, isSelected, true, QMargins()), isLoading));
}

void GroupPageTile::mousePressEvent(QMouseEvent *event)
{
    m_pressed.start();
    event->accept();
}

void GroupPageTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_isLoading || !rect().contains(event->position().toPoint())) {
        return;
    }
    const bool isLong = event->button() == Qt::RightButton
                        || (m_pressed.isValid() && m_pressed.elapsed() >= kLongPressMs);
    const auto &action = isLong ? m_actions.onLongPress : m_actions.onTap;
    if (action) {
        action();
    }
}

} // namespace orbilume::presentation
