/*
 * Lets the user type the site's coordinates or have them determined, and stores the confirmed
 * pair. The two text fields feed validate(), which parses them and puts either a complete pair or
 * nothing into the surrounding dialog; determine() fills the fields from the cubit and sets the
 * dialog's value directly. The polar hint is worked out afresh after either path.
 * showLocationDialog() wraps this in one sequence: show the dialog, close the cubit, pass on a
 * failure, then announce the stored location.
 */
#include "presentation/automation/location_dialog.h"

#include "application/site_location/location_dialog_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/app_icons.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace orbilume::presentation {

namespace {

constexpr double kLatitudeLimit = 90.0;
constexpr double kLongitudeLimit = 180.0;

// The cubit is taken by value, so the coroutine's frame keeps it alive until the write has ended.
QCoro::Task<> storeLocation(std::shared_ptr<application::LocationDialogCubit> cubit,
                            domain::LocationCoords coords)
{
    auto storing = cubit->update(coords);
    co_await storing;
}

} // namespace

LocationDialogContent::LocationDialogContent(
    const l10n::AppLocalizations &texts, QvValueDialog<domain::LocationCoords> &holder,
    std::shared_ptr<application::LocationDialogCubit> cubit)
    : m_holder(holder)
    , m_cubit(std::move(cubit))
{
    const domain::LocationCoords stored = m_cubit->state().coords;
    // The dialog's own text style: body text at one and a half lines.
    QvTextStyle hintStyle = qvTheme().texts.body;
    hintStyle.lineHeight = 1.5;
    m_polarHint = new QvLabel(texts.event_configuration_astro_not_allowed_subtitle(), hintStyle);
    m_polarHint->setObjectName(QStringLiteral("LocationDialogPolarHint"));

    QvTextFieldOptions latitudeOptions;
    latitudeOptions.hintText = texts.simple_text_constant_latitude();
    latitudeOptions.autofocus = true;
    latitudeOptions.onChanged = [this](const QString &) { validate(); };
    m_latitude = new QvTextInputField(std::move(latitudeOptions));
    m_latitude->setObjectName(QStringLiteral("LatTextFieldKey"));
    // This only suggests a keyboard to the input method and restricts nothing, so
    // coordinateValue() still has to cope with arbitrary text.
    m_latitude->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    QvTextFieldOptions longitudeOptions;
    longitudeOptions.hintText = texts.simple_text_constant_longitude();
    longitudeOptions.onChanged = [this](const QString &) { validate(); };
    m_longitude = new QvTextInputField(std::move(longitudeOptions));
    m_longitude->setObjectName(QStringLiteral("LongTextFieldKey"));
    m_longitude->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    auto *determineButton = new QvTextIconButton(
        texts.simple_text_constant_determine_automatically(), AppIcons::locationPin,
        [this] { core::detach(determine(true), QStringLiteral("determine the site location")); });
    determineButton->setObjectName(QStringLiteral("LocationDialogDetermineButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The gap below the hint belongs to this block, so hiding the block in updatePolarHint() takes
    // the gap away too and the latitude field moves to the top.
    auto *hintBlock = new QWidget;
    auto *hintLayout = new QVBoxLayout(hintBlock);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(0);
    hintLayout->addWidget(m_polarHint);
    hintLayout->addSpacing(qRound(12 * Insets::scale()));
    hintBlock->setObjectName(QStringLiteral("LocationDialogPolarHintBlock"));
    layout->addWidget(hintBlock);
    layout->addWidget(m_latitude);
    layout->addSpacing(qRound(12 * Insets::scale()));
    layout->addWidget(m_longitude);
    layout->addSpacing(qRound(12 * Insets::scale()));
    // No padding on the left, so that the pin lines up with the fields.
    const int padding = Insets::px(Insets::med());
    determineButton->layout()->setContentsMargins(0, padding, padding, padding);
    layout->addWidget(determineButton, 0, Qt::AlignLeft);

    m_latitude->setText(coordinateText(stored.latitude));
    m_longitude->setText(coordinateText(stored.longitude));
    // Brings the dialog's value and the polar hint in line with the stored coordinates before the
    // first edit.
    validate();

    // A site without coordinates: try the computer's position once the
    // dialog shows, and again whenever the site is reported anew without
    // coordinates.
    QTimer::singleShot(0, this, &LocationDialogContent::determineWhileUnknown);
    m_states = follow(this, m_cubit->stream(), &LocationDialogContent::determineWhileUnknown);
}

void LocationDialogContent::determineWhileUnknown()
{
    // One at a time: a position found at 0/0 must not start the next one.
    const domain::LocationCoords known = m_cubit->state().coords;
    // Only 0/0 counts as unknown here. Latitude 0 with longitude 10 starts no search, although
    // validate() gives the dialog no value for that pair either.
    if (!m_determining && known.latitude == 0 && known.longitude == 0) {
        core::detach(determine(false), QStringLiteral("determine the site location"));
    }
}

QString LocationDialogContent::coordinateText(double value)
{
    // The shortest form that reads back as the same double. 48 becomes "48" and gets ".0" below,
    // 48.2082 already has its point, and 0.00001 comes out as "1e-05", where an added ".0" would
    // spoil the number. The tests for "n" and "i" leave "nan" and "inf" as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n')
        && !text.contains(u'i')) {
        text += QStringLiteral(".0");
    }
    return text;
}

double LocationDialogContent::coordinateValue(const QString &text, double limit)
{
    // Failure and a real zero both come back as 0, which validate() takes as no coordinate. The
    // limits themselves are accepted: with a limit of 90, "90" gives 90 and "90.5" gives 0.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" are numbers to the parser, but no coordinates.
    if (!ok || !std::isfinite(value) || value < -limit || value > limit) {
        return 0;
    }
    return value;
}

void LocationDialogContent::validate()
{
    const double latitude = coordinateValue(m_latitude->text(), kLatitudeLimit);
    const double longitude = coordinateValue(m_longitude->text(), kLongitudeLimit);
    // One test covers empty, unreadable and out-of-range text, since each of them was turned into
    // 0. "48.2" with "200" therefore clears the value, and so does a typed "0".
    m_holder.setValue(latitude != 0 && longitude != 0
                          ? std::optional(domain::LocationCoords{latitude, longitude})
                          : std::nullopt);
    // Has to follow setValue(), because the hint is judged by the value the dialog holds now.
    updatePolarHint();
}

void LocationDialogContent::updatePolarHint()
{
    // While the fields give no valid pair, the cubit's own coordinates decide about the hint. An
    // empty latitude field hides it in any case.
    const domain::LocationCoords coords = m_holder.value().value_or(m_cubit->state().coords);
    const bool shown =
        !m_latitude->text().isEmpty() && !m_cubit->astroFunctionalityIsAllowed(coords);
    m_polarHint->parentWidget()->setVisible(shown);
}

QCoro::Task<> LocationDialogContent::determine(bool force)
{
    // The dialog can be closed while the request is running. After the wait, no member may be
    // touched until this pointer has been checked.
    QPointer<LocationDialogContent> self(this);
    // Set before the request starts, so that a state reported meanwhile does not make
    // determineWhileUnknown() begin a second search.
    m_determining = true;
    auto requesting = m_cubit->request(force);
    const std::optional<domain::LocationCoords> coords = co_await requesting;
    if (!self) {
        co_return;
    }
    // Cleared before the result is looked at, so a search that found nothing leaves the way open
    // for the next one.
    m_determining = false;
    if (!coords) {
        co_return;
    }
    // If these changes of text run validate(), its value is replaced by the setValue() below,
    // which therefore has to come after both.
    m_latitude->setText(coordinateText(coords->latitude));
    m_longitude->setText(coordinateText(coords->longitude));
    // A determined position counts without the range check of typing.
    m_holder.setValue(*coords);
    updatePolarHint();
}

QCoro::Task<bool> showLocationDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                     std::shared_ptr<application::LocationDialogCubit> cubit)
{
    // The texts are captured by reference and must outlive the dialog; the cubit is shared by
    // value.
    auto builder = [&texts, cubit] {
        auto *dialog = new QvValueDialog<domain::LocationCoords>(
            texts, texts.event_configuration_astro_positioning_title(),
            texts.event_configuration_astro_positioning_subtitle(),
            [&texts, cubit](QvValueDialog<domain::LocationCoords> &holder) {
                return new LocationDialogContent(texts, holder, cubit);
            },
            QvButtonData<domain::LocationCoords>{texts.simple_text_constant_confirm(),
                                                 std::nullopt});
        dialog->setObjectName(QStringLiteral("LocationDialogKey"));
        return dialog;
    };
    QvDialogOptions<domain::LocationCoords> options;
    options.onResult = [cubit](domain::LocationCoords coords) {
        return storeLocation(cubit, coords);
    };
    // A catch block cannot contain co_await, so the exception is kept here and thrown again once
    // the cubit has been closed.
    std::exception_ptr failure;
    std::optional<domain::LocationCoords> result;
    try {
        auto showing =
            showQvDialog<domain::LocationCoords>(context, std::move(builder), std::move(options));
        result = co_await showing;
    } catch (...) {
        failure = std::current_exception();
    }
    auto closing = cubit->close();
    co_await closing;
    if (failure) {
        std::rethrow_exception(failure);
    }
    // The context may have been destroyed while the dialog was open. The message is then dropped,
    // but the caller still gets the result.
    if (result && context) {
        QvSnackBar::showSnackBar(context, {.title = texts.location_stored_title(),
                                           .message = texts.location_stored_text(),
                                           .key = QStringLiteral("LocationStoredSnackBar")});
    }
    // A determined position may contain a 0, as it skips validate(); the answer is then false even
    // though a result came back.
    co_return result && result->latitude != 0 && result->longitude != 0;
}

} // namespace orbilume::presentation
