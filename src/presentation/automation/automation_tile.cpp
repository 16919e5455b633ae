#include "automation_tile.h"

#include "page_window.h"

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr qint64 kLongPressMs = 500;

} // namespace

AutomationTile::AutomationTile(AutomationTileOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    const qreal scale = Insets::scale();
    auto *info = new QWidget;
    auto *infoRow = new QHBoxLayout(info);
    const int infoPadding = qRound(32 * scale);
    infoRow->setContentsMargins(infoPadding, infoPadding, infoPadding, infoPadding);
    infoRow->setSpacing(qRound(12 * scale));
    infoRow->addWidget(new QvAppIcon(m_options.icon, 24), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(qRound(2 * scale));
    auto *title = new QvLabel(m_options.title, qvTheme().texts.tileTitle);
    title->setMaxLines(m_options.titleLines);
    title->setObjectName(QStringLiteral("AutomationTileTitle"));
    texts->addWidget(title);
    if (!m_options.subtitle.isEmpty()) {
        auto *subtitle = new QvLabel(m_options.subtitle, qvTheme().texts.tileDetailSecondary);
        subtitle->setMaxLines(1);
        subtitle->setObjectName(QStringLiteral("AutomationTileSubtitle"));
        texts->addWidget(subtitle);
    }
    texts->addStretch();
    infoRow->addLayout(texts, 1);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(info, 1);
    m_toggle = new QvToggleSwitch(m_options.active, m_options.onToggle);
    m_toggle->setObjectName(QStringLiteral("AutomationTileSwitch"));
    row->addWidget(m_toggle, 0, Qt::AlignTop | Qt::AlignRight);

    const int padding = qRound(4 * scale);
    const bool phone = parent != nullptr && isPhoneLayout(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tile = new QvTile(content, m_options.isSelected, !phone,
                            QMargins(padding, padding, padding, padding));
    // The content fills the frame: the name at the left, the switch at the top right.
    tile->layout()->setAlignment(content, Qt::Alignment());
    if (phone) {
        // On phones the tile takes the width of the window.
        tile->setMinimumWidth(0);
        tile->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    layout->addWidget(tile);
    setCursor(Qt::PointingHandCursor);
}

void AutomationTile::mousePressEvent(QMouseEvent *event)
{
    m_pressed.start();
    event->accept();
}

void AutomationTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint())) {
        return;
    }
    const bool isLong = event->button() == Qt::RightButton
                        || (m_pressed.isValid() && m_pressed.elapsed() >= kLongPressMs);
    const auto &action = isLong ? m_options.onLongPress : m_options.onTap;
    if (action) {
        action();
    }
}

} // namespace orbilume::presentation
