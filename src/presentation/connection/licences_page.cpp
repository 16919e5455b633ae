#include "licences_page.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/theme_manager.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QListWidget>
#include <QPlainTextEdit>

namespace orbilume::presentation {

LicencesPage::LicencesPage(std::vector<LicenceText> licences, int year,
                           const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_licences(std::move(licences))
    , m_split(new QBoxLayout(QBoxLayout::LeftToRight))
    , m_list(new QListWidget)
    , m_text(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("LicencesPage"));
    const QvThemeData &theme = qvTheme();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int margin = Insets::px(Insets::xl());
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(Insets::px(Insets::sm()));
    auto *logo = new QvAppIcon(AppIcons::orbilumeLogo, 40);
    logo->setObjectName(QStringLiteral("LicencesLogo"));
    logo->setContentsMargins(8, 8, 8, 8);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto *name = new QvLabel(texts.simple_text_constant_quenta_orbilume_one(),
                             QvTextStyles::semiBold(20).withColor(theme.colors.strongForeground));
    name->setObjectName(QStringLiteral("LicencesApplicationName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    // The year comes from the caller and no clock is read here: with 2031 the line begins "©
    // 2031", followed by the maker's name.
    auto *legalese = new QvLabel(
        QStringLiteral("\u00A9 %1 %2").arg(year).arg(texts.simple_text_constant_quenta()),
        theme.texts.body);
    legalese->setObjectName(QStringLiteral("LicencesLegalese"));
    legalese->setAlignment(Qt::AlignCenter);
    column->addWidget(legalese);

    m_list->setObjectName(QStringLiteral("LicencesList"));
    useQvScrollBars(m_list);
    useQvScrollBars(m_text);
    // Rows are added in the order of m_licences, because the handler below uses the row as an
    // index. Sorting or filtering the list alone would show the wrong text.
    for (const LicenceText &licence : m_licences) {
        m_list->addItem(licence.name);
    }
    m_text->setObjectName(QStringLiteral("LicenceText"));
    m_text->setReadOnly(true);
    // Licence texts are laid out in columns of spaces.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Connected before the first row is chosen, so that this choice already fills the text view.
    // Row -1 means no selection and clears the text; the range check also keeps the index inside
    // the vector.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_text->setPlainText(row >= 0 && row < int(m_licences.size()) ? m_licences[size_t(row)].text
                                                                      : QString());
    });
    // Opens with the first licence. With no licences the row stays at -1 and the text view stays
    // empty.
    m_list->setCurrentRow(m_licences.empty() ? -1 : 0);
    m_split->setSpacing(Insets::px(Insets::lg()));
    // The stretch factors 1 and 3 give the list about a quarter of the space: of 800 pixels
    // roughly 200, the text 600, less the gap. After a turn to top-to-bottom the same factors
    // divide the height.
    m_split->addWidget(m_list, 1);
    m_split->addWidget(m_text, 3);
    column->addLayout(m_split, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true, .title = texts.simple_text_constant_license_text()});
    appBar->setObjectName(QStringLiteral("AppBarButton"));
    layout->addWidget(appBar);
    layout->addWidget(content, 1);
}

void LicencesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On phones the list stands above the text, so the text keeps its width.
    m_split->setDirection(QvResponsive::isPhone(window()->size()) ? QBoxLayout::TopToBottom
                                                                  : QBoxLayout::LeftToRight);
}

} // namespace orbilume::presentation
