#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

class QBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;

/// The maker's legal notice (key "ImprintPage"): the app bar with the back
/// arrow, the address lines, the representatives and the registry data, and
/// the buttons for the privacy policy, the firmware licences and the licence
/// texts.
class ImprintPage : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        /// Opens the maker's data-security page in the system browser.
        std::function<void()> privacyPolicy;
        /// Offers the licence archive, anchored at the button's rectangle on screen.
        std::function<void(QRect)> firmwareLicenses;
        /// Shows the licence texts of the libraries the program contains.
        std::function<void()> licenses;
    };

    ImprintPage(Actions actions, const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

protected:
    /// The window's size decides: the buttons stand in a row, on phones one
    /// under the other, and the company name is smaller on phones.
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_buttons;
    QvLabel *m_name = nullptr;
};

} // namespace orbilume::presentation
