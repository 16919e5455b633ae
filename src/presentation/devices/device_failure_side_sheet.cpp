/*
 * Shows one physical device as a column: its kind as the title, rows for error state and DALI
 * short address, and a row that requests deletion. The contents are read once in the constructor,
 * so a later change of the device does not reach an open sheet. Deleting is left to the callback,
 * which receives the device; the sheet neither asks for confirmation nor closes itself. The static
 * label builds the device's description for use in other texts.
 */
#include "device_failure_side_sheet.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// The stretch between the labels pushes the value to the right edge. The row is created without a
// parent and gets one when the caller adds it to its layout.
QWidget *infoRow(const QString &label, const QString &value, const QString &key)
{
    auto *row = new QWidget;
    row->setObjectName(key);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, Insets::px(Insets::med()), 0, Insets::px(Insets::med()));
    layout->addWidget(new QvLabel(label, qvTheme().texts.listEntry));
    layout->addStretch();
    layout->addWidget(new QvLabel(value, qvTheme().texts.listEntryEmphasis));
    return row;
}

// The switch names each handled type without a default branch; a value outside them falls through
// to the empty string at the end. Among the switches, the internal one gets a text of its own.
QString kindOf(const domain::PhysicalDevice &device, const l10n::AppLocalizations &texts)
{
    switch (device.type()) {
    case domain::DeviceType::light: return texts.simple_text_constant_lights(1);
    case domain::DeviceType::basicSensor: return texts.simple_text_constant_sensors_plural(1);
    case domain::DeviceType::basicSwitch:
        return device.isInternalSwitch() ? texts.simple_text_constant_internal_switch()
                                         : texts.simple_text_constant_switches(1);
    }
    return {};
}

// Works like kindOf(): a status outside the three named ones gives an empty text, and the row in
// the sheet then shows its label alone.
QString errorText(domain::DeviceStatus status, const l10n::AppLocalizations &texts)
{
    switch (status) {
    case domain::DeviceStatus::ok: return texts.simple_text_constant_no_error();
    case domain::DeviceStatus::lampFailure: return texts.simple_text_constant_lamp_failure();
    case domain::DeviceStatus::unreachable: return texts.simple_text_constant_unreachable();
    }
    return {};
}

} // namespace

DeviceFailureSideSheet::DeviceFailureSideSheet(
    domain::AnyPhysicalDevice device, const l10n::AppLocalizations &texts,
    std::function<void(domain::AnyPhysicalDevice)> onDelete, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeviceFailureSideSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // In its own title style, on the line where every sheet's heading
    // stands, beside the sheet's close control.
    column->addSpacing(Insets::px(Insets::xl()));
    auto *title = new QvLabel(kindOf(*device, texts), qvTheme().texts.menuHeader);
    title->setObjectName(QStringLiteral("DeviceFailureSideSheetTitle"));
    title->setMaxLines(0);
    auto *titleRow = new QHBoxLayout;
    // The right margin keeps the width of the close control free, so a long title does not run
    // beneath it.
    titleRow->setContentsMargins(0, 0, QvSideSheet::closeControlReach(), 0);
    titleRow->addWidget(title);
    column->addLayout(titleRow);
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(qvDivider());
    column->addWidget(infoRow(texts.simple_text_constant_error(),
                              errorText(device->status(), texts),
                              QStringLiteral("DeviceFailureSideSheetError")));
    column->addWidget(qvDivider());
    // A device without a short address keeps this row, with an empty value.
    column->addWidget(infoRow(texts.simple_text_constant_dali_short_address(),
                              device->daliAddress().value_or(QString()),
                              QStringLiteral("DeviceFailureSideSheetAddress")));
    column->addWidget(qvDivider());
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(
        new QvLabel(texts.simple_text_constant_settings(), qvTheme().texts.settingsSectionTitle));
    // The rows' spacing below, so the heading keeps off its rule.
    column->addSpacing(Insets::px(Insets::xs()));
    column->addWidget(qvDivider());
    // The whole row deletes; the built-in push button cannot be deleted and
    // its row is dimmed (to 0.5) and ignores the pointer.
    column->addWidget(new QvContextMenuEntry({
        .key = QStringLiteral("DeviceFailureSideSheetDelete"),
        .label = texts.simple_text_constant_delete(),
        .icon = AppIcons::deleteBin,
        .onTap = [onDelete, device] { onDelete(device); },
        .enabled = !device->isInternalSwitch(),
        .destructive = true,
    }));
    column->addWidget(qvDivider());
    column->addStretch();
}

// Starts with the kind and appends what the device has. With the texts "Light" and "Short
// address", a device named Desk at address 12 becomes "Light Desk, Short address 12"; without name
// and address it stays "Light".
QString DeviceFailureSideSheet::label(const domain::PhysicalDevice &device,
                                      const l10n::AppLocalizations &texts)
{
    QString label = kindOf(device, texts);
    if (device.name().isNotEmpty()) {
        label += u' ' + device.name().text();
    }
    if (device.daliAddress()) {
        // Both values go into a single arg() call, which replaces the markers in one pass. A
        // percent sign followed by a digit inside the first value is therefore not taken for a
        // marker.
        label += QStringLiteral(", %1 %2").arg(texts.simple_text_constant_dali_short_address(),
                                               *device.daliAddress());
    }
    return label;
}

} // namespace orbilume::presentation
