/*
 * Shows the session's health and its traffic as a dot, a ring and a word. Changes of the session
 * and of the communication state both lead to render(), which sets the word, starts or stops the
 * turn and asks for a repaint. The animation only supplies an angle and a repaint per step;
 * paintEvent() reads that angle, and draws the ring only while the animation runs.
 */
#include "status_indicator.h"

#include "application/session/communication_busy_idle_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/page/page_container_sources.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace orbilume::presentation {

namespace {

constexpr qreal kDotRadius = 4;
constexpr int kTextHeight = 14;

} // namespace

StatusIndicator::StatusIndicator(
    std::shared_ptr<PageContainerSources> session,
    std::shared_ptr<application::CommunicationBusyIdleCubit> communication,
    std::function<void()> showOrbilumeInfo, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_communication(std::move(communication))
    , m_showOrbilumeInfo(std::move(showOrbilumeInfo))
    , m_texts(texts)
    , m_text(new QvLabel(QString(), qvTheme().texts.statusIndicatorText, this))
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("StatusIndicator"));
    setCursor(Qt::PointingHandCursor);
    m_text->setObjectName(QStringLiteral("StatusIndicatorText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setScaleDown(true);
    m_text->setColor(QColor(0x88, 0x88, 0x88));
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // Repeats without end, one turn a second, until render() stops it.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_health = follow(this, m_session->stateChanges(), &StatusIndicator::render);
    m_busy = follow(this, m_communication->stream(), &StatusIndicator::render);
    // Sets the first word and ring without waiting for a change. It uses m_text and m_turn, so it
    // comes after their setup.
    render();
}

StatusIndicator::~StatusIndicator() = default;

QSize StatusIndicator::sizeHint() const
{
    const int side = Insets::px(56 * Insets::scale());
    return {side, side};
}

void StatusIndicator::render()
{
    const auto &communication = m_communication->state();
    // An error outranks saving: when both hold, the word is the error one. The ring is decided
    // separately below, so it can turn during an error too.
    if (m_session->sessionError()) {
        m_text->setText(m_texts.simple_text_constant_error());
    } else if (communication.isSaving) {
        m_text->setText(m_texts.simple_text_constant_saving());
    } else {
        m_text->setText(m_texts.simple_text_constant_connected());
    }
    // A further change while busy leaves the running turn alone, so the ring does not jump. After
    // a stop the next start begins at 0 degrees again.
    if (communication.isBusy && m_turn->state() != QAbstractAnimation::Running) {
        m_turn->start();
    } else if (!communication.isBusy) {
        m_turn->stop();
    }
    update();
}

void StatusIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_text->setGeometry(0, height() - kTextHeight - 2, width(), kTextHeight);
}

void StatusIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color =
        m_session->sessionError() ? qvTheme().colorScheme.error : qvTheme().colors.success;
    // Centred in the space above the word: with a height of 56 the middle is (56 - 14) / 2 = 21.
    const QPointF centre(width() / 2.0, (height() - kTextHeight) / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, kDotRadius, kDotRadius);
    if (m_turn->state() == QAbstractAnimation::Running) {
        // Half of the 2 px pen lies outside the radius, hence the - 1: at scale 1 the radius is 13
        // and the ring measures 28 across. Around a centre of 21 it ends at 35, above the word,
        // which starts at 40.
        const qreal radius = 28 * Insets::scale() / 2 - 1;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc() counts in sixteenths of a degree, counter-clockwise from three o'clock, so the
        // minus sign makes the ring turn clockwise. At 90 the arc starts at -1440, six o'clock,
        // and its span of 270 degrees ends at nine o'clock, leaving a quarter open.
        const int start = -qRound(m_turn->currentValue().toReal() * 16);
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                        start, 270 * 16);
    }
}

void StatusIndicator::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so the release comes here too.
    event->accept();
}

void StatusIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons do nothing, and neither does a press when no callback was given.
    if (event->button() == Qt::LeftButton && m_showOrbilumeInfo) {
        m_showOrbilumeInfo();
    }
}

} // namespace orbilume::presentation
