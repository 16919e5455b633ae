/*
 * Builds a page as one scrolling column of text lines and buttons under an app bar, and adapts it
 * to the window size. The constructor makes the widgets once; resizeEvent then changes just two of
 * them, the button layout and the company name, which is why those two are kept as members. The
 * address comes from a fixed table, the other texts from the localizations. Button presses go out
 * through the functions in Actions.
 */
#include "imprint_page.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_page_padding.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QBoxLayout>

namespace orbilume::presentation {

namespace {

// The maker's address: the same in every language.
const char *const kAddressLines[] = {
    "Orbilume GmbH & Co. KG", "Lichtstraße 12",         "59494 Soest",
    "Tel.: +49 2921 48170-0", "Fax: +49 2921 48170-99", "info@orbilume.example",
};

} // namespace

// The texts are read while the page is built and not kept, so a language change needs a new page.
ImprintPage::ImprintPage(Actions actions, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_buttons(new QBoxLayout(QBoxLayout::LeftToRight))
{
    setObjectName(QStringLiteral("ImprintPage"));
    const QvThemeData &theme = qvTheme();
    const QvTextStyle body = theme.texts.body;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Within the page margins, so the text lines up under the back arrow.
    const int gap = Insets::px(Insets::xl());
    keepPagePadding(content, QMargins(0, gap, 0, gap), true);
    column->setSpacing(0);
    // Makes one left-aligned line of text. The caller must put the result into a layout, which
    // gives it its parent.
    auto label = [](const QString &text, const QvTextStyle &style) {
        auto *line = new QvLabel(text, style);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return line;
    };
    // The first address line is kept apart because resizeEvent restyles it. It carries the body
    // style until the first resize event. The literals hold non-ASCII letters, so they are decoded
    // as UTF-8.
    m_name = label(QString::fromUtf8(kAddressLines[0]), body);
    column->addWidget(m_name);
    column->addItem(VSpace::sm());
    for (int i = 1; i < int(std::size(kAddressLines)); ++i) {
        column->addWidget(label(QString::fromUtf8(kAddressLines[i]), body));
    }
    column->addItem(VSpace::xxl());
    column->addWidget(label(texts.imprint_represented_by_text(), body));
    column->addItem(VSpace::lg());
    column->addWidget(label(texts.imprint_representatives(), body));
    column->addItem(VSpace::lg());
    column->addWidget(label(texts.imprint_registry_court(), body));
    column->addItem(VSpace::lg());
    column->addWidget(label(texts.imprint_registry_number(), body));
    column->addWidget(label(texts.imprint_ust_id(), body));
    column->addItem(VSpace::xxl());

    QBoxLayout *buttons = m_buttons;
    buttons->setSpacing(Insets::px(Insets::xl()));
    auto *privacy =
        new QvTonalButton(texts.simple_text_constant_privacy_policy(), actions.privacyPolicy);
    privacy->setObjectName(QStringLiteral("PrivacyPolicyButton"));
    buttons->addWidget(privacy);
    auto *firmwareLicenses = new QvTonalButton(texts.simple_text_constant_firmware_licenses());
    firmwareLicenses->setObjectName(QStringLiteral("FirmwareLicensesButton"));
    // Without an action the button gets no press handler here, so an empty function is not called.
    if (actions.firmwareLicenses) {
        // The button owns its action, so the action may name the button.
        firmwareLicenses->setOnPressed([firmwareLicenses, share = actions.firmwareLicenses] {
            // The rectangle is worked out at the press, so it follows scrolling and window moves:
            // a 200 by 48 button at screen position (100, 400) gives QRect(100, 400, 200, 48).
            share(QRect(firmwareLicenses->mapToGlobal(QPoint(0, 0)), firmwareLicenses->size()));
        });
    }
    buttons->addWidget(firmwareLicenses);
    auto *licenses = new QvTonalButton(texts.simple_text_constant_license_text(), actions.licenses);
    licenses->setObjectName(QStringLiteral("LicensesButton"));
    buttons->addWidget(licenses);
    // Keeps the buttons together at the start of the row. When the direction changes, Qt turns
    // this stretch along with it.
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new QvAppBar(
        QvAppBarOptions{.showBackButton = true, .title = texts.simple_text_constant_imprint()});
    appBar->setObjectName(QStringLiteral("AppBarButton"));
    layout->addWidget(appBar);
    layout->addWidget(new QvScrollArea(content), 1);
}

void ImprintPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Measures the top-level window, not this page, so the choice does not depend on the page's
    // own share of it.
    const bool phone = QvResponsive::isPhone(window()->size());
    m_buttons->setDirection(phone ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_name->setStyle(
        QvTextStyles::semiBold(phone ? 16 : 20).withColor(qvTheme().colors.strongForeground));
}

} // namespace orbilume::presentation
