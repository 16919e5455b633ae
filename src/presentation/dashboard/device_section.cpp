/*
 * Builds the dashboard's device counts and keeps them current. DeviceSection reads the optional
 * counts from its DeviceCountSource, picks tile size and column count from the window, and hands
 * new DeviceTile widgets to DeviceGrid, which owns and places them. A render follows a change
 * reported by the source, the section being shown, or a window resize that alters how many
 * double-width tiles fit. Showing the section or activating its window only asks the source for a
 * new read; the result arrives through its change stream. ExpandableDeviceTile reuses
 * deviceTileContent for its title.
 */
#include "device_section.h"

#include "dashboard_item.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

AppIcons iconOf(DeviceTileInfo kind)
{
    switch (kind) {
    case DeviceTileInfo::light: return AppIcons::light;
    case DeviceTileInfo::basicSensor: return AppIcons::sensor;
    case DeviceTileInfo::basicSwitch: return AppIcons::button;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new kind lacks its case.
    return AppIcons::light;
}

QString typeTextOf(DeviceTileInfo kind, int count, const l10n::AppLocalizations &texts)
{
    switch (kind) {
    case DeviceTileInfo::light: return texts.simple_text_constant_lights(count);
    case DeviceTileInfo::basicSensor: return texts.simple_text_constant_sensors_plural(count);
    case DeviceTileInfo::basicSwitch: return texts.simple_text_constant_couplers(count);
    }
    return {};
}

namespace {

QString keyOf(DeviceTileInfo kind)
{
    switch (kind) {
    case DeviceTileInfo::light: return QStringLiteral("DeviceTile_light");
    case DeviceTileInfo::basicSensor: return QStringLiteral("DeviceTile_basicSensor");
    case DeviceTileInfo::basicSwitch: return QStringLiteral("DeviceTile_basicSwitch");
    }
    return {};
}

} // namespace

// The returned widget has no parent, so the caller must hand it to a layout or wrapper that takes
// ownership.
QWidget *deviceTileContent(DeviceTileInfo kind, int count, bool compact,
                           const l10n::AppLocalizations &texts)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Insets::px(compact ? Insets::sm() : Insets::med()));
    row->addWidget(new QvTileIcon(iconOf(kind), QString(), false, QvTileIconStyle::inverted));
    auto *texts_ = new QWidget;
    auto *column = new QVBoxLayout(texts_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Equal stretches above and below keep the two labels vertically centred beside the icon.
    column->addStretch(1);
    auto *number = new QvLabel(QString::number(count), qvTheme().texts.tileTitle);
    number->setObjectName(QStringLiteral("DeviceTileCount"));
    column->addWidget(number);
    auto *type = new QvLabel(typeTextOf(kind, count, texts), qvTheme().texts.deviceTileCount);
    type->setObjectName(QStringLiteral("DeviceTileType"));
    type->setMaxLines(2);
    column->addWidget(type);
    column->addStretch(1);
    // The stretch factor gives the texts all the width the icon leaves.
    row->addWidget(texts_, 1);
    return content;
}

DeviceTile::DeviceTile(DeviceTileInfo kind, int count, bool loading, bool compact,
                       const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(keyOf(kind));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *shimmer = new QvShimmer(deviceTileContent(kind, count, compact, texts), loading);
    auto *tile = new QvTile(shimmer, false, !compact, QvResponsive::tilePadding());
    // Both width limits are lifted so that the cell DeviceGrid computes decides the tile's width.
    tile->setMinimumWidth(0);
    tile->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(tile);
}

/// The cells of the device tiles: equal columns, each cell 2.5 times as
/// wide as high.
class DeviceGrid : public QWidget
{
public:
    explicit DeviceGrid(QWidget *parent)
        : QWidget(parent)
    {
        // The policy agrees with hasHeightForWidth: a layout around the grid has to derive its
        // height from the width it gets.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Takes ownership of the tiles and deletes the previous ones at once, so no caller may keep a
    // pointer to a tile across calls. At least one column is enforced because the cell
    // computations divide by it.
    void setTiles(std::vector<QWidget *> tiles, int columns)
    {
        qDeleteAll(m_tiles);
        m_tiles = std::move(tiles);
        m_columns = qMax(1, columns);
        for (QWidget *tile : m_tiles) {
            // setParent leaves a widget hidden, and a child added to a visible parent is not shown
            // by itself, so each tile needs show().
            tile->setParent(this);
            tile->show();
        }
        // New tiles in a grid of unchanged size bring no resize event, so they are placed here.
        // updateGeometry then tells the layout that the wanted height may have changed.
        place();
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounds the row count up: 3 tiles in 2 columns give (3 + 1) / 2 = 2 rows, in 3 columns (3
        // + 2) / 3 = 1. Without tiles there are 0 rows, and qMax keeps the gap count from going
        // negative.
        const int rows = (static_cast<int>(m_tiles.size()) + m_columns - 1) / m_columns;
        return rows * qRound(cellWidth(width) / 2.5) + qMax(0, rows - 1) * gutter();
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    static int gutter() { return Insets::px(QvResponsive::gutter()); }
    qreal cellWidth(int width) const
    {
        // The gutters lie only between columns. With a width of 320, 3 columns and a gutter of 10,
        // a cell is (320 - 20) / 3 = 100 wide and so 40 high.
        return (width - (m_columns - 1) * gutter()) / qreal(m_columns);
    }
    void place()
    {
        const qreal cell = cellWidth(width());
        const int cellHeight = qRound(cell / 2.5);
        for (int index = 0; index < static_cast<int>(m_tiles.size()); ++index) {
            const int column = index % m_columns;
            const int row = index / m_columns;
            // The left edge is rounded from the exact product, so rounding errors do not add up
            // from column to column.
            m_tiles[index]->setGeometry(qRound(column * (cell + gutter())),
                                        row * (cellHeight + gutter()), qRound(cell), cellHeight);
        }
    }

    // In row-major order; the tiles are children of the grid.
    std::vector<QWidget *> m_tiles;
    int m_columns = 3;
};

DeviceSection::DeviceSection(std::shared_ptr<DeviceCountSource> source,
                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_texts(texts)
    , m_grid(new DeviceGrid(nullptr))
{
    setObjectName(QStringLiteral("DeviceSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new DashboardItem(texts.simple_text_constant_devices(2), AppIcons::members, m_grid, this));
    m_changes = follow(this, m_source->changes(), &DeviceSection::render);
    // Draws the tiles with what the source knows now; the window may still change before the
    // section is shown, which is why showEvent renders again.
    render();
}

DeviceSection::~DeviceSection() = default;

void DeviceSection::render()
{
    const std::optional<domain::PhysicalDeviceCount> counts = m_source->counts();
    const int fitting = QvResponsive::doubleColumnsInARow(QvResponsive::windowSize(this));
    // Kept so that eventFilter can skip resizes that leave the layout as it is.
    m_fitting = fitting;
    const bool compact = fitting < 3;
    // Compact tiles are narrower, so more columns fit than double-width ones: 2 fitting gives 3
    // compact columns, 1 gives 2, while 4 fitting gives 4 columns of double-width tiles.
    const int columns = compact ? (fitting == 2 ? 3 : 2) : fitting;
    // Unknown counts still produce all three tiles, built from default values and marked as
    // loading, so the grid keeps its shape until the counts arrive.
    const domain::PhysicalDeviceCount shown = counts.value_or(domain::PhysicalDeviceCount{});
    const bool loading = !counts.has_value();
    m_grid->setTiles(
        {
            new DeviceTile(DeviceTileInfo::light, shown.lights, loading, compact, m_texts),
            new DeviceTile(DeviceTileInfo::basicSensor, shown.sensors, loading, compact, m_texts),
            new DeviceTile(DeviceTileInfo::basicSwitch, shown.switches, loading, compact, m_texts),
        },
        columns);
}

void DeviceSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming into view again (another tab left, the page shown) reads the
    // counts anew; so does the window regaining focus.
    if (window() != m_window) {
        // The section may have moved to another window, so the filter moves along. The QPointer
        // reads null if the old window is already gone.
        if (m_window) {
            m_window->removeEventFilter(this);
        }
        m_window = window();
        m_window->installEventFilter(this);
    }
    m_source->getDeviceCount();
    render();
}

bool DeviceSection::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden section skips the read on activation; showEvent makes up for it once the section is
    // visible.
    if (watched == m_window && event->type() == QEvent::WindowActivate && isVisible()) {
        m_source->getDeviceCount();
    } else if (watched == m_window && event->type() == QEvent::Resize
               && QvResponsive::doubleColumnsInARow(QvResponsive::windowSize(this)) != m_fitting) {
        render();
    }
    // The event is only observed, never consumed, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}

} // namespace orbilume::presentation
