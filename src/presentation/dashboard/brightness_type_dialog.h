#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>

class QWidget;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class BrightnessTypeCubit;
}

namespace orbilume::presentation {

/// Asks in which scale brightness values are shown ("Display of brightness
/// values"), starting from the held one, and stores a chosen scale through
/// `brightnessType`; closing the dialog changes nothing.
QCoro::Task<>
showBrightnessTypeDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                         std::shared_ptr<application::BrightnessTypeCubit> brightnessType);

} // namespace orbilume::presentation
