/*
 * Builds the automation tile and turns raw mouse events into its two actions. The info widget and
 * the switch share one row inside a framed tile, while the outer widget times the press itself:
 * the press handler starts a timer and the release handler reads it to choose between the tap and
 * the long-press callback. The switch gets its own callback directly and takes no part in that
 * choice.
 */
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

// Compared with `>=` on release: a left press held for 499 ms is still a tap, one held for 500 ms
// is a long press.
constexpr qint64 kLongPressMs = 500;

} // namespace

// Sizes are multiplied by the scale once, here, so a later change of scale does not reach an
// existing widget. With a scale of 1.5 the padding becomes 48 and the gap after the icon 18.
AutomationTileInfo::AutomationTileInfo(AppIcons icon, const QString &title, int titleLines,
                                       const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    const qreal scale = Insets::scale();
    auto *infoRow = new QHBoxLayout(this);
    const int infoPadding = qRound(32 * scale);
    infoRow->setContentsMargins(infoPadding, infoPadding, infoPadding, infoPadding);
    infoRow->setSpacing(qRound(12 * scale));
    infoRow->addWidget(new QvAppIcon(icon, 24), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(qRound(2 * scale));
    auto *name = new QvLabel(title, qvTheme().texts.tileTitle);
    name->setMaxLines(titleLines);
    name->setObjectName(QStringLiteral("AutomationTileTitle"));
    texts->addWidget(name);
    // Without a subtitle no label is created at all, so a lookup of "AutomationTileSubtitle" finds
    // nothing and the title gets no spare line below it.
    if (!subtitle.isEmpty()) {
        auto *below = new QvLabel(subtitle, qvTheme().texts.tileDetailSecondary);
        below->setMaxLines(1);
        below->setObjectName(QStringLiteral("AutomationTileSubtitle"));
        texts->addWidget(below);
    }
    // The stretch takes up the spare height and keeps the texts at the top, level with the icon.
    texts->addStretch();
    infoRow->addLayout(texts, 1);
}

AutomationTile::AutomationTile(QWidget *info, bool active, bool isSelected,
                               std::function<void()> onTap, std::function<void()> onLongPress,
                               std::function<void(bool)> onToggle, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_onLongPress(std::move(onLongPress))
{
    const qreal scale = Insets::scale();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(info, 1);
    m_toggle = new QvToggleSwitch(active, std::move(onToggle));
    m_toggle->setObjectName(QStringLiteral("AutomationTileSwitch"));
    row->addWidget(m_toggle, 0, Qt::AlignTop | Qt::AlignRight);

    const int padding = qRound(4 * scale);
    // Decided once from the parent's layout. A tile created without a parent counts as not being
    // on a phone, so the parent has to be passed to the constructor; setting it later does not
    // change the width rules.
    const bool phone = parent != nullptr && isPhoneLayout(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tile =
        new QvTile(content, isSelected, !phone, QMargins(padding, padding, padding, padding));
    // The content fills the frame: the name at the left, the switch at the top right.
    tile->layout()->setAlignment(content, Qt::Alignment());
    if (phone) {
        // On phones the tile takes the width of the window.
        tile->setMinimumWidth(0);
        // Qt's default maximum, which lifts any upper limit on the width.
        tile->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    layout->addWidget(tile);
    setCursor(Qt::PointingHandCursor);
}

void AutomationTile::mousePressEvent(QMouseEvent *event)
{
    // Restarted by each press, whichever button it came from, so the release measures from the
    // latest one.
    m_pressed.start();
    // Accepting the press keeps it from travelling on to the parent widget.
    event->accept();
}

void AutomationTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the tile before letting go cancels the press: neither callback runs.
    if (!rect().contains(event->position().toPoint())) {
        return;
    }
    // A right click counts as long however short it was. The validity check comes first because an
    // elapsed time means nothing on a timer that was never started.
    const bool isLong = event->button() == Qt::RightButton
                        || (m_pressed.isValid() && m_pressed.elapsed() >= kLongPressMs);
    const auto &action = isLong ? m_onLongPress : m_onTap;
    // Either callback may be empty; calling an empty `std::function` would throw.
    if (action) {
        action();
    }
}

} // namespace orbilume::presentation
