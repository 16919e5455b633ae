#pragma once

#include "core/subscription.h"
#include "domain/site_location/location_coords.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
class LocationDialogCubit;
}

namespace orbilume::presentation {

class QvLabel;
class QvTextInputField;

/// The site-location dialog's content: the polar hint, the latitude field
/// ("LatTextFieldKey"), the longitude field ("LongTextFieldKey") and the
/// automatic determination ("LocationDialogDetermineButton"). The dialog
/// holds coordinates only while both are valid and different from 0.
class LocationDialogContent : public QWidget
{
    Q_OBJECT

public:
    LocationDialogContent(const l10n::AppLocalizations &texts,
                          QvValueDialog<domain::LocationCoords> &holder,
                          std::shared_ptr<application::LocationDialogCubit> cubit);

    /// "48.2082", "0.0": the shortest decimal form, whole numbers with ".0".
    static QString coordinateText(double value);
    /// The number in `text` ("," is no decimal mark), 0 when it is none or
    /// lies outside -limit..limit.
    static double coordinateValue(const QString &text, double limit);

private:
    void validate();
    void updatePolarHint();
    QCoro::Task<> determine(bool force);
    void determineWhileUnknown();

    QvValueDialog<domain::LocationCoords> &m_holder;
    std::shared_ptr<application::LocationDialogCubit> m_cubit;
    QvLabel *m_polarHint;
    QvTextInputField *m_latitude;
    QvTextInputField *m_longitude;
    bool m_determining = false;
    core::Subscription m_states;
};

/// Asks for the site's coordinates (dialog key "LocationDialogKey") and
/// stores confirmed ones through `cubit`; true when coordinates with both
/// numbers different from 0 came back. The holder is closed at the end.
/// A refused write reaches the caller.
QCoro::Task<bool> showLocationDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                     std::shared_ptr<application::LocationDialogCubit> cubit);

} // namespace orbilume::presentation
