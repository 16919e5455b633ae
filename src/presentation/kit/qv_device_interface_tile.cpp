/*
 * Shows one DALI line as a tile whose widgets are all built in the constructor from the line and
 * the options. A line in use gets badges, device counts, scan progress and connection state, while
 * one not in use gets only its network information and the technology row. There are no setters
 * for the line or the options, so showing changed data takes a new tile. After construction only
 * the technology row's padding is set again, when the tile is shown. Clicks on the tile go to the
 * callbacks kept in the options, and a loading tile ignores them.
 */
#include "qv_device_interface_tile.h"

#include "box_decorations.h"
#include "bus_scan_progress_indicator.h"
#include "dali_line_text.h"
#include "physical_devices_row.h"
#include "qv_app_icon.h"
#include "qv_button.h"
#include "qv_icon_renderer.h"
#include "qv_label.h"
#include "qv_responsive.h"
#include "qv_status_badge.h"
#include "qv_tile.h"
#include "qv_toggle_switch.h"
#include "theme_manager.h"

#include "application/utils/qv_opacity.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

/// A round badge of 16 in the primary colour holding the white update arrows.
class UpdateBadge : public QWidget
{
public:
    UpdateBadge() { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvTheme().primaryColor);
        painter.drawEllipse(rect());
        const int size = 20;
        const QPixmap arrows = QvIconRenderer::instance().pixmap(AppIcons::synchronizeArrows, size,
                                                                 Qt::white, devicePixelRatioF());
        // The offset is (16 - 20) / 2 = -2 on both axes, which centres the larger pixmap on the
        // badge and lets its outer 2 px fall outside the widget.
        painter.drawPixmap(QPoint((width() - size) / 2, (height() - size) / 2), arrows);
    }
};

} // namespace

// `texts` is needed only while the widgets are being built; no reference to it is kept. The line
// and the options are stored, because the mouse handlers read them later.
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
        // The technology row takes the rest of the tile's height.
        column->addWidget(technologyRow(texts), 1);
    } else {
        auto *top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->addWidget(networkInformation(texts), 1);
        const int gap = Insets::px(Insets::sm());
        // The stretch below the badge holds it at the top of the row. The left margin is 0 because
        // a neighbouring badge already brings its own right margin, so two badges stand one gap
        // apart.
        if (m_line.firmwareUpdatePossible()) {
            auto *update = new UpdateBadge;
            update->setObjectName(QStringLiteral("QvDeviceInterfaceTileUpdateBadge"));
            auto *holder = new QVBoxLayout;
            holder->setContentsMargins(0, gap, gap, gap);
            holder->addWidget(update);
            holder->addStretch();
            top->addLayout(holder);
        }
        // The error badge takes precedence: a line that is fully assigned but has an error shows
        // the "!" and not the tick.
        if (m_options.showErrorBadge || isFullyAssigned()) {
            auto *status =
                m_options.showErrorBadge
                    ? new QvStatusBadge(QColor::fromRgb(0xCF0000), QStringLiteral("!"))
                    : new QvStatusBadge(QColor::fromRgb(0x73BC0A), QString(QChar(0x2713)));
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
        // The light count alone decides the form: when it is set, all three assigned counts are
        // passed along with the totals; when it is not, only the totals are shown. A count of 0 is
        // set, so it still gives the assigned form.
        column->addWidget(m_options.assignedLightCount ? new PhysicalDevicesRow(
                              {m_options.assignedLightCount, m_options.assignedSensorCount,
                               m_options.assignedSwitchCount},
                              totals)
                                                       : new PhysicalDevicesRow(totals));
        column->addWidget(new BusScanProgressIndicator(m_line.scanInformation()));
        column->addWidget(technologyRow(texts));
    }
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The content stays inside the tile's border and fills its width.
    const int border = 2;
    // A line not yet in use is offered to be taken, never drawn as chosen.
    auto *tile = new QvTile(content, m_line.isInUse() && m_options.isSelected, true,
                            QMargins(border, border, border, border));
    // An aligned item keeps to its preferred size, so the alignment is cleared to let the content
    // fill its cell. This takes effect only while the content is a direct item of the tile's own
    // layout.
    tile->layout()->setAlignment(content, Qt::Alignment());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tile);
    // Only the content is disabled below. The tile itself goes on receiving mouse events, which is
    // why its handlers test isLoading too.
    if (m_options.isLoading) {
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(application::opacityValue(application::QvOpacity::inactive));
        setGraphicsEffect(effect);
        // Inert as well: neither its search button nor its line switch may
        // start anything on a line that is being read.
        content->setEnabled(false);
    }
}

// An unset assigned count never equals a number, so all three must be given, even for a kind of
// device the line lacks. Totals 4, 0, 2 with assigned 4, 0, 2 are complete; with the sensor count
// left unset they are not. Without the check for devices, an empty line with three zeros would
// earn the tick.
bool QvDeviceInterfaceTile::isFullyAssigned() const
{
    const auto &o = m_options;
    const bool hasDevices =
        o.totalLightCount > 0 || o.totalSensorCount > 0 || o.totalSwitchCount > 0;
    return hasDevices && o.assignedLightCount == o.totalLightCount
           && o.assignedSensorCount == o.totalSensorCount
           && o.assignedSwitchCount == o.totalSwitchCount;
}

// A line without details gets the general line name as its title and a small space in place of the
// lane.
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
    if (m_options.onSwitchChanged) {
        auto *titleRow = new QHBoxLayout;
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->addWidget(title, 1);
        // It starts off each time the tile is made, and shows what it reported.
        const auto report = m_options.onSwitchChanged;
        // The callback has to reach a switch that does not exist until its constructor returns, so
        // it shares a holder that is filled in afterwards. The QPointer owns nothing, so the
        // switch and its callback do not keep each other alive, and it turns null once the switch
        // is gone.
        auto shown = std::make_shared<QPointer<QvToggleSwitch>>();
        auto *lineSwitch = new QvToggleSwitch(false, [shown, report](bool on) {
            if (*shown) {
                (*shown)->setValue(on);
            }
            // Reported last, so the switch already has its new position when the receiver runs,
            // and it is not touched again afterwards.
            report(on);
        });
        *shown = lineSwitch;
        lineSwitch->setObjectName(QStringLiteral("QvDeviceInterfaceTileSwitch"));
        titleRow->addWidget(lineSwitch, 0, Qt::AlignTop);
        column->addLayout(titleRow);
    } else {
        column->addWidget(title);
    }
    column->addSpacing(Insets::px(Insets::sm()));
    if (details) {
        column->addWidget(new QvLabel(daliLaneToString(details->lane, texts),
                                      qvTheme().texts.tileDetailSecondary));
    } else {
        column->addSpacing(Insets::px(Insets::sm()));
    }
    // showScanButton is true by default but counts only for a line in use, so an available line
    // never gets the button.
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
    // The sub-tile box in the light primary colour, its lower corners
    // rounded inside the tile's.
    auto *box = new QvDecoratedBox([] {
        BoxDecoration decoration = BoxDecorations::subTile(qvTheme());
        decoration.fill = qvTheme().primaryColorLight;
        return decoration;
    });
    box->setObjectName(QStringLiteral("QvDeviceInterfaceTileTechnology"));
    auto *row = new QHBoxLayout(box);
    // Kept for padTechnologyRow, which uses it without a null check, so it must be set before the
    // call that follows.
    m_technologyRow = row;
    padTechnologyRow();
    row->addWidget(new QvLabel(texts.simple_text_constant_dali(), qvTheme().texts.tileDetail));
    row->addStretch();
    if (m_line.isInUse()) {
        // Only the connected state reads as online; any other state is shown as offline.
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

// Both branches of the constructor build the technology row, so the layout exists by the time the
// tile can be shown. Calling this repeatedly is harmless, since it replaces the margins rather
// than adding to them.
void QvDeviceInterfaceTile::padTechnologyRow()
{
    const int vertical = Insets::px(QvResponsive::isPhone(this) ? Insets::sm() : Insets::xxs());
    m_technologyRow->setContentsMargins(Insets::px(Insets::med()), vertical,
                                        Insets::px(Insets::med()), vertical);
}

// Runs at each showing, so the padding chosen during construction, before the tile had its window,
// is replaced by one that fits.
void QvDeviceInterfaceTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only now is the tile in its window.
    padTechnologyRow();
}

void QvDeviceInterfaceTile::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the release here as well. It also keeps the press from the
    // parent while the tile is loading.
    event->accept();
}

void QvDeviceInterfaceTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Unlike the context menu below, a tap also works on a line not in use, so that line can be
    // picked.
    if (!m_options.isLoading && event->button() == Qt::LeftButton && rect().contains(event->pos())
        && m_options.onTap) {
        callControlCallback(this, [this] { m_options.onTap(); });
    }
}

void QvDeviceInterfaceTile::contextMenuEvent(QContextMenuEvent *event)
{
    // The desktop's long press: the secondary button.
    if (!m_options.isLoading && m_line.isInUse() && m_options.onLongPressed) {
        callControlCallback(this, [this] { m_options.onLongPressed(); });
    }
    // Accepted even when no callback ran, so the request does not travel on to a parent widget.
    event->accept();
}

} // namespace orbilume::presentation
