#include "device_failure_side_sheet.h"

#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"

#include "l10n/app_localizations.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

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
    column->addWidget(new QvLabel(kindOf(*device, texts), qvTheme().texts.menuHeader));
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(divider());
    column->addWidget(infoRow(texts.simple_text_constant_error(),
                              errorText(device->status(), texts),
                              QStringLiteral("DeviceFailureSideSheetError")));
    column->addWidget(divider());
    column->addWidget(infoRow(texts.simple_text_constant_dali_short_address(),
                              device->daliAddress().value_or(QString()),
                              QStringLiteral("DeviceFailureSideSheetAddress")));
    column->addWidget(divider());
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(
        new QvLabel(texts.simple_text_constant_settings(), qvTheme().texts.settingsSectionTitle));
    column->addWidget(divider());
    const bool deletable = !device->isInternalSwitch();
    auto *remove = new QvTextIconButton(
        texts.simple_text_constant_delete(), AppIcons::deleteBin,
        deletable ? std::function<void()>([onDelete, device] { onDelete(device); })
                  : std::function<void()>());
    remove->setObjectName(QStringLiteral("DeviceFailureSideSheetDelete"));
    remove->setEnabled(deletable);
    if (!deletable) {
        auto *half = new QGraphicsOpacityEffect(remove);
        half->setOpacity(0.5);
        remove->setGraphicsEffect(half);
    }
    column->addWidget(remove);
    column->addWidget(divider());
    column->addStretch();
}

QString DeviceFailureSideSheet::label(const domain::PhysicalDevice &device,
                                      const l10n::AppLocalizations &texts)
{
    QString label = kindOf(device, texts);
    if (device.name().isNotEmpty()) {
        label += u' ' + device.name().text();
    }
    if (device.daliAddress()) {
        label += QStringLiteral(", %1 %2").arg(texts.simple_text_constant_dali_short_address(),
                                               *device.daliAddress());
    }
    return label;
}

} // namespace orbilume::presentation
