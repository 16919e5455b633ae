#include "expandable_device_tile.h"

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tap_area.h"

#include <QEvent>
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
    auto *tile = new DeviceTile(kind, count, false, false, texts);
    m_tile = new QvTapArea(tile, [this] {
        setOpen(!m_open);
        if (m_onToggled) {
            m_onToggled(m_open);
        }
    });
    m_tile->setObjectName(QStringLiteral("ExpandableDeviceTileHeader"));
    m_tile->setCursor(Qt::PointingHandCursor);
    m_arrow = new QvAppIcon(AppIcons::arrowDown2, 16, std::nullopt, m_tile);
    m_tile->installEventFilter(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    column->addWidget(m_tile);
    column->addWidget(m_content);
    setOpen(open);
}

void ExpandableDeviceTile::setOpen(bool open)
{
    m_open = open;
    m_content->setVisible(open);
    m_arrow->setIcon(open ? AppIcons::arrowUp2 : AppIcons::arrowDown2);
}

bool ExpandableDeviceTile::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow sits at the tile's right end, centred.
    if (watched == m_tile && event->type() == QEvent::Resize) {
        const int inset = Insets::px(Insets::lg());
        m_arrow->move(m_tile->width() - inset - m_arrow->width(),
                      (m_tile->height() - m_arrow->height()) / 2);
        m_arrow->raise();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orbilume::presentation
