/*
 * Lays out one Wi-Fi network as a row inside a button. The child widgets let the mouse through, so
 * a press anywhere on the row reaches the button itself, and painting adds no more than the
 * background of the pressed state.
 */
#include "network_list_item.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

NetworkListItem::NetworkListItem(const l10n::AppLocalizations &texts,
                                 domain::NetworkHotspot network, ClientConnectionStatus status,
                                 QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("NetworkListItem"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(30, 15, 30, 15);
    row->setSpacing(12);
    auto *name = new QvLabel(network.name, qvTheme().texts.body);
    name->setObjectName(QStringLiteral("NetworkListItemName"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name, 1);
    // A network still being connected to gets no badge and looks like one that is not connected.
    if (status == ClientConnectionStatus::connected) {
        auto *badge = new QvInfoBubble(texts.simple_text_constant_connected().toUpper(), false);
        badge->setObjectName(QStringLiteral("NetworkListItemConnected"));
        badge->setContentsMargins(16, 0, 16, 0);
        row->addWidget(badge);
    }
    auto *signal = new QvAppIcon(signalIcon(network.signalQuality), 16);
    signal->setObjectName(QStringLiteral("NetworkListItemSignal"));
    row->addWidget(signal);
    row->addWidget(new QvAppIcon(AppIcons::arrowRight2, 16));
    // Has to follow the last addWidget: the search is recursive and also covers widgets nested in
    // the children, but a child added later would swallow the clicks on its area.
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

AppIcons NetworkListItem::signalIcon(int signalQuality)
{
    // Whole numbers make "above 74" mean "from 75": 74 falls through to the second test and gives
    // two bars. Zero or less ends at one bar.
    if (signalQuality > 74) {
        return AppIcons::wifiSignal3;
    }
    if (signalQuality > 39) {
        return AppIcons::wifiSignal2;
    }
    return AppIcons::wifiSignal1;
}

QSize NetworkListItem::sizeHint() const
{
    // The fixed vertical size policy takes the row's height from here. The layout exists from the
    // constructor on.
    return layout()->sizeHint();
}

void NetworkListItem::paintEvent(QPaintEvent *)
{
    // The children draw themselves on top of this fill.
    if (isDown()) {
        QPainter painter(this);
        painter.fillRect(rect(), qvTheme().colors.muted);
    }
}

} // namespace orbilume::presentation
