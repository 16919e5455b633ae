#pragma once

#include "domain/orbilume_system/network_settings.h"
#include "presentation/kit/app_icons.h"

#include <QAbstractButton>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

enum class ClientConnectionStatus
{
    connected,
    connectingToHotspot,
    notConnected,
};

/// One Wi-Fi network the gateway sees: its name, "CONNECTED" when the
/// gateway is joined to it, the signal bars and an arrow. A tap asks for
/// its password.
class NetworkListItem : public QAbstractButton
{
    Q_OBJECT

public:
    NetworkListItem(const l10n::AppLocalizations &texts, domain::NetworkHotspot network,
                    ClientConnectionStatus status, QWidget *parent = nullptr);

    /// Three bars from 75, two from 40, else one.
    static AppIcons signalIcon(int signalQuality);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orbilume::presentation
