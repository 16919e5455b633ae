#include "qv_device_interface_tile.h"

#include "bus_scan_progress_indicator.h"
#include "dali_line_text.h"
#include "physical_devices_row.h"
#include "qv_app_icon.h"
#include "qv_button.h"
#include "qv_label.h"
#include "qv_responsive.h"
#include "qv_tile.h"
#include "theme_manager.h"

#include "l10n/app_localizations.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

/// A round badge of 16 with a white sign.
class StatusBadge : public QWidget
{
public:
    StatusBadge(QColor fill, QString sign)
        : m_fill(fill)
        , m_sign(std::move(sign))
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, m_sign);
    }

private:
    QColor m_fill;
    QString m_sign;
};

} // namespace

QvDeviceInterfaceTile::QvDeviceInterfaceTile(domain::DeviceInterface line, Options options,
                                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_line(std::move(line))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("QvDeviceInterfaceTile"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_line.isInUse()) {
        column->addWidget(networkInformation(texts));
        column->addSpacing(Insets::px(Insets::xs()));
        column->addStretch();
        column->addWidget(technologyRow(texts));
    } else {
        auto *top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->addWidget(networkInformation(texts), 1);
        const int gap = Insets::px(Insets::sm());
        if (m_line.firmwareUpdatePossible()) {
            auto *update = new QvAppIcon(AppIcons::synchronizeArrows, 16, QColor(Qt::white));
            update->setObjectName(QStringLiteral("QvDeviceInterfaceTileUpdateBadge"));
            top->addWidget(update, 0, Qt::AlignTop);
            top->addSpacing(gap);
        }
        if (m_options.showErrorBadge || isFullyAssigned()) {
            auto *status = m_options.showErrorBadge
                               ? new StatusBadge(QColor::fromRgb(0xCF0000), QStringLiteral("!"))
                               : new StatusBadge(QColor::fromRgb(0x73BC0A), QString(QChar(0x2713)));
            status->setObjectName(QStringLiteral("QvDeviceInterfaceTileStatus"));
            auto *holder = new QVBoxLayout;
            holder->setContentsMargins(0, gap, gap, gap);
            holder->addWidget(status);
            holder->addStretch();
            top->addLayout(holder);
        }
        column->addLayout(top);
        column->addStretch();
        const PhysicalDevicesRow::Counts totals{
            m_options.totalLightCount, m_options.totalSensorCount, m_options.totalSwitchCount};
        column->addWidget(m_options.assignedLightCount ? new PhysicalDevicesRow(
                              {m_options.assignedLightCount, m_options.assignedSensorCount,
                               m_options.assignedSwitchCount},
                              totals)
                                                       : new PhysicalDevicesRow(totals));
        column->addWidget(new BusScanProgressIndicator(m_line.scanInformation()));
        column->addWidget(technologyRow(texts));
    }
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *tile = new QvTile(content, m_options.isSelected, true, QMargins());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tile);
    if (m_options.isLoading) {
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.4);
        setGraphicsEffect(effect);
    }
}

bool QvDeviceInterfaceTile::isFullyAssigned() const
{
    const auto &o = m_options;
    const bool hasDevices =
        o.totalLightCount > 0 || o.totalSensorCount > 0 || o.totalSwitchCount > 0;
    return hasDevices && o.assignedLightCount == o.totalLightCount
           && o.assignedSensorCount == o.totalSensorCount
           && o.assignedSwitchCount == o.totalSwitchCount;
}

QWidget *QvDeviceInterfaceTile::networkInformation(const l10n::AppLocalizations &texts)
{
    const auto &details = m_line.details();
    auto *info = new QWidget;
    auto *column = new QVBoxLayout(info);
    const QMargins padding(Insets::px(Insets::med()), 0, Insets::px(Insets::med()), 0);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    column->addSpacing(Insets::px(Insets::sm()));
    auto *title =
        new QvLabel(details ? details->mac.address() : texts.simple_text_constant_dali_lane(),
                    qvTheme().texts.tileTitle);
    title->setObjectName(QStringLiteral("QvDeviceInterfaceTileTitle"));
    column->addWidget(title);
    column->addSpacing(Insets::px(Insets::sm()));
    if (details) {
        column->addWidget(new QvLabel(daliLaneToString(details->lane, texts),
                                      qvTheme().texts.tileDetailSecondary));
    }
    if (m_line.isInUse() && m_options.showScanButton) {
        column->addSpacing(Insets::px(Insets::xs()));
        auto *scan =
            new QvTonalButton(texts.simple_text_constant_scan(), m_options.onScanButtonPressed);
        scan->setObjectName(QStringLiteral("QvDeviceInterfaceTileScanButton"));
        scan->setMinimumWidth(75);
        scan->setEnabled(static_cast<bool>(m_options.onScanButtonPressed));
        column->addWidget(scan, 0, Qt::AlignLeft);
    }
    return info;
}

QWidget *QvDeviceInterfaceTile::technologyRow(const l10n::AppLocalizations &texts)
{
    auto *box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, qvTheme().primaryColorLight);
    box->setPalette(palette);
    auto *row = new QHBoxLayout(box);
    const int vertical = Insets::px(QvResponsive::isPhone(this) ? Insets::sm() : Insets::xxs());
    row->setContentsMargins(Insets::px(Insets::med()), vertical, Insets::px(Insets::med()),
                            vertical);
    row->addWidget(new QvLabel(texts.simple_text_constant_dali(), qvTheme().texts.tileDetail));
    row->addStretch();
    if (m_line.isInUse()) {
        const bool online =
            m_line.connectionState() == domain::DeviceInterfaceConnectionState::connected;
        auto *bubble = new QvInfoBubble(online ? texts.simple_text_constant_online()
                                               : texts.simple_text_constant_offline(),
                                        !online);
        bubble->setObjectName(QStringLiteral("QvDeviceInterfaceTileConnection"));
        row->addWidget(bubble);
    }
    return box;
}

void QvDeviceInterfaceTile::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void QvDeviceInterfaceTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_options.isLoading && event->button() == Qt::LeftButton && rect().contains(event->pos())
        && m_options.onTap) {
        m_options.onTap();
    }
}

void QvDeviceInterfaceTile::contextMenuEvent(QContextMenuEvent *event)
{
    // The desktop's long press: the secondary button.
    if (!m_options.isLoading && m_line.isInUse() && m_options.onLongPressed) {
        m_options.onLongPressed();
    }
    event->accept();
}

} // namespace orbilume::presentation
