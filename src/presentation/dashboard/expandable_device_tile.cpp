/*
 * Puts a caller's content widget under a device count title and folds it open and shut. The
 * constructor nests title, divider and content in one frame and applies the starting state; from
 * then on each tap on the title goes through setOpen and is reported to the callback. Folding only
 * changes visibility and the arrow, so the content widget stays alive while closed.
 */
#include "expandable_device_tile.h"

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tap_area.h"
#include "presentation/kit/qv_tile.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

ExpandableDeviceTile::ExpandableDeviceTile(DeviceTileInfo kind, int count, bool open,
                                           QWidget *content,
                                           std::function<void(bool open)> onToggled,
                                           const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_onToggled(std::move(onToggled))
{
    setObjectName(QStringLiteral("ExpandableDeviceTile"));
    // The title: the kind and its count as a double-width device tile shows
    // them, in a row 70 high with the arrow at its right end.
    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(deviceTileContent(kind, count, false, texts), 1);
    m_arrow = new QvAppIcon(AppIcons::arrowDown2, 16, std::nullopt);
    row->addWidget(m_arrow);
    title->setFixedHeight(qRound(70 * Insets::scale()));
    m_tile = new QvTapArea(title, [this] {
        // The state flips first, so the callback, which may be empty, receives the new value.
        setOpen(!m_open);
        if (m_onToggled) {
            m_onToggled(m_open);
        }
    });
    m_tile->setObjectName(QStringLiteral("ExpandableDeviceTileHeader"));
    m_tile->setCursor(Qt::PointingHandCursor);
    // Opened, a divider and the content follow the title inside the frame.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    column->addWidget(m_tile);
    m_divider = qvDivider();
    m_divider->setObjectName(QStringLiteral("ExpandableDeviceTileDivider"));
    column->addWidget(m_divider);
    // The layout makes the content a child of this tile, which owns it from here on.
    column->addWidget(m_content);
    auto *frame = new QvTile(body, false, true, QvResponsive::tilePadding());
    // An empty alignment lets the body fill the frame instead of sitting in it at its preferred
    // size.
    frame->layout()->setAlignment(body, Qt::Alignment());
    frame->setMinimumWidth(0);
    frame->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // Comes last because setOpen touches the divider, the content and the arrow. This starting
    // state is not reported to the callback.
    setOpen(open);
}

void ExpandableDeviceTile::setOpen(bool open)
{
    m_open = open;
    m_divider->setVisible(open);
    m_content->setVisible(open);
    m_arrow->setIcon(open ? AppIcons::arrowUp2 : AppIcons::arrowDown2);
}

} // namespace orbilume::presentation
