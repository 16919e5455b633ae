/*
 * Lays out the two centred blocks of the connection page: a logo with the login title, and the
 * hint for a missing network. The header picks its title style again on each resize and show,
 * while the hint is fixed once built.
 */
#include "presentation/connection/connection_page_header.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kLogoSize = 50;
constexpr int kWarningSize = 70;

} // namespace

// The headline style is only a starting value. The page creates this header without a parent, so
// the window it will sit in is not known yet; adaptToWindow() sets the fitting style later.
ConnectionPageHeader::ConnectionPageHeader(const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_title(new QvLabel(texts.simple_text_constant_login_title(), qvTheme().texts.headline))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::xxxl()));
    auto *logo = new QvAppIcon(AppIcons::orbilumeLogo, kLogoSize);
    logo->setObjectName(QStringLiteral("ConnectionPageLogo"));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    m_title->setObjectName(QStringLiteral("searchingText"));
    m_title->setAlignment(Qt::AlignCenter);
    // Added without a layout alignment, the title spans the column and centres its text within,
    // unlike the logo, which keeps its own width.
    column->addWidget(m_title);
}

void ConnectionPageHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adaptToWindow();
}

// Showing is handled as well as resizing, so the style is chosen with the header in its final
// window.
void ConnectionPageHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    adaptToWindow();
}

void ConnectionPageHeader::adaptToWindow()
{
    const auto &styles = qvTheme().texts;
    m_title->setStyle(QvResponsive::isPhone(this) ? styles.dialogTitle : styles.headline);
}

NotConnectedToWifi::NotConnectedToWifi(const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    const auto &styles = qvTheme().texts;
    auto *column = new QVBoxLayout(this);
    column->setSpacing(Insets::px(Insets::lg()));
    // This stretch and the equal one at the end keep the hint in the middle of the height.
    column->addStretch();
    column->addWidget(new QvAppIcon(AppIcons::wifiWarning, kWarningSize), 0, Qt::AlignHCenter);
    auto *title = new QvLabel(texts.connection_network_not_connected_title(), styles.dialogTitle);
    title->setObjectName(QStringLiteral("WifiNotConnectedTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = new QvLabel(texts.connection_network_not_connected_description(), styles.body);
    text->setAlignment(Qt::AlignCenter);
    // Limits the line length in wide windows: at 1000 pixels at least 200 stay free on either
    // side, margins included.
    text->setMaximumWidth(600);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
}

} // namespace orbilume::presentation
