#pragma once

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;

/// The product logo above the login title (key "searchingText"); the title
/// is larger on windows that are not phone-sized.
class ConnectionPageHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionPageHeader(const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void adaptToWindow();

    QvLabel *m_title;
};

/// The hint shown instead of the login form while the PC has no network.
class NotConnectedToWifi : public QWidget
{
    Q_OBJECT

public:
    explicit NotConnectedToWifi(const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
