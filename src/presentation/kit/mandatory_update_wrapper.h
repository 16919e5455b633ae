#pragma once

#include "domain/orbilume_system/firmware_version.h"

#include <QWidget>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;
class QvShimmer;

/// Marks a feature that needs a newer gateway firmware: when the connected
/// gateway's version is older than `minimumVersion`, a badge "Firmware
/// update required" stands at `alignment` over the child, which is dimmed
/// and inert (or not shown with `hideChild`). Without a gateway version the
/// child is shown unchanged.
class MandatoryUpdateWrapper : public QWidget
{
    Q_OBJECT

public:
    MandatoryUpdateWrapper(QWidget *child, domain::FirmwareVersion minimumVersion,
                           std::optional<domain::FirmwareVersion> gatewayVersion,
                           const l10n::AppLocalizations &texts,
                           Qt::Alignment alignment = Qt::AlignTop | Qt::AlignRight,
                           bool hideChild = false, QWidget *parent = nullptr);

    /// Major, minor, patch and release candidate decide in that order; when
    /// all are equal, the builds decide, and only when both have one. The
    /// edition plays no part.
    static bool isOlder(const domain::FirmwareVersion &version,
                        const domain::FirmwareVersion &minimum);

    bool showsBadge() const;
    QvLabel *badge() const { return m_badge; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBadge();

    QvShimmer *m_shimmer;
    QvLabel *m_badge = nullptr;
    Qt::Alignment m_alignment;
};

} // namespace orbilume::presentation
