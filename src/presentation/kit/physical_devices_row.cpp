/*
 * Builds and paints a strip of three count cells for lights, sensors and switches. Both
 * constructors hand their counts to build(), which picks the key prefix, the dimming and the form
 * of the text, and has cell() make the columns out of an icon, a count and coloured changes. The
 * counts are read during construction and not kept, so new numbers need a new row. paintEvent()
 * works out the divider positions from the widget's size, without asking the layout.
 */
#include "physical_devices_row.h"

#include "app_icons.h"
#include "qv_app_icon.h"
#include "qv_label.h"
#include "theme_manager.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

// Unknown and zero stay apart: no value gives an empty text, a count of 0 gives "0".
QString countText(const std::optional<int> &count)
{
    return count ? QString::number(*count) : QString();
}

// The stretches at both ends keep icon and texts centred in the cell. It is returned without a
// parent; adding it to a layout gives it one, which then owns it.
QWidget *cell(const QString &key, AppIcons icon, const QString &text, bool dimmed, int added = 0,
              int removed = 0)
{
    auto *cell = new QWidget;
    cell->setObjectName(key);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(new QvAppIcon(icon, 16));
    row->addSpacing(6);
    auto *count = new QvLabel(text, qvTheme().texts.tileDetailSecondary.withSize(14));
    count->setObjectName(QStringLiteral("PhysicalDevicesRow.count"));
    row->addWidget(count);
    const auto change = [row](const QString &key, const QString &text, QColor color) {
        auto *label = new QvLabel(text, qvTheme().texts.tileDetailSecondary.withSize(14));
        label->setObjectName(key);
        label->setColor(color);
        row->addSpacing(4);
        row->addWidget(label);
    };
    if (added != 0) {
        change(QStringLiteral("PhysicalDevicesRow.addedDevices"), QStringLiteral("+%1").arg(added),
               QColor::fromRgba(0xFF73BC0A));
    }
    // Adding 2 and removing 1 reads "+2 / -1"; with one change alone there is nothing to separate.
    if (added != 0 && removed != 0) {
        row->addSpacing(4);
        row->addWidget(
            new QvLabel(QStringLiteral("/"), qvTheme().texts.tileDetailSecondary.withSize(14)));
    }
    if (removed != 0) {
        change(QStringLiteral("PhysicalDevicesRow.removedDevices"),
               QStringLiteral("-%1").arg(removed), QColor::fromRgba(0xFFCF0000));
    }
    row->addStretch();
    if (dimmed) {
        auto *effect = new QGraphicsOpacityEffect(cell);
        effect->setOpacity(0.5);
        cell->setGraphicsEffect(effect);
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return cell;
}

} // namespace

PhysicalDevicesRow::PhysicalDevicesRow(Counts totals, Changes changes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PhysicalDevicesRow"));
    // The empty assigned counts have no effect on the texts or the dimming while withAssigned is
    // false.
    build({}, totals, false, changes);
}

PhysicalDevicesRow::PhysicalDevicesRow(Counts assigned, Counts totals, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AssignedPhysicalDevicesRow"));
    build(assigned, totals, true);
}

void PhysicalDevicesRow::build(const Counts &assigned, const Counts &totals, bool withAssigned,
                               const Changes &changes)
{
    setFixedHeight(36);
    const QString prefix = withAssigned ? QStringLiteral("AssignedPhysicalDevicesRow.")
                                        : QStringLiteral("PhysicalDevicesRow.");
    const bool dimmed = withAssigned ? !assigned.lights.has_value() : !totals.lights.has_value();
    // An unknown assigned count reads as 0, while an unknown total stays blank: 3 of 12 gives "3 /
    // 12", no value of 12 gives "0 / 12".
    const auto text = [&](const std::optional<int> &part, const std::optional<int> &total) {
        return withAssigned
                   ? QString::number(part.value_or(0)) + QStringLiteral(" / ") + countText(total)
                   : countText(total);
    };
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(cell(prefix + QStringLiteral("lights"), AppIcons::light,
                        text(assigned.lights, totals.lights), dimmed, changes.lightsAdded,
                        changes.lightsRemoved),
                   1);
    row->addWidget(cell(prefix + QStringLiteral("sensors"), AppIcons::sensor,
                        text(assigned.sensors, totals.sensors), dimmed, changes.sensorsAdded,
                        changes.sensorsRemoved),
                   1);
    row->addWidget(cell(prefix + QStringLiteral("switches"), AppIcons::button,
                        text(assigned.switches, totals.switches), dimmed),
                   1);
}

void PhysicalDevicesRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(qvTheme().dividerColor);
    painter.drawLine(0, 0, width(), 0);
    painter.drawLine(0, height() - 1, width(), height() - 1);
    // A row 302 wide has a third of 100, so the dividers stand at x 100 and 200 and the last cell
    // takes the remainder. They run from y 6 to 29 of the 36, clear of the top and bottom lines.
    const int third = width() / 3;
    painter.drawLine(third, 6, third, height() - 7);
    painter.drawLine(2 * third, 6, 2 * third, height() - 7);
}

} // namespace orbilume::presentation
