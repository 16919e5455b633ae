#pragma once

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The maker's legal notice (key "ImprintPage"): the app bar with the back
/// arrow, the address lines, the representatives and the registry data, and
/// the buttons for the privacy policy and the licence texts.
class ImprintPage : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        /// Opens the maker's data-security page in the system browser.
        std::function<void()> privacyPolicy;
        /// Shows the licence texts of the libraries the program contains.
        std::function<void()> licenses;
    };

    ImprintPage(Actions actions, const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
