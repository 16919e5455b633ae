/*
 * Wraps a child in a shimmer and lays a badge over it when isOlder() finds the gateway version
 * below the minimum. That decision is made once, in the constructor; afterwards only the badge's
 * style and place change. The badge belongs to no layout, so placeBadge() sets its geometry at the
 * start and again on every resize.
 */
#include "presentation/kit/mandatory_update_wrapper.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// The badge: the hint on the surface colour in a rounded, framed box.
class Badge : public QvLabel
{
public:
    explicit Badge(const QString &text)
        : QvLabel(text)
    {
        setObjectName(QStringLiteral("MandatoryUpdateBadge"));
        setContentsMargins(10, 6, 10, 6);
        setAlignment(Qt::AlignCenter);
        setMaxLines(1);
    }

    QSize sizeHint() const override
    {
        // The extra 20 and 12 match the margins of 10 and 6 on both sides; a text of 80 by 14
        // gives a badge of 100 by 26.
        const QSize text = QvLabel::sizeHint();
        return {text.width() + 20, text.height() + 12};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints the text, as a widget
            // can have only one active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QvThemeData &theme = qvTheme();
            painter.setBrush(theme.colorScheme.surface);
            painter.setPen(QPen(theme.colors.tileBorder, 1));
            // Half a pixel inwards, the 1 wide frame lies on whole pixels and is not cut off at
            // the edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        QvLabel::paintEvent(event);
    }
};

} // namespace

bool MandatoryUpdateWrapper::isOlder(const domain::FirmwareVersion &version,
                                     const domain::FirmwareVersion &minimum)
{
    const int fields[][2] = {{version.major(), minimum.major()},
                             {version.minor(), minimum.minor()},
                             {version.patch(), minimum.patch()},
                             {version.rc(), minimum.rc()}};
    // The first field that differs decides: for 2.3.9 against 2.4.0 the minor versions give 3 < 4,
    // and the patch is not looked at.
    for (const auto &field : fields) {
        if (field[0] != field[1]) {
            return field[0] < field[1];
        }
    }
    return version.build() && minimum.build() && *version.build() < *minimum.build();
}

MandatoryUpdateWrapper::MandatoryUpdateWrapper(
    QWidget *child, domain::FirmwareVersion minimumVersion,
    std::optional<domain::FirmwareVersion> gatewayVersion, const l10n::AppLocalizations &texts,
    Qt::Alignment alignment, bool hideChild, QWidget *parent)
    : QWidget(parent)
    , m_shimmer(new QvShimmer(child))
    , m_alignment(alignment)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shimmer);
    // Leaving here keeps m_badge null, which showsBadge() and placeBadge() rely on.
    if (!gatewayVersion || !isOlder(*gatewayVersion, minimumVersion)) {
        return;
    }
    m_shimmer->setLoading(true);
    m_shimmer->setVisible(!hideChild);
    m_badge = new Badge(texts.firmware_update_mandatory_hint());
    m_badge->setParent(this);
    m_badge->setStyle(qvTheme().texts.infoTileText);
    // With the badge as context, the connection ends when the badge is destroyed.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, m_badge,
            [badge = m_badge] { badge->setStyle(qvTheme().texts.infoTileText); });
    if (hideChild) {
        // A hidden child takes no space in the layout, so the wrapper itself must keep room for
        // the badge.
        setMinimumHeight(m_badge->sizeHint().height());
    }
    m_badge->raise();
    placeBadge();
}

bool MandatoryUpdateWrapper::showsBadge() const
{
    return m_badge != nullptr;
}

void MandatoryUpdateWrapper::placeBadge()
{
    if (!m_badge) {
        return;
    }
    const QSize size = m_badge->sizeHint();
    // Centred is the default, and each axis is overridden on its own. A badge 100 wide in a width
    // of 300 starts at 100.
    int x = (width() - size.width()) / 2;
    int y = (height() - size.height()) / 2;
    if (m_alignment & Qt::AlignLeft) {
        x = 0;
    } else if (m_alignment & Qt::AlignRight) {
        // Kept clear of the right edge by the scaled inset.
        x = width() - size.width() - Insets::px(Insets::xl());
    }
    if (m_alignment & Qt::AlignTop) {
        y = 0;
    } else if (m_alignment & Qt::AlignBottom) {
        y = height() - size.height();
    }
    // A badge larger than the wrapper would start at a negative position; it starts at 0 instead.
    m_badge->setGeometry(QRect(QPoint(qMax(0, x), qMax(0, y)), size));
}

void MandatoryUpdateWrapper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

} // namespace orbilume::presentation
